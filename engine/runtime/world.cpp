/*
 * Changes the object tree and runs the component lifecycle. An object is owned by its parent's
 * children or its scene's roots; components are also kept as raw pointers in a registry with gaps.
 * RefreshActive carries activation down the tree into Awake, OnEnable and OnDisable, while
 * ProcessDestroyQueue drains destroy requests: disable first, then OnDestroy, then free. Callbacks
 * may change the tree underneath, so flags are set before a call and Life tokens tell whether a
 * pointer still stands.
 */
#include "engine/runtime/world.hpp"

#include "engine/base/log.hpp"

namespace engine::detail {

World& World::Get() {
    // Never destroyed: objects may still be torn down during static destruction.
    static World* world = new World();
    return *world;
}

void LogComponentError(Component* c, const char* what, const char* message) {
    Log::ErrorF("{0} 的 {1} 出错：{2}", c && c->gameObject() ? c->gameObject()->Path() : std::string("?"),
                what, message);
}

void LogHookError(const char* message) { Log::ErrorF("引擎回调出错：{0}", message); }

// ---- registry -------------------------------------------------------------------------------------

void World::Register(Component* c) {
    c->registryIndex_ = components.size();
    components.push_back(c);
}

// Nulls the slot instead of erasing it, so the other stored indices stay valid. A second call does
// nothing, because the index is then -1 and fails the bounds test.
void World::Unregister(Component* c) {
    if (c->registryIndex_ < components.size() && components[c->registryIndex_] == c) {
        components[c->registryIndex_] = nullptr;
        ++deadComponents;
    }
    c->registryIndex_ = static_cast<std::size_t>(-1);
}

// Closes the gaps in order and renumbers: [A, null, B] becomes [A, B], with B's index going from 2
// to 1.
void World::CompactComponents() {
    if (deadComponents == 0) return;
    std::size_t j = 0;
    for (Component* c : components) {
        if (!c) continue;
        c->registryIndex_ = j;
        components[j++] = c;
    }
    components.resize(j);
    deadComponents = 0;
}

// ---- hierarchy ------------------------------------------------------------------------------------

GameObject* World::NewObject(std::string name, Scene* scene, GameObject* parent) {
    if (!parent && (!scene || !scene->isLoaded())) {
        Log::WarningF("场景已卸载，对象 {0} 放到当前场景", name);
        scene = TargetSceneForNewObject();
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* o = owned.get();
    o->scene_ = scene;
    o->parent_ = parent;
    o->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (parent) {
        // MarkDestroying has already walked the parent's children, so one added by a later
        // callback takes the mark here.
        if (parent->destroying_) o->destroying_ = true;
        parent->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    return o;
}

void World::SetScene(GameObject* o, Scene* scene) {
    o->scene_ = scene;
    for (auto& child : o->children_) SetScene(child.get(), scene);
}

void World::MarkDestroying(Object* o) {
    o->destroying_ = true;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        for (auto& c : go->components_) c->destroying_ = true;
        for (auto& child : go->children_) MarkDestroying(child.get());
    }
}

// Backtracks: for A/B with two objects named A of which only the second has a B, the first branch
// yields null and the loop goes on. `parts` must hold at least one name.
GameObject* World::FindAlong(const std::vector<std::unique_ptr<GameObject>>& level,
                             const std::vector<std::string_view>& parts, std::size_t index,
                             bool includeInactive) {
    for (const auto& candidate : level) {
        GameObject* o = candidate.get();
        if (o->name_ != parts[index]) continue;
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (index + 1 == parts.size()) return o;
        if (GameObject* found = FindAlong(o->children_, parts, index + 1, includeInactive)) return found;
    }
    return nullptr;
}

std::unique_ptr<GameObject> World::Detach(GameObject* o) {
    auto& list = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == o) {
            auto owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    }
    return nullptr;
}

// Detach finds the list through scene_, so it has to run before SetScene rewrites it.
void World::MoveRootToScene(GameObject* root, Scene* scene) {
    if (root->scene_ == scene) return;
    auto owned = Detach(root);
    if (!owned) return;
    scene->roots_.push_back(std::move(owned));
    SetScene(root, scene);
}

// ---- activation -----------------------------------------------------------------------------------

void World::CallAwakeEnable(Component* c) {
    GameObject* o = c->gameObject_;
    if (!o || !o->activeInHierarchy_) return;
    if (!c->awoken_) {
        // Set before the call, so an Awake that leads back here is not run twice.
        c->awoken_ = true;
        Guard(c, "Awake", [&] { c->Awake(); });
    }
    // Checked again because Awake may have disabled the component or deactivated its object.
    if (c->enabled_ && !c->enableCalled_ && o->activeInHierarchy_) {
        c->enableCalled_ = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void World::CallDisable(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

// An unchanged result ends the walk, as children depend only on this flag: switching activeSelf_
// under an inactive parent calls nothing.
void World::RefreshActive(GameObject* o) {
    bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    bool now = parentActive && o->activeSelf_;
    if (now == o->activeInHierarchy_) return;
    o->activeInHierarchy_ = now;
    // Components added by a callback lie past `count` and are not visited; the second bound covers
    // removals.
    std::size_t count = o->components_.size();
    for (std::size_t i = 0; i < count && i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (now) {
            CallAwakeEnable(c);
        } else {
            StopRoutinesOf(c);
            CallDisable(c);
        }
    }
    for (std::size_t i = 0; i < o->children_.size(); ++i) RefreshActive(o->children_[i].get());
}

// ---- destruction ----------------------------------------------------------------------------------

namespace {

// Lists components parent first; OnDestroy later runs in that order, after the whole tree has been
// disabled.
void DisableTree(World& w, GameObject* o, std::vector<Component*>& order) {
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
        Component* c = o->GetComponentAt(i);
        w.StopRoutinesOf(c);
        w.CallDisable(c);
        order.push_back(c);
    }
    for (std::size_t i = 0; i < o->childCount(); ++i) DisableTree(w, o->GetChild(i), order);
}

}  // namespace

void World::DestroyObjectNow(GameObject* o) {
    // Copied so the alive flag can still be read after the object is gone.
    std::shared_ptr<Life> life = o->life_;
    MarkDestroying(o);
    std::vector<Component*> order;
    std::vector<std::shared_ptr<Life>> lives;
    DisableTree(*this, o, order);
    for (Component* c : order) lives.push_back(c->life_);
    for (std::size_t i = 0; i < order.size(); ++i) {
        Component* c = order[i];
        // Alive is tested first since `c` may dangle; a component that never had Awake gets no
        // OnDestroy.
        if (!lives[i]->alive || !c->awoken_) continue;
        c->awoken_ = false;
        Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    if (!life->alive) return;  // a callback destroyed it already
    auto owned = Detach(o);
    owned.reset();
}

void World::DestroyComponentNow(Component* c) {
    std::shared_ptr<Life> life = c->life_;
    StopRoutinesOf(c);
    CallDisable(c);
    if (life->alive && c->awoken_) {
        c->awoken_ = false;
        Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    if (!life->alive) return;
    GameObject* o = c->gameObject_;
    if (!o) return;
    auto& list = o->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            auto owned = std::move(*it);
            list.erase(it);
            owned.reset();
            return;
        }
    }
}

// After 64 rounds whatever remains stays queued for the next call.
void World::ProcessDestroyQueue() {
    // Callbacks may destroy more; keep going until nothing is left (bounded against ping-pong).
    for (int round = 0; round < 64 && !destroyQueue.empty(); ++round) {
        std::vector<PendingDestroy> batch;
        // New requests land in the emptied queue, not in the vector being walked.
        batch.swap(destroyQueue);
        for (auto& p : batch) {
            // Skips duplicates and components whose object went earlier in the batch, without
            // touching the pointer.
            if (!p.life->alive) continue;
            if (p.isComponent)
                DestroyComponentNow(static_cast<Component*>(p.object));
            else
                DestroyObjectNow(static_cast<GameObject*>(p.object));
        }
    }
}

}  // namespace engine::detail
