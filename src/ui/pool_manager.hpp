#pragma once
// The object pool for views that come and go (item views, slots, drag images, rows, tourists).
// Templates are prefabs; an instance waits hidden under its template's holder until spawned.
#include <deque>
#include <map>
#include <memory>

#include "core/singleton_component.hpp"
#include "engine/base/json_record.hpp"
#include "engine/resources/resources.hpp"

// Optional hooks of components on pooled views.
class IPoolable {
  public:
    virtual ~IPoolable() = default;
    virtual void OnSpawn() {}
    virtual void OnRecycle() {}
};

using PoolTemplate = std::shared_ptr<const engine::Prefab>;

// Carried by every instance the pool made.
class PoolIdentity : public engine::Component {
  public:
    PoolTemplate prefabTemplate;
    bool inPool = false;
    // The template's local scale, restored on every spawn.
    engine::Vector3 templateScale{1, 1, 1};
};

class PoolManager : public SingletonComponent<PoolManager> {
  public:
    // The object under which every holder goes; the manager's own object when not set.
    engine::Ref<engine::GameObject> objectPoolRoot;

    engine::GameObject* Spawn(const PoolTemplate& prefabTemplate);
    engine::GameObject* Spawn(const PoolTemplate& prefabTemplate, const engine::Vector3& position,
                              float rotation);
    void Recycle(engine::GameObject* instance);
    void CreatePool(const PoolTemplate& prefabTemplate, int initialSize);

    // Ready instances waiting in a template's queue (tests, diagnostics).
    std::size_t ReadyCount(const PoolTemplate& prefabTemplate) const;
    engine::GameObject* Holder(const PoolTemplate& prefabTemplate) const;

  private:
    engine::GameObject* Make(const PoolTemplate& prefabTemplate);
    std::map<const engine::Prefab*, std::deque<engine::Ref<engine::GameObject>>> poolDict;
    std::map<const engine::Prefab*, engine::Ref<engine::GameObject>> poolParents;
    // Keeps templates alive while their pools exist.
    std::map<const engine::Prefab*, PoolTemplate> templates;
};
