#pragma once
// Small helpers for building widget trees in code.
#include <string>

#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

// A child object with a rectangle transform, stretched over its parent by default.
inline GameObject* CreateUiObject(std::string name, GameObject* parent, bool stretch = true) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    auto* rt = o->AddComponent<RectTransform>();
    if (stretch) rt->StretchToParent();
    return o;
}

// A root canvas object in the scene being built (or under parent).
inline Canvas* CreateCanvas(std::string name, int sortingOrder, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

}  // namespace engine::ui
