#pragma once
// World rendering components: the camera, sprites, tile layers, lights and the circle mask,
// drawn by sorting layer and order.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera_math.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/tile_layer.hpp"
#include "engine/runtime/object.hpp"

namespace engine {

// Named sorting layers; earlier names draw first. Unknown names sort as the first layer.
class SortingLayers {
  public:
    static void Set(std::vector<std::string> names);
    static int IndexOf(std::string_view name);
};

class Camera2D : public Component {
  public:
    float orthographicSize = 5;
    // The camera the world is drawn with: the enabled one tagged "MainCamera", else the first.
    static Camera2D* main();
    // Output size in pixels the views are made for; kept up to date by the renderer.
    static void SetScreenSize(Vec2 size);
    static Vec2 ScreenSize();
    // The view at the current output size.
    CameraView View() const;
    Vec2 ScreenToWorld(Vec2 screen) const { return View().ScreenToWorld(screen); }
    Vec2 WorldToScreen(Vec2 world) const { return View().WorldToScreen(world); }

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Keeps the camera on the same object inside a polygon (its bounding box).
class CameraConfiner2D : public Component {
  public:
    void SetPolygon(std::vector<Vec2> points) {
        points_ = std::move(points);
        InvalidateCache();
    }
    const std::vector<Vec2>& points() const { return points_; }
    // Drops the cached bounds after the polygon changed.
    void InvalidateCache() { cacheValid_ = false; }
    // Moves the object so the camera's view stays inside.
    void Confine();

  protected:
    void LateUpdate() override { Confine(); }

  private:
    std::vector<Vec2> points_;
    std::vector<Vec2> cached_;
    bool cacheValid_ = false;
};

// Follows a target in LateUpdate; damping 0 follows exactly.
class CameraFollow2D : public Component {
  public:
    Ref<GameObject> target;
    float damping = 0;  // seconds to close most of the gap

  protected:
    void LateUpdate() override;
};

struct WorldDrawContext {
    Renderer2D& r;
    CameraView view;
};

// Anything drawn in the world. Sorting: layer, then order; lower draws first.
class WorldDrawable : public Component {
  public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    // Drawn after the light pass, untouched by lights.
    bool unlit = false;
    void SetSortingLayer(std::string_view name) { sortingLayer = SortingLayers::IndexOf(name); }
    virtual void DrawWorld(WorldDrawContext& ctx) = 0;

    // Enabled drawables in drawing order.
    static std::vector<WorldDrawable*> InOrder();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    int registration_ = 0;
};

class SpriteRenderer : public WorldDrawable {
  public:
    SpritePtr sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    void DrawWorld(WorldDrawContext& ctx) override;
};

// A tile layer placed with its cell (0, 0) at the object's position.
class TilemapRenderer : public WorldDrawable {
  public:
    std::shared_ptr<TileLayer> layer;
    void DrawWorld(WorldDrawContext& ctx) override;
};

// Colours everything outside a circle (the closing poison ring).
class OutsideCircleRenderer : public WorldDrawable {
  public:
    Vec2 center;  // world
    float radius = 10;
    Color color{120, 20, 40, 110};
    Color edgeColor{200, 40, 60, 200};
    float edgeWidth = 0.08f;  // world units
    void DrawWorld(WorldDrawContext& ctx) override;
};

class Light2D : public Component {
  public:
    enum class Type { Global, Point };
    Type type = Type::Point;
    Color color = Color::White();
    float intensity = 1;
    float pointLightInnerRadius = 0;
    float pointLightOuterRadius = 1;

    static std::vector<Light2D*> Active();

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Draws the world with the main camera: lit drawables, the light pass, then unlit ones.
void RenderWorld(Renderer2D& r);

}  // namespace engine
