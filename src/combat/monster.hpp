#pragma once
// Monsters in the ruins: the view on its cell (figure, reach ring, name tag and HP bar), the
// manager that restores them and decides every physics step who can reach the curator, what a
// kill leaves behind, the recovery orb that flies to the curator, and the homing fireball.
#include <functional>
#include <map>
#include <string>

#include "combat/model/monster_rules.hpp"
#include "core/model/config_rows.hpp"
#include "core/singleton_component.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/object.hpp"

class MonsterBarUI;
struct Vector2Int;

enum class MonsterAnimState : int { Idle = 0, Hit = 1, Attack = 2, Die = 3 };

class Monster : public engine::Component {
  public:
    engine::Ref<engine::GameObject> canvas;  // the name tag and bar
    engine::Ref<engine::GameObject> target;  // tested for visibility
    MonsterBarUI* monsterBarUI = nullptr;
    engine::Ref<engine::FigureAnimation> skeleton;
    engine::Ref<engine::GameObject> atkRange;
    engine::Ref<engine::GameObject> eye;
    MonsterDetails monsterDetails;
    int id = 0;
    MonsterAnimState currentState = MonsterAnimState::Idle;
    bool hasTriggeredBattleStart = false;
    bool isDead = false;
    bool isDying = false;

    int Code() const { return code_; }
    void SetCode(int c) { code_ = c; }
    const std::string& GridPos() const { return gridPos_; }
    void SetGridPos(std::string key) { gridPos_ = std::move(key); }
    engine::Vec2 Center() const;
    engine::Vec2 EyePoint() const;

    void PlayIdle();
    void PlayHit();
    void PlayAttack();
    void PlayDie(std::function<void()> onComplete);

    void OnKilled();
    void HandleDeathLogic();
    int TryGiveSanReward();
    int TryGiveHpReward();
    void SpawnRecoverOrb(int hp, int san);

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void PlayOnce(const char* clip, MonsterAnimState state);
    void LeaveRemains();
    int code_ = 0;
    std::string gridPos_;
};

class MonsterManager : public SingletonComponent<MonsterManager> {
  public:
    struct MonsterAttackState {
        bool isInRange = false;
        float timer = 0;
    };
    engine::Ref<engine::GameObject> MonsterParentTransform;
    std::map<std::string, engine::Ref<Monster>> monsterDic;
    engine::Ref<engine::GameObject> lookAt;
    Monster* nearestMonster = nullptr;
    float nearestDist = 3.4e38f;
    std::map<Monster*, MonsterAttackState> attackStateDic;

    // A monster's dropped container on its cell: in the run record, in the scene and on the tile
    // map. The container screens provide the scene part; the record and the map are done here.
    static inline std::function<void(const std::string& gridPos, int code)> createBox;

    void SpawnMonsterFromData();
    Monster* CreateMonsterFromSave(engine::Vector3 cellWorld, const std::string& gridPos, int code,
                                   const MonsterDetails& details);
    void Check();
    bool CanMonsterAttackPlayer(const Monster& monster, engine::Vec2 playerPos, float atkRange) const;
    void UpdateMonsterDir(Monster& monster);
    void OnMonsterKilled(Monster& monster);
    Monster* Find(const std::string& gridPos) const;
    bool Restored() const { return restored_; }

  protected:
    void OnSingletonAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    void OnMapLoaded();
    bool restored_ = false;
};

// HP and San carried to the curator after a kill.
class RecoverOrb : public engine::Component {
  public:
    int hpReward = 0;
    int sanReward = 0;
    float smoothTime = 0.2f;
    float collectDistance = 0.2f;
    float shrinkDuration = 0.25f;
    engine::Ref<engine::GameObject> playerAnchor;
    engine::Vec2 playerStartPos;
    bool attracting = false;
    bool isCollecting = false;
    engine::Vec2 velocity;
    engine::Vector3 originalScale{1, 1, 1};

    void Init(int hp, int san, engine::GameObject* anchor);
    void FinalApplyReward();

  protected:
    void Awake() override;
    void Update() override;

  private:
    float collectTimer_ = 0;
    engine::Vector3 collectStartScale_;
    engine::Vec2 collectStartPos_, collectEndPos_;
};

// A homing projectile: towards the target at `speed`, onHit once within 0.05 units or after
// maxLifeTime.
class Fireball : public engine::Component {
  public:
    float speed = 10;
    float maxLifeTime = 3;
    void Init(engine::GameObject* target, float speed, std::function<void()> onHit);
    // A screen-space target (a HUD widget) is followed through the main camera.
    void InitScreen(engine::GameObject* uiTarget, float speed, std::function<void()> onHit);

  protected:
    void Update() override;

  private:
    void Hit();
    engine::Ref<engine::GameObject> target_;
    bool screenTarget_ = false;
    float life_ = 0;
    bool done_ = true;
    std::function<void()> onHit_;
};
