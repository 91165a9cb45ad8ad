#pragma once
// 2D physics for a tile game: axis-aligned boxes, circles and tile walls; triggers with
// enter/exit; ray casts and point queries with layer masks; bodies moved by velocity in the
// fixed step that slide along walls. No rotation, no forces, no restitution.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/types.hpp"

namespace engine {

// Up to 32 named layers. "Default" is layer 0; other names get the next free layer on first use.
class Layers {
  public:
    static constexpr int kCount = 32;
    // -1 when all 32 layers are taken.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void Reset();
};

struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;
    static LayerMask All() { return {0xFFFFFFFFu}; }
    static LayerMask None() { return {0}; }
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0; }
    LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

enum class ShapeType { Box, Circle, Tiles };

class Body2D;

class Collider2D {
  public:
    ShapeType Type() const { return type_; }

    // World position of the owner; the shape sits at position + offset.
    Vec2 position;
    Vec2 offset;
    Vec2 size{1, 1};      // box
    float radius = 0.5f;  // circle
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;
    std::string tag = "Untagged";
    void* owner = nullptr;  // whatever the caller attaches the collider to

    // Called with the other collider when a trigger contact starts or ends.
    std::function<void(Collider2D&other)> onTriggerEnter, onTriggerExit;

    // Tile walls: cell (x, y) covers [origin + (x, y) * cellSize, + cellSize); solid cells block.
    Vec2 origin;
    float cellSize = 1;
    int width = 0, height = 0;
    std::vector<std::uint8_t> solid;
    void SetTiles(int w, int h, std::vector<std::uint8_t> cells);
    bool SolidAt(int x, int y) const;

    Body2D* AttachedBody() const { return body_; }
    // Bounds of the shape (the whole grid for tiles).
    RectF Bounds() const;
    bool OverlapsPoint(Vec2 p) const;

  private:
    friend class PhysicsWorld2D;
    ShapeType type_ = ShapeType::Box;
    Body2D* body_ = nullptr;
};

// A body moved by its velocity in each step; its collider is stopped by solid colliders.
class Body2D {
  public:
    Vec2 velocity;
    bool simulated = true;
    Collider2D* Collider() const { return collider_; }
    // The collider's owner position, which the step moves.
    Vec2 Position() const;
    void SetPosition(Vec2 p);

  private:
    friend class PhysicsWorld2D;
    Collider2D* collider_ = nullptr;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    std::string_view Tag() const { return collider ? std::string_view(collider->tag) : std::string_view(); }
    explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld2D {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld2D() = default;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;
    ~PhysicsWorld2D();

    // The world that scene components use.
    static PhysicsWorld2D& Main();

    Collider2D* AddBox(Vec2 position, Vec2 size, int layer = 0);
    Collider2D* AddCircle(Vec2 position, float radius, int layer = 0);
    Collider2D* AddTiles(Vec2 origin, float cellSize, int width, int height, std::vector<std::uint8_t> solid,
                         int layer = 0);
    // A body for the collider (one per collider).
    Body2D* AddBody(Collider2D* collider);
    // Removes the collider and its body; trigger partners get their exit call.
    void Remove(Collider2D* collider);
    void Clear();

    // Whether colliders of two layers block each other and make trigger contacts (default yes).
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    bool queriesHitTriggers = true;

    // Moves bodies by velocity × dt, sliding along what blocks them, then reports trigger changes.
    void Step(float dt);

    // The first collider along the ray on the mask's layers; a ray that starts inside a
    // collider hits it at distance 0. A zero direction is a point query.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                         LayerMask mask = LayerMask::All()) const;
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                         LayerMask mask = LayerMask::All()) const;
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, LayerMask mask = LayerMask::All()) const;

    const std::vector<std::unique_ptr<Collider2D>>& Colliders() const { return colliders_; }

  private:
    Collider2D* Add(std::unique_ptr<Collider2D> c);
    void MoveBody(Body2D& body, Vec2 delta);
    void UpdateTriggers();
    bool Blocks(const Collider2D& mover, const Collider2D& other) const;

    std::vector<std::unique_ptr<Collider2D>> colliders_;
    std::vector<std::unique_ptr<Body2D>> bodies_;
    // Current trigger contacts, in the order the pairs were found (creation order).
    std::vector<std::pair<Collider2D*, Collider2D*>> contacts_;
    std::uint32_t noCollide_[32] = {};
};

}  // namespace engine
