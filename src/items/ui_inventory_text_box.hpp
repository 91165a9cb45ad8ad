#pragma once
// The item details panel: name, description, picture, price, income, seal value, score and
// affixes of one item, with its identify and sell buttons. Opens next to an item on the
// inventory screen, a prop in the prop bar, or an exhibit in a display case.
#include <functional>
#include <vector>

#include "engine/runtime/routine.hpp"
#include "engine/ui/widgets.hpp"
#include "items/inventory_ui_manager.hpp"
#include "items/model/item.hpp"

class BoothInstance;

// One affix row of the panel.
class ItemPropertyAffixUI : public engine::Component {
  public:
    static constexpr const char* COLOR_POLLUTED = "#747474";
    static constexpr const char* COLOR_NORMAL = "#66E550";
    static constexpr const char* Text_COLOR_NORMAL = "#F1A9A9";

    engine::Ref<engine::Text> typeText;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Image> icon;

    void UpdateText(const AffixData& affixData, bool isPolluted);
};

class UIInventoryTextBox : public engine::Component {
  public:
    static constexpr const char* COLOR_POLLUTED = "#747474";
    static constexpr const char* COLOR_NORMAL = "#66E550";
    static constexpr float kIdentifyRowSeconds = 0.35f;
    static constexpr float kWidth = 620.0f;

    engine::Ref<engine::GameObject> main;
    engine::Ref<engine::Button> blocker;
    engine::Ref<engine::Text> nameText, qualityText, descriptionText, priceText, interestText;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Button> cellBtn;          // sell
    engine::Ref<engine::Button> authenticateBtn;  // identify
    engine::Ref<engine::GameObject> pollutedMark;
    engine::Ref<engine::GameObject> scoreBlock, polluteScoreBlock;
    engine::Ref<engine::Text> scoreValue, polluteScoreValue;
    engine::Ref<engine::GameObject> sealBlock;
    engine::Ref<engine::Text> sealValueText, sealValue;
    engine::Ref<engine::GameObject> pendingMark;
    engine::Ref<engine::Text> exhibitDaysText;  // debug builds only
    std::vector<engine::Ref<ItemPropertyAffixUI>> itemPropertyAffixUIs;

    const ItemDetails* itemDetails = nullptr;
    Inventory* inventory = nullptr;
    BoothInstance* boothInstance = nullptr;
    InventoryManagerFrom inventoryManagerFrom = InventoryManagerFrom::None;
    // The shown instance (a grid record or an exhibit); none for a prop from the prop bar.
    std::shared_ptr<ItemBase> itemBase;
    InventoryItemPtr inventoryItem;  // set when the instance is a grid record

    // How a display case sells its exhibit once the sale is confirmed (set by the museum).
    static std::function<void(BoothInstance*, float price)>& SellBoothItem();

    // An item on the inventory screen.
    void Init(const ItemDetails& details, const InventoryItemPtr& item, Inventory* grid,
              InventoryManagerFrom from);
    void Init(const ItemDetails& details, InventoryManagerFrom from, const InventoryItemPtr& item,
              Inventory* grid);
    // An exhibit in a display case (context 博物馆).
    void Init(const ItemDetails& details, BoothInstance* booth, std::shared_ptr<ItemBase> exhibit);
    // A prop in the prop bar: the kind only.
    void InitProp(const ItemDetails& details);

    void UpdateProperty();
    void UpdatePropProperty();
    void UpdateArtifactProperty();
    static std::string BuildScoreSpriteText(int score);
    static std::string BuildUnknownScoreText(int count);
    void PlayIdentifyEffect();
    bool IsEffectRunning() const { return effect_.IsRunning(); }
    void RefreshLayout();

    // Shows the panel with its body centred at a canvas point (canvas units, y up).
    void ShowAt(engine::Vec2 centre);
    void Hide();
    bool IsShown() const;
    engine::Vec2 HalfSize() const;
    // The canvas rectangle the panel must stay inside (canvas units).
    engine::RectF ScreenRect() const;
    // The blocker stays off until the delay passes (a tap that opened the panel must not close it).
    void DisableBlockerFor(float seconds);
    void CancelBlockerDelay();

    void OnIdentify();
    void OnSell();

    // Builds the panel under parent (hidden); the museum's booth screen makes its own this way.
    static UIInventoryTextBox* Create(engine::GameObject* parent);

  protected:
    void OnDisable() override;

  private:
    engine::Routine IdentifyEffect();
    engine::Routine BlockerDelay(float seconds);
    void SellNow();
    void PlaceButtons();
    void SetSealColour(bool polluted);
    engine::RoutineHandle effect_;
    engine::RoutineHandle blockerRoutine_;
};
