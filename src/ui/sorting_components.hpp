#pragma once
// Draw order for figures that mix sprites and meshes: lower objects draw in front, and a mesh
// can follow the order of a sprite.
#include "engine/runtime/object.hpp"

namespace engine {
class WorldDrawable;
}

class RendererSortingOrder : public engine::Component {
  public:
    engine::Ref<engine::GameObject> sortRoot;
    int baseOrder = 0;
    float scale = 100;
    engine::Ref<engine::WorldDrawable> meshRenderer;

  protected:
    void LateUpdate() override;
};

class RendererSortingLookAt : public engine::Component {
  public:
    engine::Ref<engine::WorldDrawable> spriteRenderer;
    engine::Ref<engine::WorldDrawable> meshRenderer;

  protected:
    void LateUpdate() override;
};
