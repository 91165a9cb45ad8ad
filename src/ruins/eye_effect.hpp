#pragma once
// An eye that opens in the dark beside a wall, looks about and closes again, then goes.
#include "engine/render/world.hpp"

class EyeEffect : public engine::WorldDrawable {
  public:
    static constexpr float kLength = 1.8f;
    float time = 0;
    engine::Vec2 lookAt{0, 0};
    static EyeEffect* Spawn(engine::GameObject* parent, engine::Vec2 world);
    void DrawWorld(engine::WorldDrawContext& ctx) override;

  protected:
    void Update() override;
};
