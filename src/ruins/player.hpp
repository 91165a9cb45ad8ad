#pragma once
// The curator in the ruins: placement on the entrance or the saved spot, movement by joystick
// or keys, the San display, poison damage, the exit arrow and the death sequence. Also the
// on-screen joystick, the attack button and the explore log view.
#include <optional>

#include "core/model/event_handler.hpp"
#include "core/player/player_info.hpp"
#include "core/singleton_component.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/widgets.hpp"
#include "museum/model/succession.hpp"
#include "ruins/model/ruins_rules.hpp"

class CharacterBarUI;
class LightingControl;
class Monster;

class VirtualJoystick : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IInitializePotentialDragHandler,
                        public engine::IDragHandler {
  public:
    engine::Ref<engine::GameObject> joystickBtn;  // the base
    engine::Ref<engine::GameObject> handle;
    float maxRadius = 100;  // base-local units
    bool hideOnRelease = false;
    // Physical size of the handle's travel; the base is drawn a little larger.
    static constexpr float kTravelInches = 0.42f;

    RuinsVec2 Direction() const { return direction_; }
    bool IsHeld() const { return finger_.has_value(); }
    // Sizes the base and the travel from the display.
    void SizeFromDisplay();

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

  protected:
    void Awake() override;
    void Start() override { SizeFromDisplay(); }
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Follow(engine::Vec2 screen);
    void Release();
    RuinsVec2 direction_;
    std::optional<std::int64_t> finger_;
    engine::Vec2 restPosition_;
    float sizedForScale_ = 0;
};

class AttackButtonUI : public engine::Component {
  public:
    void ShowButton(Monster& monster);
    void HideButton();
    Monster* Target() const { return monster_; }

  protected:
    void Awake() override;

  private:
    Monster* monster_ = nullptr;
};

class ExploreLogUI : public engine::Component {
  public:
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::GameObject> itemTemplate;
    int shownCount = 0;
    void Refresh();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Ref<engine::GameObject> content_;
};

class Player : public SingletonComponent<Player> {
  public:
    float movementSpeed = 3;
    Direction PlayerDirection = Direction::right;
    bool PlayerInputIsDisabled = false;
    bool playerIsDie = false;
    RuinsVec2 moveInput;
    PoisonTicker hpLoss;
    PlayerSanState lastSanState = PlayerSanState::Good;
    engine::Vector3 mapExitWorldPosition;
    float radius = 1.15f;
    engine::Vec2 centerOffset{0, 0.5f};
    float scale = 100;
    int baseOrder = 0;
    engine::Vec2 bossLeftDirPos{-0.439f, 0.015f}, bossRightDirPos{0.403f, 0.015f};

    engine::Ref<engine::FigureAnimation> figure;
    engine::Ref<engine::FigureAnimation> watcher;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Light2D> playerLight;
    engine::Ref<LightingControl> lightControl;
    engine::Ref<engine::GameObject> exitArrow;
    engine::Ref<engine::GameObject> gazeOverlay;
    engine::Ref<engine::GameObject> effect1, effect2;  // player_tx1, player_tx2
    engine::Ref<VirtualJoystick> joystick;
    engine::Ref<CharacterBarUI> headBar;

    // Steering that a script or the path walker applies through the normal movement input.
    static inline std::function<std::optional<RuinsVec2>()> scriptedInput;

    engine::Vector3 GetPosition() const;
    void StartBeingGazedAt();
    // Shown by the death sequence's end: the outcome of the last death.
    const SuccessionOutcome& LastOutcome() const { return outcome_; }

  protected:
    void OnSingletonAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void OnMapLoaded();
    void OnSanZero(DeathVisualMode mode);
    void OnPlayerInfo(PlayerInfo& info);
    void OnShowExit();
    void Ignore() {}
    void UpdateSanState();
    void PlayAnimation(const char* base, bool loop);
    void UpdateExitArrow();
    void HandleHpLoss();
    void Face(Direction d);
    engine::Routine Death(DeathVisualMode mode);
    bool subscribed_ = false;
    bool showExit_ = false;
    std::string playing_;
    SuccessionOutcome outcome_;
};
