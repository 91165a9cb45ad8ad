/*
 * Scene colliders are mirrored into the physics world and its results carried back. Awake creates
 * a shape, stores the component as its owner and hooks up its trigger callbacks; Dispatch passes a
 * contact on to the handlers on the owner's object. Simulate, run by the fixed-step hook, first
 * pulls positions and sizes from the scene into the shapes, then steps the world and adds each
 * body's displacement to its object. The scene object is thus the source of truth between steps,
 * and Sync must run before the world is stepped or queried.
 */
#include "engine/physics/colliders.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.hpp"

namespace engine {
namespace {

std::vector<ColliderComponent2D*>& All() {
    static std::vector<ColliderComponent2D*> all;
    return all;
}

// A negative id means no hook is installed.
int& HookId() {
    static int id = -1;
    return id;
}

// The step runs from the runtime's fixed-step hook, installed with the first collider.
void EnsureHook() {
    // The reset handler is registered once and kept, while the hook id goes back to -1 at each
    // reset, so the next collider to awake installs the step hook again.
    static bool resetHandler = false;
    if (!resetHandler) {
        resetHandler = true;
        Runtime::AddResetHandler([] {
            HookId() = -1;
            All().clear();
            PhysicsWorld2D::Main().Clear();
        });
    }
    if (HookId() < 0) HookId() = Runtime::AddFixedStepHook([](float dt) { Physics2D::Simulate(dt); });
}

ColliderComponent2D* OwnerOf(Collider2D& c) { return static_cast<ColliderComponent2D*>(c.owner); }

template <class F>
void Dispatch(ColliderComponent2D* self, ColliderComponent2D* other, F&& f) {
    if (!self || !other || !self->gameObject()) return;
    // Handlers are gathered before the first call, so one that adds or removes components does not
    // disturb the index loop.
    std::vector<ITriggerHandler2D*> handlers;
    GameObject* go = self->gameObject();
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<ITriggerHandler2D*>(c)) handlers.push_back(h);
    }
    // An earlier handler may destroy the other collider, so the guard is tested before each call.
    Ref<ColliderComponent2D> guard(other);
    for (auto* h : handlers)
        if (guard) f(*h, *other);
}

// Absolute values keep sizes positive on a mirrored object: a 1 by 2 box at scale (-2, 1) becomes
// 2 by 2.
Vec2 Scale2(const GameObject* go) {
    Vector3 s = go->lossyScale();
    return {std::abs(s.x), std::abs(s.y)};
}

}  // namespace

ColliderComponent2D::~ColliderComponent2D() {
    if (shape_) {
        PhysicsWorld2D::Main().Remove(shape_);
        shape_ = nullptr;
    }
    // This is the sole place a single component leaves the list. Between OnDestroy and here it is
    // still listed with a null shape_, which is why Sync and Simulate test for that.
    auto& a = All();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

const std::string& ColliderComponent2D::tag() const { return gameObject()->tag(); }

void ColliderComponent2D::Awake() {
    EnsureHook();
    // The shape starts at the origin with unscaled dimensions; the Sync at the end of Awake puts
    // it in place.
    shape_ = CreateShape(PhysicsWorld2D::Main());
    shape_->owner = this;
    shape_->onTriggerEnter = [this](Collider2D& o) {
        Dispatch(this, OwnerOf(o),
                 [](ITriggerHandler2D& h, ColliderComponent2D& other) { h.OnTriggerEnter2D(other); });
    };
    shape_->onTriggerExit = [this](Collider2D& o) {
        Dispatch(this, OwnerOf(o),
                 [](ITriggerHandler2D& h, ColliderComponent2D& other) { h.OnTriggerExit2D(other); });
    };
    All().push_back(this);
    Sync();
}

void ColliderComponent2D::OnEnable() {
    if (shape_) shape_->enabled = true;
}

void ColliderComponent2D::OnDisable() {
    if (shape_) shape_->enabled = false;
}

void ColliderComponent2D::OnDestroy() {
    if (shape_) {
        // Remove reports the exit to the partners' callbacks, not to this shape's. Clearing shape_
        // afterwards keeps the destructor from removing it a second time.
        shape_->onTriggerEnter = nullptr;
        shape_->onTriggerExit = nullptr;
        PhysicsWorld2D::Main().Remove(shape_);
        shape_ = nullptr;
    }
}

void ColliderComponent2D::Sync() {
    if (!shape_ || !gameObject()) return;
    Vector3 p = gameObject()->position();
    shape_->position = {p.x, p.y};
    Vec2 s = Scale2(gameObject());
    shape_->offset = {offset.x * s.x, offset.y * s.y};
    shape_->isTrigger = isTrigger;
    shape_->layer = gameObject()->layer();
    shape_->tag = gameObject()->tag().empty() ? "Untagged" : gameObject()->tag();
}

Collider2D* BoxCollider2D::CreateShape(PhysicsWorld2D& world) { return world.AddBox({}, size); }
void BoxCollider2D::Sync() {
    ColliderComponent2D::Sync();
    if (!shape_) return;
    Vec2 s = Scale2(gameObject());
    shape_->size = {size.x * s.x, size.y * s.y};
}

Collider2D* CircleCollider2D::CreateShape(PhysicsWorld2D& world) { return world.AddCircle({}, radius); }
void CircleCollider2D::Sync() {
    ColliderComponent2D::Sync();
    if (!shape_) return;
    Vec2 s = Scale2(gameObject());
    // A circle cannot stretch, so the larger scale wins: radius 0.5 at scale (2, 3) gives 1.5.
    shape_->radius = radius * std::max(s.x, s.y);
}

Collider2D* TilemapCollider2D::CreateShape(PhysicsWorld2D& world) {
    return world.AddTiles({}, cellSize_, width_, height_, cells_);
}
void TilemapCollider2D::SetTiles(int width, int height, std::vector<std::uint8_t> solid, float cellSize) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    cellSize_ = cellSize;
    cells_ = std::move(solid);
    // Missing cells become empty and surplus ones are dropped, so the row-by-row index in SetSolid
    // stays in range.
    cells_.resize(static_cast<std::size_t>(width_) * height_, 0);
    if (shape_) {
        shape_->cellSize = cellSize_;
        shape_->SetTiles(width_, height_, cells_);
    }
}
void TilemapCollider2D::SetSolid(int x, int y, bool solid) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cells_[static_cast<std::size_t>(y) * width_ + x] = solid;
    if (shape_) shape_->SetTiles(width_, height_, cells_);
}
void TilemapCollider2D::Sync() {
    ColliderComponent2D::Sync();
    if (!shape_) return;
    // Tile shapes are placed by origin, not by position and offset. The cell size is not scaled
    // with the object.
    shape_->origin = shape_->position + shape_->offset;
}

