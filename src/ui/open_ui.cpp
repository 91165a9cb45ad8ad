/*
 * Opens screens by resource path and keeps them for reuse. Open first looks for a live cached
 * screen and otherwise instantiates the prefab, stores it and activates it; a failure is logged
 * and caches nothing.
 */
#include "ui/open_ui.hpp"

#include "engine/base/log.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/rect_transform.hpp"

engine::GameObject* ScreenCache::Open(std::string_view path, engine::GameObject* parent) {
    // On a hit the parent argument is not used: the screen stays where it is.
    if (auto it = cache_.find(path); it != cache_.end()) {
        if (engine::GameObject* live = it->second.get(); live && !live->IsDestroying()) {
            live->SetActive(true);
            return live;
        }
        // The screen is gone or on its way out, so its entry is dropped and a new one is built
        // below.
        cache_.erase(it);
    }
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    if (!prefab || !prefab->instantiate) {
        engine::Log::Error("未找到UI预制体: " + std::string(path));
        return nullptr;
    }
    engine::GameObject* screen = prefab->instantiate(parent);
    if (!screen) {
        engine::Log::Error("未找到UI预制体: " + std::string(path));
        return nullptr;
    }
    if (parent && screen->parent() != parent) screen->SetParent(parent, false);
    if (auto* rt = screen->GetComponent<engine::RectTransform>()) rt->anchoredPosition = {0, 0};
    cache_[std::string(path)] = screen;
    screen->SetActive(true);
    return screen;
}

void ScreenCache::Clear() {
    for (auto& [path, ref] : cache_)
        if (engine::GameObject* o = ref.get()) engine::Destroy(o);
    cache_.clear();
}

engine::GameObject* ScreenCache::Cached(std::string_view path) const {
    auto it = cache_.find(path);
    return it == cache_.end() ? nullptr : it->second.get();
}
