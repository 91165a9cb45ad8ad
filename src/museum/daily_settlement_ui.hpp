#pragma once
// The end-of-day screen: win or lose banner, the day that ended in digit pictures, San, seal and
// coins with their coloured changes. It covers the whole screen and takes every press until the
// museum reloads.
#include <array>

#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "ui/open_ui.hpp"

class DailySettlementUI : public engine::Component, public IDailySettlementScreen {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/DailySettlementUI";
    static constexpr int BG_INDEX_WIN = 0;
    static constexpr int BG_INDEX_LOSE = 1;

    engine::Ref<engine::Image> topTextBg, topBg, sanBg, sealBg, coinBg;
    engine::Ref<engine::Text> statusText, dayTextWin, dayTextLose, sanText, sealText, coinText;
    engine::Ref<engine::CanvasGroup> group;

    void Init(SettleType settleType, int survivalDays, int sanValue, int sanAdd, float sealValue,
              float sealAdd, float coinValue, float coinAdd) override;

    static void RegisterPrefab();
    static engine::GameObject* Build(engine::GameObject* parent);

  private:
    engine::Routine FadeIn();
};
