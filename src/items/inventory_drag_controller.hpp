#pragma once
// Drag and drop on the inventory screen: where a dragged item or prop would land, the red or
// green footprint preview, and every kind of drop (move, swap, turn, stack, discard, prop slots).
#include <array>
#include <string>

#include "core/singleton_component.hpp"
#include "engine/base/types.hpp"
#include "items/inventory_views.hpp"

class PropSlotUI;

class InventoryDragController : public SingletonComponent<InventoryDragController> {
  public:
    struct DragContext {
        InventoryUI* fromUI = nullptr;
        InventoryUI* toUI = nullptr;
        int width = 0;
        int height = 0;
        std::string uniqueID;  // empty for a prop from the prop bar
        int itemCode = 0;
        bool canRotate = true;
        bool isOverlay = false;
        bool onlyAllowPropType = false;
    };
    struct DropCheckResult {
        GridCell gridPos{-1, -1};
        bool useRotated = false;
        TranslationResult result = TranslationResult::ExceedBoundary;
        InventoryItemPtr overlayItem;
    };
    // Corners of the dragged view in canvas units: bottom-left, top-left, top-right, bottom-right.
    using Corners = std::array<engine::Vec2, 4>;

    static constexpr engine::Color kAccept{0, 255, 0, 102};
    static constexpr engine::Color kRefuse{255, 0, 0, 102};

    engine::Ref<engine::Image> dragPreprocessingImage;  // the preview in use
    engine::Ref<engine::GameObject> discardArea;

    DropCheckResult EvaluateItem(const DragContext& ctx, const Corners& corners,
                                 OccupiedMap& occupiedMap) const;
    static GridCell GetGridXYFromWorldPosition(engine::Vec2 canvasPoint, const Inventory* inventory,
                                               const InventoryUI* ui);

    // A grid item over / released on a grid.
    void HandleOnDrop(InventoryUI* fromUI, InventoryUI* toUI, ItemUI* view);
    void HandleDropEnd(InventoryUI* fromUI, InventoryUI* toUI, ItemUI* view);
    // A grid item over / released on a prop slot.
    void HandleOnItemDropToPropSlot(PropSlotUI* slot, ItemUI* view);
    void HandleOnItemDropEndToPropSlot(PropSlotUI* slot, ItemUI* view);
    // A prop from the prop bar over / released on a grid.
    void HandleOnDropProp(InventoryUI* toUI, PropSlotUI* slot);
    void HandleOnDropEndProp(InventoryUI* fromUI, InventoryUI* toUI, PropSlotUI* slot);
    void SetDragPreprocessingImageActive(bool active);

    // The item view being dragged (none when idle).
    ItemUI* DraggedView() const { return dragged_.get(); }
    PropSlotUI* DraggedSlot() const { return draggedSlot_.get(); }

    // ---- called by the views ----
    void BeginItemDrag(ItemUI* view, engine::Vec2 screen);
    void ItemDrag(ItemUI* view, engine::Vec2 screen);
    void EndItemDrag(ItemUI* view, engine::Vec2 screen);
    void BeginPropDrag(PropSlotUI* slot, engine::Vec2 screen);
    void PropDrag(PropSlotUI* slot, engine::Vec2 screen);
    void EndPropDrag(PropSlotUI* slot, engine::Vec2 screen);
    // Ends a running drag, putting everything back (an inventory update arrived meanwhile).
    void CancelDrag();
    // The view goes back where the drag took it from.
    static void ReturnView(ItemUI* view);

  protected:
    void OnSingletonAwake() override;

  private:
    // What lies under a canvas point: a grid panel, a prop slot, the discard area.
    InventoryUI* PanelAt(engine::Vec2 canvasPoint) const;
    PropSlotUI* PropSlotAt(engine::Vec2 canvasPoint) const;
    bool OverDiscard(engine::Vec2 canvasPoint) const;
    Corners ViewCorners(const ItemUI* view) const;
    void ShowPreview(InventoryUI* ui, GridCell cell, float w, float h, engine::Color color);
    void HideAllPropPreviews();
    void FollowPointer(engine::GameObject* o, engine::Vec2 screen);

    engine::Ref<ItemUI> dragged_;
    engine::Ref<PropSlotUI> draggedSlot_;
    engine::Ref<engine::GameObject> propDragImage_;
    bool overDiscard_ = false;
};
