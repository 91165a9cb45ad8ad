#pragma once
// The placement panel under the museum screen: a horizontal list with one entry per unit of
// every item that fits the selected case's kind (backpack first, then warehouse, by quality),
// a details box above it, and entries that are placed by their button or by a long-press drag
// onto a case.
#include <memory>
#include <vector>

#include "core/model/config_enums.hpp"
#include "core/singleton_component.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/widgets.hpp"
#include "items/model/inventory.hpp"

class BoothInstance;
class BoothPlaceUI;

// The museum screen's part that opens and closes the panel (the hub screen builds on it).
class MuseumUIManager : public SingletonComponent<MuseumUIManager> {
  public:
    engine::Ref<engine::GameObject> bottomBar;
    engine::Ref<BoothPlaceUI> boothPlaceUI;

    BoothPlaceUI* OpenBoothPlaceUI(BoothType boothType);
    void CloseBoothPlaceUI();
    bool GetBoothPlaceUIActiveSelf() const;

  private:
    bool tasksCovered_ = false;  // the panel hid the task drawer
};

class BoothItemUI : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerExitHandler,
                    public engine::IPointerClickHandler,
                    public engine::IInitializePotentialDragHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
  public:
    float dragDelayTime = 0.3f;
    engine::Ref<engine::GameObject> pollutionMarker, Selected, shownElsewhere;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Image> iconImage, lightImage;
    engine::Ref<engine::Button> ExhibitBtn;
    engine::Ref<engine::Text> nameText, incomeText;
    InventoryItemPtr inventoryItem;
    Inventory* inventory = nullptr;
    int index = 0;
    engine::Ref<BoothPlaceUI> panel;

    int Code() const { return code_; }
    void SetCode(int code);
    // Shows one unit (the entry is reused from the pool: every field is set again).
    void Show(BoothPlaceUI* owner, const InventoryItemPtr& item, Inventory* from, int at, bool elsewhere);
    // The entry template's objects, once; the panel's list takes entries from the pool.
    static engine::GameObject* Build(engine::GameObject* parent);
    bool IsDragging() const { return isDraggingItem_; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void ClearPress();
    void DropAt(engine::Vec2 screen);
    int code_ = 0;
    float pressTime_ = -1;
    engine::Vec2 pointer_;
    bool canDragItem_ = false;
    bool isDraggingItem_ = false;
    bool passedToScroll_ = false;
    engine::Ref<engine::GameObject> dragImage_;
};

class BoothPlaceUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/BoothPlaceUI";
    static constexpr const char* kEntryPrefabPath = "Prefabs/BoothItemUI";
    std::shared_ptr<const engine::Prefab> boothPlaceItemForCopy;  // the list entry template
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> itemParent, emptyHint, dragLayer;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::RectTransform> bgRectTransform;
    // The details box: name, quality, income, seal value; its sell button sells a case's exhibit.
    engine::Ref<engine::GameObject> uIInventoryTextBox;
    engine::Ref<engine::Text> textBoxTitle, textBoxBody;
    engine::Ref<engine::Button> textBoxSellBtn;
    BoothType curBoothType = BoothType::NONE;
    int SelectBoothAreaListIndex = 0;
    engine::Ref<BoothItemUI> selectBoothItemUI;

    int SelectIndex() const { return selectIndex_; }
    void SetSelectIndex(int index);
    const std::vector<engine::Ref<BoothItemUI>>& Entries() const { return entries_; }

    void InitCanSelectItem(BoothType boothType);
    void UpdateSelectIndex();
    // Badges the entries whose kind another case shows already, for the case now picked.
    void MarkShownElsewhere();
    void RefreshBoothUI(BoothType boothType);
    void RefreshBoothUI();
    void RecycleAllItems();
    void ScrollToStart();
    void AlignTextBox();
    void Close();
    // Shows an exhibit or a unit in the details box; sellFrom names the case it stands on.
    void ShowDetails(const ItemBase& item, BoothInstance* sellFrom);
    void HideDetails();

    static void RegisterPrefab();
    static engine::GameObject* Build(engine::GameObject* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnInventoryUpdate();
    engine::Routine RestoreScroll(float position);
    std::vector<engine::Ref<BoothItemUI>> entries_;
    int selectIndex_ = 0;
    bool subscribed_ = false;
    engine::Ref<BoothInstance> sellFrom_;
};
