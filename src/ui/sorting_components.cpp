#include "ui/sorting_components.hpp"

#include <cmath>

#include "engine/render/world.hpp"

void RendererSortingOrder::LateUpdate() {
    if (!sortRoot || !meshRenderer) return;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const float y = sortRoot->position().y;
    meshRenderer->sortingOrder = baseOrder - static_cast<int>(std::nearbyint(y * scale));
}

void RendererSortingLookAt::LateUpdate() {
    if (!spriteRenderer || !meshRenderer) return;
    meshRenderer->sortingOrder = spriteRenderer->sortingOrder;
}
