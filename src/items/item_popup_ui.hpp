#pragma once
// The confirmation list popup of selling ("出售确认") and filling up ("补齐确认"): one cell per
// kind with its price (twice the catalogue price when filling up), count, name and picture, the
// coin total and two buttons.
#include <functional>
#include <map>
#include <string>

#include "engine/ui/widgets.hpp"
#include "ui/open_ui.hpp"

class PopupUIItemUI : public engine::Component {
  public:
    engine::Ref<engine::Text> coinText, quantityText, nameText;
    engine::Ref<engine::Image> iconImage;
};

class ItemPopupUI : public engine::Component, public IItemPopup {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/ItemPopupUI";
    static constexpr const char* kFillNote = "缺少的物品按两倍价格购入";

    engine::Ref<engine::Button> leftButton, rightButton, closeBtn;
    engine::Ref<engine::Text> leftText, rightText, coinText, titleText;
    engine::Ref<engine::GameObject> extraLine;  // shown for filling up only
    engine::Ref<engine::GameObject> itemContent;
    float rightCoin = 0;

    void Show(const std::map<int, int>& itemDic, const std::string& leftText, std::function<void()> onLeft,
              const std::string& rightText, std::function<void(float)> onRight, float coin) override;
    void SellInit() override;
    void FillInit() override;
    void Close() override;

    static engine::GameObject* Build(engine::GameObject* parent);
    static void RegisterPrefab();

  protected:
    void OnDisable() override;

  private:
    void Clear();
    std::function<void()> onLeftClick;
    std::function<void(float)> onRightClick;
    bool closing_ = false;
    float priceFactor_ = 1;  // a fill pays twice the catalogue price
};
