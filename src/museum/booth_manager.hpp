#pragma once
// The booth manager of the museum scene: registers the cases, shows them from the museum
// record, selects, places, swaps, takes down and sells through the booth rules, and unlocks
// areas. It redraws on a new day; ageing is the record's own day change.
#include <array>
#include <vector>

#include "core/singleton_component.hpp"
#include "museum/booth_components.hpp"

class Inventory;
class InventoryItem;
class MuseumInfo;

class BoothManager : public SingletonComponent<BoothManager> {
  public:
    std::vector<engine::Ref<BoothInstance>> allBooths;
    std::vector<engine::Ref<BoothWorldItemUI>> allBoothWorldItemUIs;
    engine::Ref<BoothLightControl> boothLightControl;
    std::array<engine::Ref<engine::GameObject>, 4> lockObjects;
    // The price labels over the locks, shown and hidden with them.
    std::array<engine::Ref<engine::GameObject>, 4> lockLabels;

    int CurSelectId() const { return curSelectId_; }
    void SetCurSelectId(int id);

    void InitDic();
    void InitBoothInfo();
    void UnlockBoothArea(int areaIndex = 0);
    // The confirmation "花费N解锁该区域？" and, on "确定", the unlock and the save.
    void AskUnlock(int areaIndex);
    void UpdateCurrentSelectBooth(int lastSelectBoothId);
    void OpenBoothSelectView(BoothType boothType, BoothInstance* boothInstance);
    void OpenUIInventoryTextBox(BoothInstance* boothInstance);
    void CloseBoothSelectView();
    void CloseAllNoneHint();
    // Hides every case's exhibit menu (the "HaveHint"), as while a unit is dragged over the hall.
    void HideExhibitMenus();
    void SwapBoothItems(BoothInstance* boothInstance, const InventoryItem& fromItem,
                        Inventory& fromInventory);
    void SwapBoothItems(int targetBoothInstanceId, const InventoryItem& fromItem, Inventory& fromInventory);
    void UnloadBoothItems(BoothInstance* boothInstance);
    void SellBoothItem(BoothInstance* boothInstance, float sellPrice);
    // Asks to sell the case's exhibit at its price.
    void AskSell(BoothInstance* boothInstance);
    bool SameItemAlreadyDisplayed(int placeCode, BoothInstance* target) const;
    void OnNewDay();

    BoothInstance* Find(int id) const;

  protected:
    void OnSingletonAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void ShowCase(BoothInstance& b, MuseumInfo* museum);
    int curSelectId_ = -1;
    bool subscribed_ = false;
};
