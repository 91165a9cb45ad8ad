#pragma once
// The inventory screen: the backpack panel beside a second panel (the warehouse or a container),
// the prop bar, the details panel, batch selling and the searching reveal of a container.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/singleton_component.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/ui/widgets.hpp"
#include "items/inventory_views.hpp"

class UIInventoryTextBox;
class PropUIManager;

enum class InventoryManagerFrom : int { 博物馆 = 0, 世界地图 = 1, 游戏 = 2, None = 3 };
enum class InventoryHandleState : int { None = 0, 出售 = 1 };

// The batch-sell panel of the museum's screen.
class BatchSellUI : public engine::Component {
  public:
    engine::Ref<engine::Button> sellBtn;
    engine::Ref<engine::Text> totalPricesText;
    engine::Ref<engine::Button> quickSelectBtn;
    engine::Ref<engine::Button> cancelBtn;

    void UpdateTotalPricesText(float value);
    void SellBtnEvent();
};

class InventoryUIManager : public SingletonComponent<InventoryUIManager> {
  public:
    // Where the backpack panel's top edge sits: beside a second panel, or alone.
    static constexpr engine::Vec2 kBackpackBeside{0, -656};
    static constexpr engine::Vec2 kBackpackAlone{0, -300};

    InventoryManagerFrom inventoryManagerFrom = InventoryManagerFrom::None;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<BatchSellUI> batchSellUI;
    engine::Ref<engine::Button> batchSellBtn;
    engine::Ref<engine::GameObject> mInventory;  // the screen's root
    bool inSearching = false;
    engine::Ref<InventoryUI> playerInventoryUI;
    engine::Ref<InventoryUI> boxInventoryUI;
    engine::Ref<UIInventoryTextBox> uIInventoryTextBox;
    engine::Ref<PropUIManager> propUIManager;
    engine::Ref<engine::GameObject> dragObjectParent;
    std::map<std::string, engine::Ref<ItemUI>> itemUIDictionary;
    std::vector<engine::Ref<ItemUI>> selectSellItems;
    float selectItemTotalPrices = 0;

    // Whether the current sacrifice task asks for this kind (set by the task screens).
    static std::function<bool(int code)>& TaskNeedsItem();
    // Told when the screen opens (true) and closes (false): the scene's own input waits meanwhile.
    static std::function<void(bool shown)>& ScreenShown();

    // ---- opening and building ----
    void OpenBoxInventory(Inventory* box);
    void OpenPlayerInventory();
    // Opens the screen for the museum: the warehouse beside the backpack (hall) or the backpack
    // alone (world map).
    void OpenFromMuseum(bool worldMap);
    void RefreshInventory();
    void BuildInventory(InventoryUI* ui);
    ItemUI* CreateItemUI(const InventoryItemPtr& inventoryItem, InventoryUI* ui);
    ItemUI* CreateItemUIForInventory(const InventoryItemPtr& inventoryItem, const Inventory* inventory,
                                     bool disposeOverlay);
    void DestroyItemUIByUniqueID(const std::string& uniqueID);
    // Back to the pool.
    void RecycleItemUI(ItemUI* view);
    void LoadItemsSequentially(std::vector<InventoryItemPtr> queue, InventoryUI* ui);
    engine::Routine PlayLoadAnimation(InventoryUI* ui, ItemUI* view, InventoryItemPtr item);
    void StopLoadRoutine();
    bool IsRevealRunning() const { return loadRoutine_.IsRunning(); }
    // Reveal time of an item in a panel: loadTime / search multiplier, 0 in the backpack panel.
    static float RevealSeconds(const InventoryUI* ui, const ItemDetails* details);
    void ShowRevealed(ItemUI* view);
    void QuickPlace(ItemUI* item, const InventoryItemPtr& inventoryItem, InventoryUI* fromInventoryUI);
    void OneClickPickup(Inventory* fromInventory);
    void OpenUIInventoryTextBox(int code, ItemUI* view, const InventoryItemPtr& item, Inventory* inventory);
    void OnCloseButtonClick();
    bool IsShown() const;
    // The panel showing a grid, or none.
    InventoryUI* PanelOf(const Inventory* inventory) const;
    // The panel shown beside the backpack (none when the backpack is alone).
    InventoryUI* OtherPanel(const InventoryUI* ui) const;

    InventoryHandleState GetInventoryHandleState() const { return _inventoryHandleState; }
    void SetInventoryHandleState(InventoryHandleState state);

    // ---- selling (the details panel and the batch panel) ----
    void SelectOneItemSell(ItemUI* itemUI);
    void SelectAllItemSell();
    std::map<int, int> SelectSellItemDic() const;
    void SellSelectItems();
    void OnBatchSellButton();
    void OnBatchCancel();
    // Amount a selected view sells for: the price of every unit of a stack.
    static float SellAmount(const ItemUI* view);
    // Total of the selection, recomputed from it.
    float SelectionTotal() const;

    // Panel positions (canvas units of the backpack panel's top edge).
    void PlaceBackpack(engine::Vec2 pos);

  protected:
    void OnSingletonAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnInventoryUpdate();
    void ClearSelection();
    void Show();
    void RestoreHiddenCanvases();
    void RecycleAllViews();
    engine::Routine LoadRoutine(std::vector<InventoryItemPtr> queue, engine::Ref<InventoryUI> ui);
    void OnItemDoubleClick(ItemUI* view);
    void OnItemSingleClick(ItemUI* view);
    engine::GameObject* SpawnItemView();

    InventoryHandleState _inventoryHandleState = InventoryHandleState::None;
    engine::RoutineHandle loadRoutine_;
    engine::Ref<engine::GameObject> itemTemplateHolder_;
    std::vector<engine::Ref<engine::GameObject>> freeViews_;
    bool subscribed_ = false;
    std::vector<engine::Ref<engine::GameObject>> hiddenCanvases_;
};
