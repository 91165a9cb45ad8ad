#pragma once
// The player details screen ("Prefabs/PlayerInfoUI"): the curator's ordinal, days, title and
// combat totals, the seal with its exhibit level and daily recovery, and tomorrow's change on a
// gauge that moves there in 0.25 s. Refreshed each time it is shown.
#include <string>

#include "engine/runtime/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

class PlayerInfoUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/PlayerInfoUI";

    engine::Ref<engine::Text> officeIndexText, survivalDaysText, playerLevelDesText, curSealValueText, hpText,
        atkText, atkSpeedText, SanText, sealLevelText, sealRecoverText, sliderSealNetChangeText;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> sliderFill;  // the change bar, coloured by its sign
    engine::Ref<engine::Button> closeBtn;

    void UpdateUI();
    static void UpdateSealNetChangeText(float netChange, engine::Text* target);
    void UpdateSlider(float netChange);
    bool GaugeMoving() const { return moving_; }

    static engine::GameObject* Build(engine::GameObject* parent);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine SmoothSlider(float target);
    // The bar from the gauge's middle to its value.
    void PlaceChangeBar();
    engine::RoutineHandle sliderRoutine_;
    bool moving_ = false;
    bool started_ = false;
};
