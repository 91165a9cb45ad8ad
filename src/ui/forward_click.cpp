/*
 * Hands a click on this object to what lies under the pointer, walking the raycast hits in order
 * and stopping at the first other object with an active click handler.
 */
#include "ui/forward_click.hpp"

#include <vector>

void ForwardClick::OnPointerClick(engine::PointerEventData& e) {
    for (const engine::RaycastResult& hit : engine::EventSystem::RaycastAll(e.position)) {
        engine::GameObject* o = hit.gameObject;
        if (!o || o == gameObject()) continue;
        // The hit object itself must carry the handler; its parents do not count.
        std::vector<engine::IPointerClickHandler*> handlers;
        // Handlers are collected before one is called, since a click may change the object's
        // components.
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            engine::Component* c = o->GetComponentAt(i);
            if (c->IsDestroying() || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<engine::IPointerClickHandler*>(c)) handlers.push_back(h);
        }
        if (handlers.empty()) continue;
        for (auto* h : handlers) h->OnPointerClick(e);
        return;
    }
}
