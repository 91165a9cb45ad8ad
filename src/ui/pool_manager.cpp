/*
 * Hands out and takes back instances of prefabs, with one queue and one holder object per
 * template. Spawn takes a waiting instance or has Make build one; Recycle hides it, returns it to
 * the holder and queues it again. The PoolIdentity on the instance links the two, as it names the
 * template and tells whether the instance is waiting.
 */
#include "ui/pool_manager.hpp"

#include "engine/base/log.hpp"

namespace {

template <class F>
void ForPoolables(engine::GameObject* o, F&& f) {
    // Every IPoolable on the instance and its active descendants.
    for (IPoolable* p : o->GetComponentsInChildren<IPoolable>(false)) f(*p);
}

}  // namespace

void PoolManager::CreatePool(const PoolTemplate& t, int initialSize) {
    // A pool that exists is left as it is, so a second call with a larger size adds nothing.
    if (!t || poolDict.count(t.get())) return;
    poolDict[t.get()];
    templates[t.get()] = t;
    engine::GameObject* root = objectPoolRoot ? objectPoolRoot.get() : gameObject();
    poolParents[t.get()] = engine::GameObject::Create(t->name + "_Pool", root);
    // New instances enter the queue through Recycle, so their OnRecycle hooks run before any
    // OnSpawn. If Make fails, Recycle ignores the null.
    for (int i = 0; i < initialSize; ++i) Recycle(Make(t));
}

engine::GameObject* PoolManager::Make(const PoolTemplate& t) {
    engine::GameObject* holder = poolParents[t.get()].get();
    engine::GameObject* o = t->instantiate ? t->instantiate(holder) : nullptr;
    if (!o) return nullptr;
    if (o->parent() != holder) o->SetParent(holder, false);
    auto* id = o->GetComponent<PoolIdentity>();
    if (!id) id = o->AddComponent<PoolIdentity>();
    id->prefabTemplate = t;
    id->inPool = false;
    // Read after the move to the holder, so it is the scale local to that parent.
    id->templateScale = o->localScale();
    o->SetName(t->name);
    return o;
}

engine::GameObject* PoolManager::Spawn(const PoolTemplate& t) { return Spawn(t, {0, 0, 0}, 0); }

engine::GameObject* PoolManager::Spawn(const PoolTemplate& t, const engine::Vector3& position,
                                       float rotation) {
    if (!t) return nullptr;
    if (!poolDict.count(t.get())) CreatePool(t, 0);
    auto& queue = poolDict[t.get()];
    engine::GameObject* o = nullptr;
    while (!o && !queue.empty()) {
        o = queue.front().get();  // an instance destroyed by someone else is skipped
        queue.pop_front();
    }
    if (!o) o = Make(t);
    if (!o) return nullptr;
    auto* id = o->GetComponent<PoolIdentity>();
    id->inPool = false;
    o->SetPosition(position);
    o->SetRotation(rotation);
    // Undoes any scaling the last user left on the instance.
    o->SetLocalScale(id->templateScale);
    // Must come before the hooks, because ForPoolables skips inactive objects. Recycle runs its
    // hooks before hiding for the same reason.
    o->SetActive(true);
    ForPoolables(o, [](IPoolable& p) { p.OnSpawn(); });
    return o;
}

void PoolManager::Recycle(engine::GameObject* o) {
    if (!o) return;
    auto* id = o->GetComponent<PoolIdentity>();
    if (!id) {
        engine::Log::Error("试图回收非池对象：" + o->name());
        engine::Destroy(o);
        return;
    }
    // A second Recycle would queue the instance twice, and two callers would then be given the
    // same object.
    if (id->inPool) return;
    const engine::Prefab* key = id->prefabTemplate.get();
    // Without a pool or a living holder there is nowhere to keep the instance.
    if (!key || !poolDict.count(key) || !poolParents[key]) {
        engine::Destroy(o);
        return;
    }
    id->inPool = true;
    ForPoolables(o, [](IPoolable& p) { p.OnRecycle(); });
    o->SetActive(false);
    o->SetParent(poolParents[key].get());
    poolDict[key].push_back(o);
}

std::size_t PoolManager::ReadyCount(const PoolTemplate& t) const {
    auto it = t ? poolDict.find(t.get()) : poolDict.end();
    return it == poolDict.end() ? 0 : it->second.size();
}

engine::GameObject* PoolManager::Holder(const PoolTemplate& t) const {
    auto it = t ? poolParents.find(t.get()) : poolParents.end();
    return it == poolParents.end() ? nullptr : it->second.get();
}
