#pragma once
// Pulses the opacity of every sprite and figure below an object between minAlpha and baseAlpha.
#include <vector>

#include "engine/runtime/object.hpp"

namespace engine {
class SpriteRenderer;
class FigureAnimation;
}  // namespace engine

class HierarchyFadePulse : public engine::Component {
  public:
    float minAlpha = 0.3f;
    float fadeSpeed = 2;
    bool playOnEnable = true;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
    // Figures stand for the mesh renderers whose material colour carries the alpha.
    std::vector<engine::Ref<engine::FigureAnimation>> materials;
    float time = 0;
    float baseAlpha = 1;
    bool playing = false;

    void Play();
    void Stop();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Apply(float alpha);
};
