#pragma once
// Screen-space canvases: the root of a UI tree, scaled from a reference resolution.
// Children draw in sibling order (later on top); canvases draw in sorting order.
#include <vector>

#include "engine/render/renderer2d.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

class Canvas : public Component {
  public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height

    // Pixels per canvas unit at the current screen size.
    float scaleFactor() const;
    // The canvas's own rectangle in canvas units: the whole screen.
    RectF CanvasRect() const;

    // Size of the drawing surface in pixels; set by the UI system every frame.
    static void SetScreenSize(Vec2 size);
    static Vec2 ScreenSize();
    // Root canvases that are active and enabled, in drawing order (lowest sorting order first).
    static std::vector<Canvas*> ActiveCanvases();

    // Computes every rectangle below the canvas.
    void Layout();
    void Draw(Renderer2D& r);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    int order_ = 0;  // registration order breaks ties
};

// Opacity and input switch for a subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips the subtree to this object's rectangle; with showMaskGraphic off its own graphic is not drawn.
class Mask : public Component {
  public:
    bool showMaskGraphic = true;
};

// Clips the subtree to this object's rectangle, drawing nothing itself.
class RectMask2D : public Component {};

// Group state of an object: its alpha, whether it takes input and whether it can be hit.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject* o);

// Object is active, and every group above it leaves it visible.
bool IsEffectivelyVisible(const GameObject* o);

}  // namespace engine
