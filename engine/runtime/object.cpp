/*
 * Implements the object tree: ownership, activation, lookup by path or tag, 2D transforms and
 * delayed destruction. Parents own their children and scenes own the root objects, while the
 * shared World runs the component callbacks and routines and holds the destroy queue. Transforms
 * are stored relative to the parent, and world values are computed by walking up the tree on each
 * call. Changes to the tree or to active flags finish by telling World to refresh the affected
 * object.
 */
#include "engine/runtime/object.hpp"

#include <cmath>
#include <numbers>

#include "engine/base/log.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/world.hpp"

namespace engine {
namespace {

// Carries the owner into Component's constructor, so a derived constructor can already use its
// game object without taking it as an argument.
thread_local GameObject* constructingOwner = nullptr;

// Turns counter-clockwise around z: (1, 0) by 90 degrees becomes (0, 1). A zero angle returns the
// input unchanged, free of rounding.
Vector3 Rotate(const Vector3& v, float degrees) {
    if (degrees == 0) return v;
    double r = degrees * std::numbers::pi / 180.0;
    double c = std::cos(r), s = std::sin(r);
    return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c), v.z};
}

// Zero scale cannot be undone, so it yields 0 rather than infinity or NaN that would spread
// through the transforms.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

// ---- Object ---------------------------------------------------------------------------------

Object::Object() : life_(std::make_shared<detail::Life>()) {}

// The life record is shared and outlives the object, so whoever holds it can see that the object
// is gone without touching its memory.
Object::~Object() { life_->alive = false; }

// ---- Component --------------------------------------------------------------------------------

Component::Component() : gameObject_(constructingOwner) {}

Component::~Component() {
    // World refers to components by plain pointer, so routines and registration must go before the
    // memory does.
    auto& w = detail::World::Get();
    w.StopRoutinesOf(this);
    w.Unregister(this);
}

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object just the flag changes, and no callback runs from here.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    auto& w = detail::World::Get();
    if (enabled)
        w.CallAwakeEnable(this);
    else
        w.CallDisable(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Checks the object, not the component's enabled flag, so a disabled component on an active
    // object can start routines. A refusal returns an empty handle, which StopRoutine accepts.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::WarningF("对象 {0} 未激活，无法启动协程", name());
        return {};
    }
    return RoutineHandle(detail::World::Get().StartRoutine(this, std::move(routine)));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // Handles of routines started by another component are ignored.
    if (!handle.state() || handle.state()->owner != this) return;
    detail::World::Get().StopRoutine(handle.state().get());
}

void Component::StopAllRoutines() { detail::World::Get().StopRoutinesOf(this); }

// ---- GameObject -------------------------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children go before the components so that no child outlives what it may point at.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto& w = detail::World::Get();
    // A child joins its parent's scene; the target scene matters just for new roots.
    return w.NewObject(std::move(name), parent ? parent->scene_ : w.TargetSceneForNewObject(), parent);
}

GameObject* GameObject::Create(std::string name, Scene& scene) {
    return detail::World::Get().NewObject(std::move(name), &scene, nullptr);
}

GameObject* GameObject::Find(std::string_view path, bool includeInactive) {
    auto parts = detail::SplitPath(path);
    if (parts.empty()) return nullptr;
    auto& w = detail::World::Get();
    // The first part is tried as a scene name, then as a root object. "Main/Canvas/Shop" looks for
    // Canvas/Shop in scene Main first, and for a root called Main after that. A single name is
    // matched against roots alone.
    if (parts.size() > 1) {
        std::vector<std::string_view> rest(parts.begin() + 1, parts.end());
        for (const auto& s : w.scenes) {
            if (s->name() != parts[0]) continue;
            if (GameObject* o = detail::World::FindAlong(s->roots_, rest, 0, includeInactive)) return o;
        }
    }
    for (const auto& s : w.scenes) {
        if (GameObject* o = detail::World::FindAlong(s->roots_, parts, 0, includeInactive)) return o;
    }
    return nullptr;
}

namespace {
template <class F>
bool VisitActive(GameObject* o, F& f) {
    // An inactive object hides its whole subtree. Returning true means stop, and it is passed up
    // through every level to end the search.
    if (!o->activeInHierarchy()) return false;
    if (f(o)) return true;
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        if (VisitActive(o->GetChild(i), f)) return true;
    }
    return false;
}
template <class F>
void VisitAllActive(F f) {
    for (const auto& s : detail::World::Get().scenes) {
        for (std::size_t i = 0; i < s->rootCount(); ++i) {
            if (VisitActive(s->GetRoot(i), f)) return;
        }
    }
}
}  // namespace

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    // Parents are tested before their children and scenes in list order, so the first match in
    // that order wins.
    VisitAllActive([&](GameObject* o) {
        if (o->tag() != tag) return false;
        found = o;
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    VisitAllActive([&](GameObject* o) {
        if (o->tag() == tag) found.push_back(o);
        // Returning false keeps the walk going, so all matches are collected.
        return false;
    });
    return found;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    detail::World::Get().RefreshActive(this);
}

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    auto parts = detail::SplitPath(path);
    if (parts.empty()) return nullptr;
    // Includes inactive children, unlike the tag searches. The path starts at the children,
    // without this object's own name.
    return detail::World::FindAlong(children_, parts, 0, true);
}

