#pragma once
// The views of one grid panel: the cell views, the item views laid over them, the discard area
// and the panel itself with its title, searching status, locks and magnifier.
#include <functional>
#include <string>
#include <vector>

#include "core/model/config_enums.hpp"
#include "engine/runtime/object.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "items/model/inventory.hpp"
#include "items/model/item_enums.hpp"

class InventoryUI;
class InventoryUIManager;

// What a pointer can be over during a drag: a grid cell or a prop-bar slot.
class ItemSlot {
  public:
    virtual ~ItemSlot() = default;
    virtual InventoryUI* GetInventoryUI() const = 0;
    virtual ItemSlotType GetItemSlotType() const = 0;
    virtual int Index() const { return -1; }
};

// One cell of a grid panel. It draws nothing (the panel draws all its cells at once).
class InventorySlotUI : public engine::Component, public ItemSlot {
  public:
    const InventorySlot* inventorySlot = nullptr;
    engine::Ref<InventoryUI> inventoryUI;
    GridCell Position;

    InventoryUI* GetInventoryUI() const override { return inventoryUI.get(); }
    ItemSlotType GetItemSlotType() const override { return ItemSlotType::库存; }
};

// Marks the area a dragged item is thrown away on.
class DiscardItemUI : public engine::Component {};

// One item view over a grid: its picture, name, count and marks. 66 panel units per cell.
class ItemUI : public engine::Component,
               public engine::IPointerClickHandler,
               public engine::IBeginDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler {
  public:
    static constexpr float kCellUnits = 66.0f;
    static constexpr float BlockerDelay = 0.3f;
    static constexpr float kDoubleTapSeconds = 0.5f;

    engine::Ref<InventoryUI> inventoryUI;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::GameObject> sellMarker;  // unselected mark, in sell mode
    engine::Ref<engine::GameObject> sellSelect;  // selected for sale
    engine::Ref<engine::GameObject> pollutedMark;
    engine::Ref<engine::GameObject> taskMark;
    engine::Ref<engine::Image> iconImage;  // the picture
    engine::Ref<engine::Image> bgImage;
    float lastClickTime = -100.0f;
    bool rotatedPicture = false;  // picture currently turned a quarter
    std::function<void(ItemUI*)> OnSingleClick;
    std::function<void(ItemUI*)> OnDoubleClick;

    // Remembered when a drag starts.
    engine::Ref<engine::GameObject> dragParent;
    std::size_t dragSiblingIndex = 0;
    engine::Vec2 dragAnchoredPosition;
    engine::Vec2 dragAnchorMin, dragAnchorMax, dragPivot;
    bool dragRotation = false;
    bool dragging = false;

    int Code() const { return _code; }
    void SetCode(int code);
    const InventoryItemPtr& InventoryItem() const { return _inventoryItem; }
    void SetInventoryItem(InventoryItemPtr item);
    const ItemDetails* Details() const;

    // Picture of the kind, upright or turned a quarter.
    void SetPictureRotated(bool rotated);
    void ShowQuantity(bool show);
    void ShowName(bool show);
    void SetSellMode(bool sellMode, bool selected);
    void ShowTaskMark(bool show);
    // Background, name and (stackable) count: hidden while dragged, back afterwards.
    void ShowDecorations(bool show);
    // Whether the view takes the pointer.
    void SetRaycast(bool on);

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

  private:
    int _code = 0;
    InventoryItemPtr _inventoryItem;
};

// One grid panel: "PlayerInventory" (the backpack) or "BoxInventory" (warehouse or container).
class InventoryUI : public engine::Component {
  public:
    // Panel units: a cell, the gap between cells and the inset around them.
    static constexpr float kSpacing = 2.0f;
    static constexpr float kInset = 4.0f;
    static constexpr float kTitleHeight = 48.0f;  // canvas units
    // Canvas units per panel unit: the panels are drawn larger than their 66-unit cells so that
    // a cell is big enough for a finger on a portrait phone.
    static constexpr float kPanelScale = 1.44f;

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> searchingTextAnim;
    engine::Ref<engine::GameObject> searchingTextBg;
    engine::Ref<engine::Image> BGImage;
    engine::Ref<engine::Image> magnifyingGlass;
    engine::Ref<engine::GameObject> cellsLayer;  // the cell views (and the drawn grid)
    engine::Ref<engine::GameObject> itemsLayer;
    engine::Ref<engine::Image> dragPreprocessingImage;  // this panel's drop preview
    engine::Ref<engine::GameObject> locksLayer;
    std::vector<engine::Ref<engine::GameObject>> locks;  // lock rows from the fourth row on
    engine::Ref<engine::Button> oneClickPickupBtn;
    bool inSearching = false;
    // Rows the panel leaves room for (a backpack shows the rows it can still unlock).
    int shownRows = 0;

    Inventory* GetInventory() const { return _inventory; }
    // Shows the grid; for a backpack the locks of rows 4 ... h are hidden.
    void SetInventory(Inventory* inventory);
    bool IsPlayerPanel() const;
    bool IsContainer() const;
    void SetSearchingStatus(bool searching);
    void SetOneClickPickupBtnStatus(bool show);
    void OneClickPickup();

    // Position of a cell's top-left corner in panel units, from the grid's top-left.
    static engine::Vec2 GetGridCellPosition(int x, int y);
    static float CellCanvasSize() { return ItemUI::kCellUnits * kPanelScale; }
    static float StepCanvas() { return (ItemUI::kCellUnits + kSpacing) * kPanelScale; }
    // Canvas rectangle of the grid's cells (with the inset), as of the last layout.
    engine::RectF GridRect() const;
    // The cell under a canvas point, or (-1, -1) outside the grid.
    GridCell CellAt(engine::Vec2 canvasPoint) const;
    // Canvas point is over this panel's cells.
    bool ContainsCanvasPoint(engine::Vec2 canvasPoint) const;
    // Sizes the panel for its grid (w x shown rows).
    void LayoutForGrid();

  private:
    Inventory* _inventory = nullptr;
};

// Screen pixels (y down) to canvas units (y up) of the canvas above o.
engine::Vec2 ScreenToCanvas(const engine::GameObject* o, engine::Vec2 screen);
