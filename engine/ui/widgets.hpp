#pragma once
// Interactive widgets: buttons, toggles, sliders, scroll views and text input.
#include <string>

#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

// Something the player can press. Tints its target graphic by state.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
    Color normalColor = Color::White();
    Color pressedColor{200, 200, 200};
    Color disabledColor{200, 200, 200, 128};
    // Optional looks swapped in by state (sprite images only).
    SpritePtr pressedSprite, disabledSprite;

    // Interactable here and in every group above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

  protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    bool pressed_ = false;
    bool hovered_ = false;
    SpritePtr normalSprite_;
    bool spriteRemembered_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // What a click does, for automation: runs onClick when interactable.
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool isOn = false;
    Ref<GameObject> graphic;  // shown while on
    Ref<ToggleGroup> group;
    UIEvent<bool> onValueChanged;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    void Apply(bool on, bool notify);
};

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
};

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  public:
    enum class Direction { LeftToRight, BottomToTop };
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

  protected:
    void OnEnable() override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(const PointerEventData& e);
    float value_ = 0;
};

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // defaults to this object's rectangle
    bool horizontal = false, vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 60.0f;  // canvas units per wheel step
    Vec2 velocity;
    UIEvent<Vec2> onValueChanged;

    // 0..1 on each axis; vertical 1 is the top, horizontal 0 the left.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 n);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() { velocity = {0, 0}; }
    bool IsDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

  protected:
    void LateUpdate() override;

  private:
    RectTransform* View() const;
    // How far the content is out of bounds (canvas units) at its current position.
    Vec2 BoundsOffset() const;
    void SetContentPosition(Vec2 pos);
    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_, prevPosition_;
};

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
    std::string text;
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // code points; 0 = no limit
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    void SetText(std::string_view t);
    void SetTextWithoutNotify(std::string_view t);
    void ActivateInputField();
    void DeactivateInputField();
    // Inserts typed text at the caret as if it came from the keyboard (filters apply).
    void Type(std::string_view typed);

    // Caret, in code points from the start of the text.
    std::size_t caretPosition() const;
    void SetCaretPosition(std::size_t codePoints);
    void MoveCaret(int codePoints);
    void MoveCaretToStart();
    void MoveCaretToEnd();
    // Removes the character before / after the caret.
    void Backspace();
    void DeleteForward();
    // Places the caret at the character boundary nearest a screen point (pixels, y down).
    void PlaceCaretAt(Vec2 screenPoint);
    bool caretVisible() const;
    // The label's current string: text with the composition and caret drawn in at the caret.
    const std::string& displayedText() const { return shown_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    std::string Filter(std::string_view typed) const;
    void Refresh();
    // Keeps the caret on a code point boundary inside the text (text is public and may change).
    std::size_t Caret() const;
    std::size_t caret_ = std::string::npos;  // byte offset; npos = end of text
    bool focused_ = false;
    float blink_ = 0;
    std::string shown_;
};

}  // namespace engine
