#pragma once
// The prop slots on screen: the inventory screen's prop bar (drag props in and out, tap to read
// one) and the ruins bar (tap an active prop to use it), and the scene's prop-use service.
#include <vector>

#include "core/model/player_props.hpp"
#include "core/singleton_component.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/widgets.hpp"
#include "items/inventory_views.hpp"

// The scene's way to the prop rules for the current curator.
class ScenePropUseManager : public SingletonComponent<ScenePropUseManager> {
  public:
    // False without a curator, otherwise as the rules decide.
    static bool UseProp(int propCode, int slotIndex);
    static bool TriggerPassiveProp(PropType type);
};

// One slot of the inventory screen's prop bar.
class PropSlotUI : public engine::Component,
                   public ItemSlot,
                   public engine::IPointerClickHandler,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
  public:
    static constexpr float kDoubleClickSeconds = 0.5f;
    static constexpr float kBlockerDelay = 0.3f;

    int index = 0;
    int code = -1;
    const ItemDetails* itemDetails = nullptr;
    engine::Ref<engine::GameObject> lockMarker;
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::Image> dragPreprocessingImage;
    float lastClickTime = -100.0f;

    InventoryUI* GetInventoryUI() const override { return nullptr; }
    ItemSlotType GetItemSlotType() const override { return ItemSlotType::道具; }
    int Index() const override { return index; }
    bool IsLocked() const;
    void Show(int slotCode, bool locked);
    void SetPreview(bool show, engine::Color color = {});

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
};

// The inventory screen's prop bar.
class PropUIManager : public engine::Component {
  public:
    std::vector<engine::Ref<PropSlotUI>> propSlotUIs;

    void UpdatePropUI(const PlayerProps& playerProps);
    PropSlotUI* GetPropSlotUI(int index) const;
    void SetAllDragPreprocessingImageActive(bool active);
    // Slot objects to make: one per capacity any curator level reaches.
    static int MaxSlots();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnUpdatePlayerProps(PlayerProps& props) { UpdatePropUI(props); }
};

// One slot of the ruins bar.
class GamePropSlot : public engine::Component {
  public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> picture;
    int code = -1;
    int slotIndex = -1;

    void Init(int propCode, int index);
    void ClickBtnEvent(int propCode, int index);
};

// The ruins bar: one slot object per slot index, shown while the slot holds a prop.
class GamePropUI : public engine::Component {
  public:
    std::vector<engine::Ref<GamePropSlot>> slots;
    void UpdatePropUI(const PlayerProps& playerProps);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnUpdatePlayerProps(PlayerProps& props) { UpdatePropUI(props); }
};
