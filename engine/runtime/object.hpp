#pragma once
// Scene objects: GameObject owns its components and children; Ref<T> is the weak handle
// that outside code keeps, reading as null once the object or component is destroyed.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/json_record.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {

class GameObject;
class Component;
class Scene;

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is really destroyed.
struct Life {
    bool alive = true;
};
struct World;
struct FrameCalls;
}  // namespace detail

// Base of GameObject and Component: identity for weak handles and destruction state.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once Destroy() was called; the object goes at the end of the frame and stays fully
    // usable (GetComponent included) until then.
    bool IsDestroying() const { return destroying_; }
    const std::shared_ptr<detail::Life>& life() const { return life_; }

  protected:
    std::shared_ptr<detail::Life> life_;
    bool destroying_ = false;
    friend struct detail::World;
};

// Weak handle to a GameObject or Component. Reads as null once the target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

// Behaviour attached to a GameObject. Lifecycle, in order: Awake and OnEnable when added to an
// active object (Awake waits for the first activation otherwise), Start once before the first
// FixedUpdate/Update, then FixedUpdate (every 0.02 s of game time), Update, LateUpdate each frame;
// OnDisable when the component is disabled or its object leaves the active hierarchy;
// OnDestroy at the end of the frame in which it was destroyed (only if it was awoken).
//
// Awake runs inside AddComponent (when the object is active), so whatever a component needs in
// Awake comes through its constructor: AddComponent<Label>(text, colour).
// Everything here runs on the main thread only.
//
// Routines: they stop when the component is destroyed or its object becomes inactive.
// Disabling the component alone (SetEnabled(false)) leaves them running, as in the usual engine.
class Component : public Object {
  public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    const std::string& name() const;

    // Runs the routine now up to its first wait; then once per frame after Update.
    // Refused (empty handle, warning) while the object is inactive or being destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend struct detail::World;
    friend struct detail::FrameCalls;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable seen without a matching OnDisable
    bool hasRoutines_ = false;   // skips the routine scan on teardown for most components
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

class GameObject : public Object {
  public:
    // New root object in the scene being built, else the active scene; or a child of parent.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    static GameObject* Create(std::string name, Scene& scene);

    // "SceneName/A/B" from a loaded scene's roots, or "A/B" from the roots of any loaded scene.
    // Active objects only unless includeInactive.
    static GameObject* Find(std::string_view path, bool includeInactive = false);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Hierarchy
    GameObject* parent() const { return parent_; }
    // nullptr makes it a root of its scene. Keeps the world placement unless told otherwise.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject* GetChild(std::size_t index) const;
    // Child path "A/B/C" below this object, inactive ones included; nullptr when absent.
    GameObject* FindChild(std::string_view path) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // "Parent/Child" names from the scene root down to this object.
    std::string Path() const;

    // Placement (2D: z only orders). Rotation is degrees about z, counter-clockwise.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    float rotation() const;
    void SetRotation(float degrees);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    std::size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const { return components_[index].get(); }

  private:
    friend struct detail::World;
    friend class Component;
    friend class Scene;
    explicit GameObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> c);
    static void BeginConstruct(GameObject* owner);
    static void EndConstruct();

    std::string name_;
    std::string tag_;
    int layer_ = 0;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Vector3 localPosition_;
    float localRotation_ = 0;
    Vector3 localScale_{1, 1, 1};
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// Deferred to the end of the frame: OnDisable, then OnDestroy, for the object, its components and
// its children. Null and repeated calls are harmless.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Moves a root object (or the root above it) into the persistent scene so no unload removes it.
void DontDestroy(GameObject* object);

// ---- templates ----------------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    BeginConstruct(this);
    std::unique_ptr<T> c;
    try {
        c = std::make_unique<T>(std::forward<Args>(args)...);
    } catch (...) {
        EndConstruct();
        throw;
    }
    EndConstruct();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_) {
        for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
