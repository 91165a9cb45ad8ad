#pragma once
// The ruins HUD: the buttons, the map banner, the two progress strips, the head bars with their
// eased fill, and the world-anchored labels.
#include <functional>
#include <string>

#include "core/singleton_component.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "engine/ui/world_anchor.hpp"

class Monster;
class Inventory;
class UIFadeController;
class AttackButtonUI;
class VirtualJoystick;
class FullScreenMiniMap;

enum class HpBarType : int { Player = 0, PassiveMonster = 1, ActiveMonster = 2 };

// A row of boxes, one per step, ticked up to the progress.
class TaskProgress : public engine::Component {
  public:
    engine::Ref<engine::GameObject> parent;
    engine::Ref<engine::GameObject> itemTemplate;  // has a child "CheckMark"
    // Replaces earlier copies with `total` fresh ones.
    void Init(int total);
    void UpdateProgress(int count);
    int Count() const;
};

// A bar whose fill and "cur/max" text ease to a new value over `duration` seconds.
class BaseBarUI : public engine::Component {
  public:
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Image> fill;
    float duration = 0.5f;
    void Init(float cur, float max);
    void UpdateValue(float cur);
    void SetMax(float max);
    float Displayed() const { return displayed_; }
    float Max() const { return max_; }
    // "37/100": both rounded up.
    static std::string Format(float displayed, float max);
    // A thin bar under parent: dark back, coloured fill, and its value text (textName) on top.
    static BaseBarUI* Create(engine::GameObject* parent, const std::string& name, const std::string& textName,
                             engine::Vec2 pos, engine::Vec2 size, engine::Color fillColor,
                             engine::Image** backOut = nullptr);

  protected:
    void Update() override;

  private:
    void Show();
    bool initialised_ = false, easing_ = false;
    float displayed_ = 0, target_ = 0, start_ = 0, max_ = 0, timer_ = 0;
};

class HpBarUI : public engine::Component {
  public:
    engine::Ref<BaseBarUI> bar;
    engine::Ref<engine::Image> background;
    void Setup(HpBarType type, float cur, float max);
    void UpdateHp(float cur);
    static engine::Color BackgroundOf(HpBarType type);
};

class SanBarUI : public engine::Component {
  public:
    engine::Ref<BaseBarUI> bar;
    void Setup(float cur, float max);
    void UpdateSan(float cur);
};

class BarUI : public engine::Component {
  public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<HpBarUI> hpBar;
    engine::Ref<engine::Slider> fightProgress;
    void UpdateHp(float value);
    void UpdateMaxHp(float max);
};

class CharacterBarUI : public BarUI {
  public:
    engine::Ref<SanBarUI> sanBar;
    void Setup(float hp, float maxHp, float san, float maxSan, const std::string& name);
    void UpdateSan(float value);
};

class MonsterBarUI : public BarUI {
  public:
    static constexpr engine::Color kRed{235, 70, 79, 255};
    static constexpr engine::Color kYellow{218, 180, 92, 255};
    void Setup(float hp, float maxHp, HpBarType type, const std::string& name);
    // A bar for a monster, under the world canvas, following `target`.
    static MonsterBarUI* Create(engine::GameObject* parent);
};

// The parent of every label that hangs over the world: container labels, monster bars, damage.
class GameWorldCanvasManager : public SingletonComponent<GameWorldCanvasManager> {
  public:
    // Hangs `label` (made under this manager) over the target, offset in world units.
    engine::WorldAnchor* Attach(engine::GameObject* label, engine::GameObject* target, engine::Vec2 offset);
    engine::WorldAnchor* AttachAt(engine::GameObject* label, engine::Vec2 worldPoint);
    // A number that rises from the point and fades.
    void ShowDamage(engine::Vec2 world, int value);
    // The ruins' effect pool takes the number over when it is there (its popup arcs and pops).
    static inline std::function<bool(engine::Vec2 world, int value)> damagePopup;
};

class GameUI : public engine::Component {
  public:
    engine::Ref<engine::Button> backMuseumBtn, attackBtn, mapBtn, backpackBtn, testFillBtn, settingBtn;
    engine::Ref<FullScreenMiniMap> fullScreenMap;
    engine::Ref<engine::Text> mapBannerText;
    engine::Ref<UIFadeController> mapBannerFade;
    engine::Ref<TaskProgress> adFreeTaskProgress, exitTaskProgress;
    engine::Ref<engine::GameObject> noAdText;

    // Hooks for the parts that come with other screens.
    static inline std::function<void(GameUI&)> refreshNoAdNotice;
    static inline std::function<void(Monster&)> startCombat;

    void OnArrival();
    void RefreshNoAdNotice();

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowBack();
    void HideBack();
    void StartCombat(Monster& monster);
    bool wired_ = false;
};

class GameUIManager : public SingletonComponent<GameUIManager> {
  public:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<VirtualJoystick> virtualJoystick;
    engine::Ref<GameUI> gameUI;
    engine::Ref<AttackButtonUI> attackButton;
    engine::Ref<engine::GameObject> inventoryUIManager;
    engine::Vector3 besideRuinsPos{0, -656, 0}, alonePos{0, -300, 0};

    // The inventory screens plug in here.
    static inline std::function<void()> openPlayerInventory;
    static inline std::function<void(Inventory&)> openInventoryWithRuins;

    void OpenPlayerInventory();
    void OpenInventoryWithRuins(Inventory& inventory);
    AttackButtonUI* AttackButton() const { return attackButton.get(); }
    TaskProgress* AdFreeTaskProgress() const;
    TaskProgress* ExitTaskProgress() const;
};
