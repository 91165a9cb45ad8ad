/*
 * Keeps the list of scenes and carries out their loading and unloading. SceneManager queues a
 * request and returns an operation; World later works through the queue, fills in the operation's
 * shared state and marks it done. The persistent scene is made on demand and kept at the front of
 * the list, while building and active decide where new objects go. An unloaded Scene stays
 * allocated until ResetScenes, so pointers held by operations and callers can still be asked
 * whether it is loaded.
 */
#include "engine/runtime/scene.hpp"

#include "engine/base/log.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/world.hpp"

namespace engine {

using detail::World;

// ---- Scene ----------------------------------------------------------------------------------------

Scene::~Scene() = default;

std::size_t Scene::rootCount() const { return roots_.size(); }

GameObject* Scene::GetRoot(std::size_t index) const {
    return index < roots_.size() ? roots_[index].get() : nullptr;
}

// Returns a separate list, so a caller can add or remove roots while looping over it. The scene
// keeps ownership of the objects.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Scene::CreateObject(std::string name) { return GameObject::Create(std::move(name), *this); }

GameObject* Scene::Find(std::string_view path, bool includeInactive) const {
    auto parts = detail::SplitPath(path);
    // A path without any parts finds nothing rather than the first root.
    if (parts.empty()) return nullptr;
    return World::FindAlong(roots_, parts, 0, includeInactive);
}

// ---- World: scenes ----------------------------------------------------------------------------------

namespace detail {

// Creates the persistent scene if the front of the list is not one, otherwise just returns it.
// Callers use it both to fetch the scene and to make sure it exists.
Scene& World::Persistent() {
    if (scenes.empty() || !scenes.front()->persistent_) {
        // The constructor is private and open to World as a friend; std::make_unique could not
        // reach it.
        std::unique_ptr<Scene> s(new Scene());
        s->name_ = "DontDestroyOnLoad";
        s->handle_ = nextSceneHandle++;
        s->loaded_ = true;
        s->persistent_ = true;
        scenes.insert(scenes.begin(), std::move(s));
        // A scene that is already active stays so.
        if (!active) active = scenes.front().get();
    }
    return *scenes.front();
}

// A scene under construction wins over the active one, so objects made by a builder land in its
// own scene. The persistent scene is the last resort.
Scene* World::TargetSceneForNewObject() {
    if (building) return building;
    if (active && active->loaded_) return active;
    return &Persistent();
}

void World::ProcessPendingLoads() {
    if (pendingLoads.empty()) return;
    // Loads asked for while building wait for the next frame.
    std::vector<PendingLoad> batch;
    batch.swap(pendingLoads);
    Persistent();
    for (auto& load : batch) {
        auto it = builders.find(load.name);
        if (it == builders.end()) {
            Log::ErrorF("场景 {0} 未注册，无法加载", load.name);
            // Done without success and with a null scene, so a waiting routine still resumes.
            load.op->done = true;
            continue;
        }
        std::unique_ptr<Scene> s(new Scene());
        Scene* scene = s.get();
        s->name_ = load.name;
        s->handle_ = nextSceneHandle++;
        s->loaded_ = true;
        // Listed and marked loaded before the builder runs, so the builder can already look the
        // scene up by name.
        scenes.push_back(std::move(s));
        // Saved and put back rather than set to null, in case a load is processed while another
        // scene is being built.
        Scene* previous = building;
        building = scene;
        SceneManager::Builder builder = it->second;  // the builder may re-register scenes
        try {
            builder(*scene);
        } catch (const std::exception& e) {
            // A builder that throws does not undo the load: the scene stays with what was built so
            // far, and the operation below still reports success.
            Log::ErrorF("场景 {0} 构建出错：{1}", load.name, e.what());
        } catch (...) {
            Log::ErrorF("场景 {0} 构建出错", load.name);
        }
        building = previous;
        load.op->scene = scene;
        load.op->succeeded = true;
        load.op->done = true;
        // Listeners run once the operation is complete and building is restored, so objects they
        // create follow the normal target rule.
        sceneLoaded.Call(*scene);
    }
}

void World::UnloadNow(Scene* s) {
    // Destroys the roots one by one from the front, then the queued objects, and repeats while
    // callbacks keep adding new roots. The 64 rounds stop callbacks that would go on creating
    // objects forever.
    s->unloading_ = true;
    // Objects made by callbacks during the teardown go too.
    for (int round = 0; round < 64 && !s->roots_.empty(); ++round) {
        while (!s->roots_.empty()) {
            GameObject* o = s->roots_.front().get();
            DestroyObjectNow(o);
            if (!s->roots_.empty() && s->roots_.front().get() == o) {
                s->roots_.erase(s->roots_.begin());  // a callback kept it alive; drop it anyway
            }
        }
        ProcessDestroyQueue();
    }
    // Frees whatever is left once the rounds are used up.
    s->roots_.clear();
    s->loaded_ = false;
    s->unloading_ = false;
    for (auto it = scenes.begin(); it != scenes.end(); ++it) {
        if (it->get() == s) {
            // Moved aside instead of freed, because ProcessPendingUnloads and its operations still
            // use the pointer after this call.
            unloadedScenes.push_back(std::move(*it));
            scenes.erase(it);
            break;
        }
    }
    // For the persistent scene this must be null: it has just left the list, so Persistent() would
    // create a new one and the loop in ResetScenes would never end.
    if (active == s) active = s->persistent_ ? nullptr : &Persistent();
    if (building == s) building = nullptr;
}

void World::ProcessPendingUnloads() {
    if (pendingUnloads.empty()) return;
    std::vector<PendingUnload> batch;
    // Unloads requested by teardown callbacks go into the emptied queue and wait for the next
    // call.
    batch.swap(pendingUnloads);
    for (auto& u : batch) {
        // A callback can queue a scene again while it is being torn down. That second request
        // finds it no longer loaded and completes without success.
        if (u.scene->loaded_) {
            UnloadNow(u.scene);
            u.op->succeeded = true;
        }
        u.op->scene = u.scene;
        u.op->done = true;
    }
}

void World::ResetScenes() {
    // Queued operations are dropped without being marked done, so isDone() stays false for them.
    pendingLoads.clear();
    pendingUnloads.clear();
    // Content scenes first, newest first, then the persistent one, with the usual callbacks.
    while (!scenes.empty()) {
        Scene* s = scenes.back().get();
        UnloadNow(s);
    }
    // UnloadNow drains the destroy queue only while a scene has roots, so entries may remain here.
    ProcessDestroyQueue();
    destroyQueue.clear();
    // Scene pointers handed out earlier stop being valid at this point.
    unloadedScenes.clear();
    scenes.clear();
    active = nullptr;
    building = nullptr;
    sceneLoaded.Clear();
    builders.clear();
    CompactComponents();
}

}  // namespace detail

// ---- SceneManager ---------------------------------------------------------------------------------

void SceneManager::RegisterScene(std::string name, Builder builder) {
    // The builder is looked up when a load is processed, so replacing it also affects loads
    // already queued.
    World::Get().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
    auto& b = World::Get().builders;
    return b.find(name) != b.end();
}

Scene& SceneManager::SetupPersistentScene(std::string name, const Builder& builder) {
    auto& w = World::Get();
    Scene& s = w.Persistent();
    s.name_ = std::move(name);
    // Runs at once instead of through the queue. Without a builder the scene is just renamed and
    // no listener is called.
    if (builder) {
        Scene* previous = w.building;
        // Sends new objects to the persistent scene even when another scene is active.
        w.building = &s;
        try {
            builder(s);
        } catch (const std::exception& e) {
            Log::ErrorF("场景 {0} 构建出错：{1}", s.name_, e.what());
        }
        w.building = previous;
        w.sceneLoaded.Call(s);
    }
    return s;
}

Scene& SceneManager::PersistentScene() { return World::Get().Persistent(); }

SceneOperation SceneManager::LoadSceneAdditive(std::string_view name) {
    auto op = std::make_shared<SceneOperation::State>();
    // The name is not checked here; an unregistered one shows up in the operation when the queue
    // is processed.
    World::Get().pendingLoads.push_back({std::string(name), op});
    return SceneOperation(op);
}

SceneOperation SceneManager::UnloadScene(Scene* scene) {
    auto& w = World::Get();
    auto op = std::make_shared<SceneOperation::State>();
    op->scene = scene;
    // Refusals complete immediately, so awaiting one does not suspend.
    if (!scene || !scene->isLoaded() || scene->persistent_) {
        if (scene && scene->persistent_) Log::Warning("常驻场景不能卸载");
        op->done = true;
        return SceneOperation(op);
    }
    for (auto& u : w.pendingUnloads) {
        if (u.scene == scene) return SceneOperation(u.op);  // one unload serves both callers
    }
    w.pendingUnloads.push_back({scene, op});
    return SceneOperation(op);
}

// An unknown name becomes a null scene and is refused as such.
SceneOperation SceneManager::UnloadScene(std::string_view name) { return UnloadScene(GetSceneByName(name)); }

std::vector<Scene*> SceneManager::LoadedScenes() {
    auto& w = World::Get();
    w.Persistent();
    std::vector<Scene*> out;
    for (auto& s : w.scenes) out.push_back(s.get());
    return out;
}

std::size_t SceneManager::sceneCount() {
    auto& w = World::Get();
    w.Persistent();
    return w.scenes.size();
}

Scene* SceneManager::GetSceneAt(std::size_t index) {
    auto& w = World::Get();
    w.Persistent();
    return index < w.scenes.size() ? w.scenes[index].get() : nullptr;
}

// Returns the first match in list order, so if a scene was loaded twice the older copy is found.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    auto& w = World::Get();
    w.Persistent();
    for (auto& s : w.scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Being listed is enough, since UnloadNow removes a scene from the list.
bool SceneManager::IsLoaded(std::string_view name) { return GetSceneByName(name) != nullptr; }

Scene* SceneManager::GetActiveScene() {
    auto& w = World::Get();
    w.Persistent();
    return w.active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    World::Get().active = scene;
    return true;
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    return World::Get().sceneLoaded.Add(std::move(listener));
}

void SceneManager::RemoveSceneLoadedListener(int id) { World::Get().sceneLoaded.Remove(id); }

}  // namespace engine
