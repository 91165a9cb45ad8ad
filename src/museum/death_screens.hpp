#pragma once
// The screens that end a curator's time: the death screen (back to the museum, where the
// successor waits) and the game-over screen (back to the start).
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/open_ui.hpp"

class UIFadeController;

class PlayerDeathUI : public engine::Component, public IPlayerDeathScreen {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/PlayerDeathUI";
    engine::Ref<engine::Text> mainText, daysText;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<UIFadeController> fade;
    void Init(int survivalDays, int officeIndex, bool isResurrection) override;
    static engine::GameObject* Build(engine::GameObject* parent);
};

class GameOverUI : public engine::Component, public IGameOverScreen {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/GameOverUI";
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<UIFadeController> fade;
    void Init(int totalSurvivalDays, int officeIndex) override;
    static engine::GameObject* Build(engine::GameObject* parent);
};

namespace death_screens {
// Registers both screens' templates (once).
void RegisterPrefabs();
}  // namespace death_screens
