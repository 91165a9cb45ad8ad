#pragma once
// Scenes: builders registered by name, loaded additively over one persistent scene.
// Loads and unloads are operations that complete on a later frame, like an asynchronous load:
//   co_await SceneManager::LoadSceneAdditive("MuseumScene");
// A load requested in frame N builds the scene at the start of frame N+1; an unload requested in
// frame N destroys the scene's objects at the end of frame N and completes there. Routines
// waiting on either resume in the routine step of frame N+1.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/routine.hpp"

namespace engine {

class GameObject;

namespace detail {
struct World;
}

class Scene {
  public:
    const std::string& name() const { return name_; }
    // Loaded and not unloaded yet.
    bool isLoaded() const { return loaded_; }
    bool isPersistent() const { return persistent_; }
    // Distinguishes two loads of the same scene.
    int handle() const { return handle_; }

    std::size_t rootCount() const;
    GameObject* GetRoot(std::size_t index) const;
    std::vector<GameObject*> GetRootGameObjects() const;
    GameObject* CreateObject(std::string name);
    // "A/B/C" from this scene's roots; active objects only unless includeInactive.
    GameObject* Find(std::string_view path, bool includeInactive = false) const;

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

  private:
    friend struct detail::World;
    friend class GameObject;
    friend class SceneManager;
    Scene() = default;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
    bool persistent_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Awaitable result of a load or unload. Copies share one result.
class SceneOperation {
  public:
    struct State : detail::Signal {
        Scene* scene = nullptr;  // loaded scene, or the scene unloaded
        bool succeeded = false;
    };
    SceneOperation() : s_(std::make_shared<State>()) {}
    explicit SceneOperation(std::shared_ptr<State> s) : s_(std::move(s)) {}

    bool isDone() const { return s_->done; }
    bool succeeded() const { return s_->succeeded; }
    Scene* scene() const { return s_->scene; }

    bool await_ready() const noexcept { return s_->done; }
    void await_suspend(detail::RoutineCoro h) const { detail::WaitOnSignal(h, s_); }
    Scene* await_resume() const noexcept { return s_->scene; }

  private:
    std::shared_ptr<State> s_;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    // Registers (or replaces) the builder that fills a scene with its objects.
    static void RegisterScene(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);

    // The persistent scene exists from the start, is never unloaded and is active until another
    // scene is made active. This renames it and runs the builder on it at once.
    static Scene& SetupPersistentScene(std::string name, const Builder& builder = {});
    static Scene& PersistentScene();

    // Adds the scene on top of the loaded ones; it does not become active by itself.
    // An unregistered name fails (logged) and completes without a scene.
    static SceneOperation LoadSceneAdditive(std::string_view name);
    // Destroys the scene's objects. The persistent scene and scenes not loaded are refused
    // (the operation completes unsuccessfully). If it was active, the persistent scene becomes active.
    static SceneOperation UnloadScene(Scene* scene);
    static SceneOperation UnloadScene(std::string_view name);

    // Persistent scene first, then in load order.
    static std::vector<Scene*> LoadedScenes();
    static std::size_t sceneCount();
    static Scene* GetSceneAt(std::size_t index);
    static Scene* GetSceneByName(std::string_view name);
    static bool IsLoaded(std::string_view name);
    static Scene* GetActiveScene();
    // Only a loaded scene can become active; false otherwise.
    static bool SetActiveScene(Scene* scene);

    // Called after a scene's builder has run (the scene is loaded by then). Returns an id.
    static int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    static void RemoveSceneLoadedListener(int id);
};

}  // namespace engine
