#pragma once
// Named resources by path ("Prefabs/…", "Audio/…", "Palette/…", sprites). The game registers
// factories; the first Load makes the value and later loads share it. A missing path, or a
// path holding another type, loads as none.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;

// A screen or object template: builds a fresh instance under the given parent.
struct Prefab {
    std::string name;
    std::function<GameObject*(GameObject* parent)> instantiate;
};

class Resources {
  public:
    template <class T>
    static void Register(std::string path, std::function<std::shared_ptr<T>()> factory) {
        RegisterErased(std::move(path), typeid(T),
                       [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); });
    }
    template <class T>
    static void RegisterValue(std::string path, std::shared_ptr<T> value) {
        RegisterErased(std::move(path), typeid(T),
                       [v = std::move(value)]() -> std::shared_ptr<void> { return v; });
    }
    // Shortcut for screen templates.
    static void RegisterPrefab(std::string path, std::function<GameObject*(GameObject* parent)> instantiate);

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(path, typeid(T)));
    }
    static bool Exists(std::string_view path);
    static void Unregister(std::string_view path);
    // Paths registered under a prefix, in registration order (tools and tests).
    static std::vector<std::string> List(std::string_view prefix);
    // Drops made values; factories stay and make them again on the next load.
    static void UnloadAll();
    // Forgets everything (tests).
    static void Clear();

  private:
    static void RegisterErased(std::string path, std::type_index type,
                               std::function<std::shared_ptr<void>()> make);
    static std::shared_ptr<void> LoadErased(std::string_view path, std::type_index type);
};

}  // namespace engine