namespace {
template <class Vec>
std::size_t IndexIn(const Vec& v, const GameObject* o) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == o) return i;
    // A missing object also gives 0, so callers must pass the list that really holds it.
    return 0;
}
}  // namespace

std::size_t GameObject::GetSiblingIndex() const {
    if (parent_) return IndexIn(parent_->children_, this);
    return scene_ ? IndexIn(scene_->roots_, this) : 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    std::size_t from = IndexIn(list, this);
    if (index >= list.size()) index = list.size() - 1;
    if (from == index) return;
    // The list owns the object. Moving the pointer out first keeps erase from deleting it.
    auto owned = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    // The index means the final position: moving A to 2 in A, B, C, D leaves B, C, D after the
    // erase and gives B, C, A, D.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void GameObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(list.size() - 1);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Starts at the new parent itself and walks up. Finding this object there would create a loop
    // that owns itself and makes every upward walk endless.
    for (const GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::ErrorF("不能把 {0} 挂到它自己的子对象下", name_);
            return;
        }
    }
    // Must be read before parent_ changes, since all three are computed through the old parent.
    Vector3 wp = position();
    float wr = rotation();
    Vector3 ws = lossyScale();

    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::size_t from = IndexIn(siblings, this);
    auto owned = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));

    parent_ = parent;
    // Without a parent the object becomes a root of the scene it is already in.
    Scene* newScene = parent ? parent->scene_ : scene_;
    (parent ? parent->children_ : newScene->roots_).push_back(std::move(owned));
    if (newScene != scene_) detail::World::SetScene(this, newScene);

    if (worldPositionStays) {
        // Now solves against the new parent: world (5, 0) under an unrotated, unscaled parent at
        // (3, 0) becomes local (2, 0). If world values need not stay, the local ones are kept and
        // the object may jump.
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3{1, 1, 1};
        // World scale 2 under a parent of scale 4 becomes 0.5.
        localScale_ = {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)};
    }
    detail::World::Get().RefreshActive(this);
}

// Applies scale, then rotation, then translation, and hands the result to the parent. With scale
// 2, rotation 90 and position (10, 0), point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vector3 GameObject::TransformPoint(const Vector3& p) const {
    Vector3 q{p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    q = Rotate(q, localRotation_);
    q = {q.x + localPosition_.x, q.y + localPosition_.y, q.z + localPosition_.z};
    return parent_ ? parent_->TransformPoint(q) : q;
}

Vector3 GameObject::InverseTransformPoint(const Vector3& world) const {
    // Undoes the ancestors from the root down, then its own steps in reverse order. An axis with
    // zero scale comes back as 0.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 q{local.x - localPosition_.x, local.y - localPosition_.y, local.z - localPosition_.z};
    q = Rotate(q, -localRotation_);
    return {SafeDiv(q.x, localScale_.x), SafeDiv(q.y, localScale_.y), SafeDiv(q.z, localScale_.z)};
}

Vector3 GameObject::position() const {
    // The local position is already in the parent's space, so the object's own scale and rotation
    // play no part.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

// Angles are summed without wrapping, so 350 under a parent at 20 reads 370.
float GameObject::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

void GameObject::SetRotation(float degrees) {
    localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
}

Vector3 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    Vector3 p = parent_->lossyScale();
    // Multiplies axis by axis and ignores rotation, so it does not describe the skew of a child
    // rotated under an unevenly scaled parent.
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    auto& w = detail::World::Get();
    Component* raw = c.get();
    // Owner and list entry are set before Register and the callbacks, so code running in those can
    // already find the component on its object.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    w.Register(raw);
    if (activeInHierarchy_) w.CallAwakeEnable(raw);
}

void GameObject::BeginConstruct(GameObject* owner) { constructingOwner = owner; }
void GameObject::EndConstruct() { constructingOwner = nullptr; }

// ---- free functions -----------------------------------------------------------------------------

void Destroy(GameObject* object) {
    if (!object || object->IsDestroying()) return;
    auto& w = detail::World::Get();
    // Marks at once but deletes later, so running code can still use the pointer while lookups
    // that check IsDestroying skip it. The mark also keeps the object from being queued twice.
    detail::World::MarkDestroying(object);
    // The life record goes along because the object may be deleted before its turn, for example
    // together with its parent.
    w.destroyQueue.push_back({object, object->life(), false});
}

void Destroy(Component* component) {
    if (!component || component->IsDestroying()) return;
    auto& w = detail::World::Get();
    detail::World::MarkDestroying(component);
    w.destroyQueue.push_back({component, component->life(), true});
}

void DontDestroy(GameObject* object) {
    if (!object) return;
    // Scenes own whole trees through their roots, so the topmost ancestor moves and takes the
    // siblings with it.
    GameObject* root = object;
    while (root->parent()) root = root->parent();
    detail::World::Get().MoveRootToScene(root, &detail::World::Get().Persistent());
}

}  // namespace engine
