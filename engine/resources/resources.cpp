/*
 * Maps paths to factories and caches what they make. Typed calls in the header erase their type to
 * shared_ptr<void> plus a type_index, and loading compares that index before the pointer is cast
 * back. The registry is shared by the whole program and emptied by an engine reset hook.
 */
#include "engine/resources/resources.hpp"

#include <algorithm>
#include <map>

#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace engine {

namespace {

// The value is null until the first load and again after UnloadAll. The order number records when
// the path was first registered.
struct Entry {
    std::type_index type;
    std::function<std::shared_ptr<void>()> make;
    std::shared_ptr<void> value;
    int order;
};

struct Registry {
    std::map<std::string, Entry, std::less<>> entries;
    int next = 0;
};

Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

void Resources::RegisterErased(std::string path, std::type_index type,
                               std::function<std::shared_ptr<void>()> make) {
    auto& r = R();
    auto it = r.entries.find(path);
    if (it != r.entries.end()) {
        // Registering a path again drops the cached value but keeps its place in List. Holders of
        // the old value keep it alive through their own pointers.
        it->second = Entry{type, std::move(make), nullptr, it->second.order};
        return;
    }
    r.entries.emplace(std::move(path), Entry{type, std::move(make), nullptr, r.next++});
}

void Resources::RegisterPrefab(std::string path, std::function<GameObject*(GameObject* parent)> instantiate) {
    auto prefab = std::make_shared<Prefab>();
    // The name is the part after the last slash: "Prefabs/UI/Shop" gives "Shop". It is taken
    // before path is moved away below.
    auto slash = path.find_last_of('/');
    prefab->name = slash == std::string::npos ? path : path.substr(slash + 1);
    prefab->instantiate = std::move(instantiate);
    RegisterValue<Prefab>(std::move(path), std::move(prefab));
}

std::shared_ptr<void> Resources::LoadErased(std::string_view path, std::type_index type) {
    auto& r = R();
    auto it = r.entries.find(path);
    if (it == r.entries.end()) return nullptr;
    Entry& e = it->second;
    // Needs the exact registered type; asking for a base class also fails. This check is what
    // makes the static cast in Load valid.
    if (e.type != type) {
        Log::WarningF("resource {0} is not of the requested type", path);
        return nullptr;
    }
    // A factory that returns null is not remembered as done, so the next load calls it again.
    if (!e.value && e.make) e.value = e.make();
    return e.value;
}

bool Resources::Exists(std::string_view path) { return R().entries.count(path) > 0; }

void Resources::Unregister(std::string_view path) {
    auto& r = R();
    if (auto it = r.entries.find(path); it != r.entries.end()) r.entries.erase(it);
}

std::vector<std::string> Resources::List(std::string_view prefix) {
    std::vector<std::pair<int, std::string>> found;
    // The map iterates alphabetically, so order numbers are collected and sorted to restore
    // registration order.
    for (const auto& [path, e] : R().entries)
        if (std::string_view(path).substr(0, prefix.size()) == prefix) found.emplace_back(e.order, path);
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& [o, p] : found) out.push_back(std::move(p));
    return out;
}

void Resources::UnloadAll() {
    // Values given to RegisterValue are also held by their factory, so they survive this and load
    // as the same object.
    for (auto& [path, e] : R().entries) e.value.reset();
}

void Resources::Clear() { R() = Registry{}; }

}  // namespace engine

namespace engine {
namespace {
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] { Resources::Clear(); });
}  // namespace
}  // namespace engine
