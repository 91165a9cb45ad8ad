#pragma once
// Scene components over the 2D physics world: colliders follow their object's position, bodies
// move their object in the fixed step, and trigger contacts reach every component of the
// object that implements ITriggerHandler2D.
#include <cstdint>
#include <vector>

#include "engine/physics/physics2d.hpp"
#include "engine/runtime/object.hpp"

namespace engine {

class ColliderComponent2D;

class ITriggerHandler2D {
  public:
    virtual ~ITriggerHandler2D() = default;
    virtual void OnTriggerEnter2D(ColliderComponent2D& other) = 0;
    virtual void OnTriggerExit2D(ColliderComponent2D& /*other*/) {}
};

class ColliderComponent2D : public Component {
  public:
    ~ColliderComponent2D() override;
    bool isTrigger = false;
    Vec2 offset;

    Collider2D* Shape() const { return shape_; }
    // The object's tag and layer, as the collider carries them.
    const std::string& tag() const;

    // Copies position, layer, tag and trigger flag to the physics shape.
    virtual void Sync();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    virtual Collider2D* CreateShape(PhysicsWorld2D& world) = 0;
    Collider2D* shape_ = nullptr;
};

class BoxCollider2D : public ColliderComponent2D {
  public:
    Vec2 size{1, 1};
    void Sync() override;

  protected:
    Collider2D* CreateShape(PhysicsWorld2D& world) override;
};

class CircleCollider2D : public ColliderComponent2D {
  public:
    float radius = 0.5f;
    void Sync() override;

  protected:
    Collider2D* CreateShape(PhysicsWorld2D& world) override;
};

// Solid cells of a grid whose cell (0, 0) has its lower-left corner at the object's position.
class TilemapCollider2D : public ColliderComponent2D {
  public:
    void SetTiles(int width, int height, std::vector<std::uint8_t> solid, float cellSize = 1);
    void SetSolid(int x, int y, bool solid);
    void Sync() override;

  protected:
    Collider2D* CreateShape(PhysicsWorld2D& world) override;

  private:
    int width_ = 0, height_ = 0;
    float cellSize_ = 1;
    std::vector<std::uint8_t> cells_;
};

// Moves its object by velocity in each fixed step; needs a collider on the same object.
class Rigidbody2D : public Component {
  public:
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    Vec2 position() const;
    void MovePosition(Vec2 p);

  protected:
    void Start() override;

  private:
    friend class Physics2D;
    Body2D* Body() const;
    Vec2 pendingVelocity_;
};

class Physics2D {
  public:
    struct Hit {
        ColliderComponent2D* collider = nullptr;
        Vec2 point, normal;
        float distance = 0;
        explicit operator bool() const { return collider != nullptr; }
        const std::string& tag() const;
    };
    static Hit Raycast(Vec2 origin, Vec2 direction, float distance = PhysicsWorld2D::kInfinity,
                       LayerMask mask = LayerMask::All());
    static std::vector<Hit> RaycastAll(Vec2 origin, Vec2 direction,
                                       float distance = PhysicsWorld2D::kInfinity,
                                       LayerMask mask = LayerMask::All());
    // Runs one physics step now (the fixed-step hook does this every 0.02 s).
    static void Simulate(float dt);
    static PhysicsWorld2D& World() { return PhysicsWorld2D::Main(); }
};

}  // namespace engine
