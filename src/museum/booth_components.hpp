#pragma once
// The display cases of the museum scene and their markers, lights and locks. A case shows what
// the museum record holds for its id; every rule lives in the booth rules of the model.
#include <array>
#include <string>
#include <vector>

#include "core/model/config_enums.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/object.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/clickable.hpp"

class BoothItem;
class BoothWorldItemUI;

// Keeps a UI element over a world point, hidden while the point is off screen.
class WorldAnchorUI : public engine::Component {
  public:
    engine::Vec2 worldPoint;
    engine::Vec2 screenOffset;  // canvas units
    // A child (centred on the point) slid sideways as far as needed to stay on the screen.
    engine::Ref<engine::GameObject> keepOnScreen;
    static constexpr float kScreenMargin = 12;  // canvas units
  protected:
    void LateUpdate() override;
};

class BoothInstance : public engine::Component, public IClickable {
  public:
    BoothType boothType = BoothType::地面展柜;
    int boothAreaListIndex = 0;
    int id = 0;
    engine::Ref<engine::SpriteRenderer> lampshadeSR, lightSR, iconSpriteRenderer, baseSR;
    engine::Ref<engine::GameObject> lightObject, pollutedHint, iconObject, baseObject;
    engine::SpritePtr spriteNone;
    engine::Ref<BoothWorldItemUI> boothWorldItemUI;
    bool isLock = false;

    bool IsLock() const { return isLock; }
    bool IsEmpty() const { return code_ == -1; }
    int Code() const { return code_; }
    // −1 empties the case (the record is the museum's; it is not touched here).
    void SetCode(int code);
    // The exhibit the museum record holds for this case; nullptr when empty.
    BoothItem* boothItem() const;
    // Shows the record's exhibit: lamp and cone by quality, or the dark lamp and the polluted
    // hint; nullptr switches the light off.
    void SetBoothItem(const BoothItem* item);
    void SetShown(bool shown);

    void OnClick() override;

  private:
    int code_ = -1;
};

class BoothWorldItemUI : public engine::Component {
  public:
    int id = 0;
    engine::Ref<engine::GameObject> noneHint, haveHint;
    engine::Ref<engine::Button> addBtn, desBtn, unloadBtn, sellBtn;
    engine::Ref<engine::Text> coinText;
    engine::Ref<BoothInstance> boothInstance;

    void ShowNone(bool shown);
    void ShowHave(bool shown, float price = 0);
    void Wire();

  private:
    bool wired_ = false;
};

class BoothLockArea : public engine::Component, public IClickable {
  public:
    int boothAreaListIndex = 0;
    void OnClick() override;
};

// Marks the hall's decoration; it has no state.
class DecorateInstance : public engine::Component {};

class BoothLightControl : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> floorBoothLights, leftWallBoothLights, rightWallBoothLights;
    engine::Ref<engine::Light2D> globalLight;
    static constexpr engine::Color kNormal{255, 255, 255, 255};
    static constexpr engine::Color kDim{85, 53, 53, 255};

    void OpenLightByBoothType(BoothType type);
    void RestoreLight();

  protected:
    void Awake() override;
};