// Creates the body on first use, since AddBody returns the existing one afterwards. Null without a
// collider shape, or when the shape is a tile grid.
Body2D* Rigidbody2D::Body() const {
    auto* c = GetComponent<ColliderComponent2D>();
    if (!c || !c->Shape()) return nullptr;
    return PhysicsWorld2D::Main().AddBody(c->Shape());
}

void Rigidbody2D::Start() {
    if (Body2D* b = Body()) b->velocity = pendingVelocity_;
}

Vec2 Rigidbody2D::velocity() const {
    Body2D* b = Body();
    return b ? b->velocity : pendingVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    // Kept even when there is no body yet, so that Start can apply it and velocity() can report
    // it.
    pendingVelocity_ = v;
    if (Body2D* b = Body()) b->velocity = v;
}

Vec2 Rigidbody2D::position() const {
    Vector3 p = gameObject()->position();
    return {p.x, p.y};
}

// Places the object directly, without a collision test; the shape follows at the next Sync.
void Rigidbody2D::MovePosition(Vec2 p) {
    Vector3 cur = gameObject()->position();
    gameObject()->SetPosition({p.x, p.y, cur.z});
}

const std::string& Physics2D::Hit::tag() const { return collider->tag(); }

void Physics2D::Simulate(float dt) {
    auto all = All();
    for (auto* c : all) c->Sync();
    PhysicsWorld2D& w = PhysicsWorld2D::Main();
    // Bodies are stepped here and their objects moved to where the world left them.
    std::vector<std::pair<ColliderComponent2D*, Vec2>> before;
    // Positions are recorded after Sync and before the step, so the difference afterwards is just
    // what the world did.
    for (auto* c : all)
        if (c->Shape() && c->Shape()->AttachedBody() && c->isActiveAndEnabled())
            before.emplace_back(c, c->Shape()->position);
    for (auto* c : all)
        if (c->Shape() && c->Shape()->AttachedBody())
            c->Shape()->AttachedBody()->simulated = c->isActiveAndEnabled();
    w.Step(dt);
    for (auto& [c, p0] : before) {
        // A trigger callback during the step may have led to OnDestroy, which clears the shape.
        if (!c->Shape()) continue;
        Vec2 p1 = c->Shape()->position;
        if (p1 == p0) continue;
        Vector3 cur = c->gameObject()->position();
        // The displacement is added to the current position instead of overwriting it: a shape
        // that went from x = 2 to 2.1 moves an object now at x = 5 to 5.1.
        c->gameObject()->SetPosition({cur.x + (p1.x - p0.x), cur.y + (p1.y - p0.y), cur.z});
    }
}

std::vector<Physics2D::Hit> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                  LayerMask mask) {
    // Objects may have moved since the last step, so shapes are refreshed before the query.
    for (auto* c : All()) c->Sync();
    std::vector<Hit> out;
    for (const RaycastHit2D& h : PhysicsWorld2D::Main().RaycastAll(origin, direction, distance, mask)) {
        auto* owner = static_cast<ColliderComponent2D*>(h.collider->owner);
        // Shapes added straight to the world have no owning component and are left out.
        if (owner) out.push_back({owner, h.point, h.normal, h.distance});
    }
    return out;
}

Physics2D::Hit Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    auto all = RaycastAll(origin, direction, distance, mask);
    return all.empty() ? Hit{} : all.front();
}

}  // namespace engine
