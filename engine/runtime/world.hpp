#pragma once
// Internal state of the runtime, shared by the runtime's own source files only.
#include <SDL.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/object.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/scene.hpp"

namespace engine::detail {

void LogHookError(const char* message);

// Callbacks that may add or remove themselves (or others) while being called. Entries keep their
// address while they run; ones added during a call wait for the next call; calls do not allocate.
template <class Fn>
class HookList {
  public:
    int Add(Fn fn, int order = 0) {
        int id = nextId_++;
        auto e = std::make_unique<Entry>(Entry{id, order, std::move(fn), false});
        if (depth_ > 0) {
            pending_.push_back(std::move(e));
        } else {
            Insert(std::move(e));
        }
        return id;
    }
    void Remove(int id) {
        for (auto& e : entries_) {
            if (e->id == id) {
                e->removed = true;
                dirty_ = true;
            }
        }
        std::erase_if(pending_, [id](const std::unique_ptr<Entry>& e) { return e->id == id; });
        if (depth_ == 0) Purge();
    }
    template <class... A>
    void Call(A&&... args) {
        ++depth_;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry* e = entries_[i].get();
            if (e->removed) continue;
            // A failing hook is logged; the frame and the other hooks go on.
            try {
                e->fn(args...);
            } catch (const std::exception& ex) {
                LogHookError(ex.what());
            } catch (...) {
                LogHookError("unknown exception");
            }
        }
        if (--depth_ == 0) {
            Purge();
            for (auto& e : pending_) Insert(std::move(e));
            pending_.clear();
        }
    }
    void Clear() {
        pending_.clear();
        if (depth_ > 0) {
            for (auto& e : entries_) e->removed = true;
            dirty_ = true;
        } else {
            entries_.clear();
        }
    }
    bool empty() const { return entries_.empty() && pending_.empty(); }

  private:
    struct Entry {
        int id;
        int order;
        Fn fn;
        bool removed;
    };
    void Insert(std::unique_ptr<Entry> e) {
        auto it = std::upper_bound(entries_.begin(), entries_.end(), e->order,
                                   [](int o, const std::unique_ptr<Entry>& x) { return o < x->order; });
        entries_.insert(it, std::move(e));
    }
    void Purge() {
        if (!dirty_) return;
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
        dirty_ = false;
    }
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> pending_;
    int nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

struct World {
    static World& Get();

    // Scenes: loaded ones (persistent first), and unloaded ones kept so that stale Scene*
    // held by callers never dangle.
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<std::unique_ptr<Scene>> unloadedScenes;
    Scene* active = nullptr;
    Scene* building = nullptr;
    int nextSceneHandle = 1;
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    struct PendingLoad {
        std::string name;
        std::shared_ptr<SceneOperation::State> op;
    };
    std::vector<PendingLoad> pendingLoads;
    struct PendingUnload {
        Scene* scene;
        std::shared_ptr<SceneOperation::State> op;
    };
    std::vector<PendingUnload> pendingUnloads;
    HookList<std::function<void(Scene&)>> sceneLoaded;

    // Every live component in creation order; slots of destroyed ones are null until compacted.
    std::vector<Component*> components;
    std::size_t deadComponents = 0;

    // Destroy() requests for the end of the frame.
    struct PendingDestroy {
        Object* object;
        std::shared_ptr<Life> life;
        bool isComponent;
    };
    std::vector<PendingDestroy> destroyQueue;

    // Routines in start order.
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::uint64_t nextRoutineId = 1;
    bool routinesFinished = false;

    // Frame loop
    double fixedAccumulator = 0;
    bool quit = false;
    int exitCode = 0;
    bool headless = false;
    bool drawFrames = true;
    std::vector<SDL_Event> queuedEvents;
    HookList<std::function<void(const SDL_Event&)>> eventListeners;
    HookList<std::function<void(float)>> fixedHooks;
    HookList<std::function<void()>> frameHooks[4];
    HookList<std::function<void(const RenderContext&)>> renderHooks;
    std::vector<std::function<void()>> resetHandlers;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Color clearColor{0, 0, 0, 255};
    bool clearPending = false;
    std::function<void()> deferredClearFlusher;

    // ---- objects (object.cpp, world.cpp)
    static void SetScene(GameObject* o, Scene* scene);
    static void MarkDestroying(Object* o);
    // Searches down a level of objects, trying every object of the wanted name at each step.
    static GameObject* FindAlong(const std::vector<std::unique_ptr<GameObject>>& level,
                                 const std::vector<std::string_view>& parts, std::size_t index,
                                 bool includeInactive);
    // Takes the object out of its parent's children or its scene's roots.
    static std::unique_ptr<GameObject> Detach(GameObject* o);
    void MoveRootToScene(GameObject* root, Scene* scene);
    void Register(Component* c);
    void Unregister(Component* c);
    void CompactComponents();
    GameObject* NewObject(std::string name, Scene* scene, GameObject* parent);
    // Recomputes activeInHierarchy below `o` and calls OnEnable/OnDisable (and a first Awake).
    void RefreshActive(GameObject* o);
    void CallAwakeEnable(Component* c);
    void CallDisable(Component* c);
    void DestroyObjectNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    void ProcessDestroyQueue();
    // Calls a lifecycle method, logging what it throws.
    template <class F>
    void Guard(Component* c, const char* what, F&& f);

    // ---- scenes (scene.cpp)
    Scene& Persistent();
    Scene* TargetSceneForNewObject();
    void ProcessPendingLoads();
    void ProcessPendingUnloads();
    void UnloadNow(Scene* s);
    void ResetScenes();

    // ---- routines (routine.cpp)
    std::shared_ptr<RoutineState> StartRoutine(Component* owner, Routine routine);
    void Resume(RoutineState* s);
    void Kill(RoutineState* s);
    void StopRoutine(RoutineState* s);
    void StopRoutinesOf(Component* owner);
    void RunRoutines();
    void ResetRoutines();
};

void LogComponentError(Component* c, const char* what, const char* message);

template <class F>
void World::Guard(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogComponentError(c, what, e.what());
    } catch (...) {
        LogComponentError(c, what, "unknown exception");
    }
}

// "A/B/C" into its names; empty names (doubled or edge slashes) are skipped.
inline std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace engine::detail
