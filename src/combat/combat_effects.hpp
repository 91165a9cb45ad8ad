#pragma once
// What a fight and the ruins show: figures drawn on a canvas, the fixed effect pools of the
// combat panel (CombatEffect) and of the ruins (VFXManager), the damage numbers of a fight
// (FloatingText) and the popups over the curator in the ruins (DamagePopup).
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/model/monster_rules.hpp"
#include "core/singleton_component.hpp"
#include "engine/anim/figure.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/pool_manager.hpp"

// A figure playing named clips inside a UI rectangle: feet at the rectangle's bottom centre,
// `height` canvas units per figure unit. Its clips advance by frame time x timeScale.
class UIFigure : public engine::Graphic {
  public:
    engine::FigureAnimator animator;
    float height = 300;
    bool unscaledTime = false;

    UIFigure() { raycastTarget = false; }
    void SetFigure(engine::FigureRecipePtr figure) { animator.figure = std::move(figure); }
    engine::TrackEntry* SetAnimation(std::string_view name, bool loop) {
        return animator.SetAnimation(0, name, loop);
    }
    float AnimationDuration(std::string_view name) const { return animator.AnimationDuration(name); }
    void SetTimeScale(float s) { animator.timeScale = s; }
    const std::string& Playing();

    void Draw(engine::UIDrawContext& ctx) override;

  protected:
    void Update() override;
};

// A pool entry: a view template and how many instances it keeps.
struct EffectPoolEntry {
    PoolTemplate prefab;
    int poolSize = 4;
};

// A fixed pool per template, instances taken in turn (the oldest restarts when all are busy), so a
// pool never grows. CombatEffect and VFXManager both work this way.
class EffectPool {
  public:
    std::vector<EffectPoolEntry> poolEntries;
    engine::Ref<engine::GameObject> poolParent;

    void CreatePools();
    void CreatePool(const PoolTemplate& prefab, int poolSize);
    // None (with "No object pool for " + name logged) for a template without a pool.
    engine::GameObject* ReuseObject(const PoolTemplate& prefab, engine::Vector3 position,
                                    bool resetLocal = false);
    std::size_t PoolSize(const PoolTemplate& prefab) const;
    bool HasPools() const { return !pools_.empty(); }
    // Hides every instance and puts it back under its pool's anchor (before the views that
    // held them go away).
    void Reclaim();

  protected:
    engine::GameObject* Owner() const;
    virtual engine::GameObject* OwnerObject() const = 0;
    virtual ~EffectPool() = default;

  private:
    std::map<const engine::Prefab*, std::deque<engine::Ref<engine::GameObject>>> pools_;
    std::map<const engine::Prefab*, PoolTemplate> keep_;
    std::map<const engine::Prefab*, engine::Vector3> scales_;
    std::map<const engine::Prefab*, engine::Ref<engine::GameObject>> anchors_;
};

// Hides its object after a delay (game time, or real time when asked).
class TimedHide : public engine::Component {
  public:
    void HideAfter(float seconds, bool realtime = false);

  protected:
    void Update() override;

  private:
    float left_ = -1;
    bool realtime_ = false;
};

// A fight's damage number: "<sprite=10>" and one digit sprite per digit; pops, rises and fades in
// fight time.
class FloatingText : public engine::Component {
  public:
    engine::Ref<engine::Text> text;
    monster_rules::FloatingTextCurve curve;
    float timer = 0;
    engine::Vec2 startPosition;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float combatSpeed = 1;

    void Init(int content, engine::Vec2 position, float speed);
    void SetText(int damage);
    // The fight speed changed while the number is up.
    void SetSpeed(float speed) { combatSpeed = speed; }

  protected:
    void Update() override;

  private:
    void Apply();
};

// The combat panel's pool: damage numbers and the two hit effects.
class CombatEffect : public engine::Component, public EffectPool {
  public:
    PoolTemplate floatingTextEffect, playerAtkFXEffect, monsterAtkFXEffect;
    float playerAtkAnimDuration = 0, monsterAtkAnimDuration = 0;

    void DisplayFloatingText(int damage, engine::GameObject* anchor, float combatSpeed);
    void DisplayPlayerAtkEffect(engine::GameObject* anchor, float combatSpeed);
    void DisplayMonsterAtkEffect(engine::GameObject* anchor, float combatSpeed);
    void DisableEffect(engine::GameObject* instance, float waitTime);
    // The numbers and effects now up follow a change of speed.
    void SetSpeed(float combatSpeed);
    // The panel's templates (digit number, curator and monster hit effects).
    static void RegisterPrefabs();

  protected:
    void Awake() override;
    engine::GameObject* OwnerObject() const override { return gameObject(); }

  private:
    void DisplayHit(const PoolTemplate& prefab, float length, engine::GameObject* anchor, float combatSpeed);
};

enum class GameEffect : int { Eye = 0, DamagePopup = 1, Atk = 2, PlayerFireball = 3 };

// A poison number over the curator in the ruins: an arc under gravity, a pop and a fade.
class DamagePopup : public engine::Component {
  public:
    engine::Ref<engine::Text> text;
    monster_rules::DamagePopupCurve curve;
    engine::Vec2 startPosition;  // world, or from the anchor when there is one
    engine::Ref<engine::GameObject> anchor;
    float timer = 0;
    float horizontalVelocity = 0;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void Init(int damage);

  protected:
    void Update() override;

  private:
    void Apply();
};

// The ruins' pool: the gaze effect, the attack effect, poison popups and the recovery orbs.
class VFXManager : public SingletonComponent<VFXManager>, public EffectPool {
  public:
    PoolTemplate eyeFXEffect, damagePopupFXEffect, playerAtkFXEffect;
    PoolTemplate hpSanOrbPrefab, hpOrbPrefab, sanOrbPrefab;

    engine::GameObject* DisplayEffect(engine::Vector3 position, GameEffect effect);
    engine::GameObject* DisplayDamagePopup(engine::Vector3 position, int damage, engine::GameObject* anchor);
    static void RegisterPrefabs();

  protected:
    void OnSingletonAwake() override;
    void Start() override;
    engine::GameObject* OwnerObject() const override { return gameObject(); }
};
