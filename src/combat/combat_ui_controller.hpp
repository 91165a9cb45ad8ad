#pragma once
// The fight on the combat panel: the two combatants' views, the controller that steps the fight's
// rules each frame at the chosen speed, the speed button and the skip, and the panel itself.
#include <string>

#include "combat/model/combat_fight.hpp"
#include "core/singleton_component.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

class BarUI;
class CharacterBarUI;
class MonsterBarUI;
class CombatEffect;
class Monster;
class UIFigure;
class CombatUIController;

// One combatant on the panel. Its numbers live in the fight's rules; this shows them.
class CombatInstance : public engine::Component {
  public:
    CombatEntity entity;
    engine::Ref<UIFigure> skel;
    CombatEffect* combatEffect = nullptr;
    engine::Ref<engine::GameObject> hpEffectParent, atkEffectParent;
    BarUI* barUI = nullptr;
    CombatInstance* target = nullptr;
    bool isDead = false;
    std::string animPrefix;
    CombatSide side = CombatSide::Player;
    CombatUIController* controller = nullptr;

    virtual void Init(const CombatEntity& e, CombatInstance* t);
    // Damage through the fight's rules (the same path as a landed blow).
    virtual void TakeDamage(float damage);
    virtual void ReduceSanByOverflow(int overflow);
    virtual void Die();
    virtual void OnCombatEnd();
    virtual void RefreshUI();

    // Presentation of the fight's events.
    void OnAttackStarted();
    void OnAttackLanded();
    void OnHit(const CombatEvent& hit, float combatSpeed);
    void SetSpeed(float combatSpeed);
    void SetProgress(float waited, float interval);
    // Restarts the clip now playing under the current suffix.
    void Replay();
};

class PlayerCombat : public CombatInstance {
  public:
    CharacterBarUI* characterBarUI = nullptr;
    engine::Ref<engine::GameObject> player_tx1, player_tx2;
    PlayerSanState currentSanState = PlayerSanState::Good;

    void Init(const CombatEntity& e, CombatInstance* t) override;
    void RefreshUI() override;
    void Die() override;
    void RefreshSanState();
};

class MonsterCombat : public CombatInstance {
  public:
    MonsterBarUI* monsterBarUI = nullptr;
    void Init(const CombatEntity& e, CombatInstance* t) override;
};

class CombatUIController : public SingletonComponent<CombatUIController> {
  public:
    CombatSpeedControl speed;
    bool isSkipped = false;
    engine::Ref<PlayerCombat> playerCombat;
    engine::Ref<MonsterCombat> monsterCombat;
    engine::Ref<engine::GameObject> monsterParent;
    engine::Ref<engine::Button> speedBtn, skipBtn;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<CombatEffect> combatEffect;
    engine::Ref<MonsterBarUI> monsterBar;

    float CombatSpeed() const { return speed.CombatSpeed(); }
    bool IsSkipped() const { return isSkipped; }
    const CombatFight& Fight() const { return fight_; }
    Monster* CurrentMonster() const;

    // The HUD's start: the two entities from the record and the monster's row.
    void StartCombatWith(Monster& monster);
    void StartCombat(const CombatEntity& player, const CombatEntity& monster);
    void OnClickExpedite();
    void OnClickSkip();
    void ResolveCombatImmediately();
    void EndCombat(bool playerWin);
    void LoadCombatBg();
    void RefreshSpeedText();
    // Damage to one side outside the loops (CombatInstance::TakeDamage).
    void DamageSide(CombatSide side, float damage);

    // Builds the panel under the scene's canvas ("Canvas/CombatPanel").
    static CombatUIController* BuildPanel(engine::GameObject* canvas);

  protected:
    void Start() override;
    void Update() override;

  private:
    void Dispatch(const std::vector<CombatEvent>& events);
    CombatInstance* View(CombatSide side) const;
    void SyncEntities();
    CombatFight fight_;
    engine::Ref<Monster> monster_;
    bool running_ = false;
    bool wired_ = false;
};
