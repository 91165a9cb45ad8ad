/*
 * Runs the closing poison circle of a ruins run, the light and music that go with it, the eyes in
 * the dark, and the return to the museum. OnMapLoaded must place the circle before Update will
 * step it; from then on the circle's model holds the radius, and the mask and inner light copy it.
 * The run's isShrinkCoil flag decides whether the circle moves, and StartShrinkCoil sets it.
 * BackMuseum sets runEnded_, which stops the circle, new eyes and a second return.
 */
#include "ruins/game_manager.hpp"

#include <algorithm>
#include <cmath>

#include "core/model/event_handler.hpp"
#include "core/model/game_state.hpp"
#include "core/model/local_storage.hpp"
#include "core/model/settings.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/time.hpp"
#include "museum/model/succession.hpp"
#include "ruins/eye_effect.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/audio_manager.hpp"
#include "ui/global_hint_manager.hpp"

namespace {
engine::Color ToColor(const SettingsColor& c) { return engine::Color::FromFloat(c.r, c.g, c.b, c.a); }
}  // namespace

void PoisonCircleTimeController::Update() {
    if (!isPlaying) return;
    currentTime += engine::Time::deltaTime() * timeScale;
    if (auto* fog = material.get()) {
        // The fog breathes: its edge glows brighter and dimmer as the clock runs.
        const float pulse = 0.5f + 0.5f * std::sin(currentTime * 2.4f);
        // Pulse runs from 0 to 1, so the alpha stays within 150 to 240 and fits a byte.
        fog->edgeColor.a = static_cast<std::uint8_t>(150 + 90 * pulse);
        fog->edgeWidth = 0.08f + 0.1f * pulse;
    }
}

void PoisonCircle::Awake() {
    if (!playerTransform) playerTransform = engine::GameObject::FindWithTag("Player");
}

void PoisonCircle::SetPoisonInfo(engine::Vec2 cellCenter, float startRadius, float currentRadius) {
    // The model is filled first because the light and UpdateMaskSize below read their centre and
    // radius from it.
    model.SetPoisonInfo({cellCenter.x, cellCenter.y}, startRadius, currentRadius);
    gameObject()->SetPosition({cellCenter.x, cellCenter.y, 0});
    if (auto* t = timeController.get()) t->timeScale = 1;
    if (auto* l = insideLight.get()) l->pointLightOuterRadius = model.currentRadius;
    UpdateMaskSize();
}

void PoisonCircle::UpdateMaskSize() {
    if (auto* m = mask.get()) {
        m->center = {model.center.x, model.center.y};
        m->radius = model.currentRadius;
    }
    if (auto* t = timeController.get()) t->SetBaseRadiuse(model.GetRatio() * 0.5f);
    if (auto* l = insideLight.get()) l->pointLightOuterRadius = model.currentRadius;
}

void PoisonCircle::Show(bool shown) {
    if (auto* o = overlay.get()) o->SetActive(shown);
}

bool PoisonCircle::IsShown() const { return overlay && overlay->activeSelf(); }

engine::Color GameManager::NormalLight() { return ToColor(Settings::normalGlobalLightColor); }
engine::Color GameManager::GazeLight() { return ToColor(Settings::shrinkCoilGlobalLightColor); }

void GameManager::SetGlobalLight(engine::Color c) {
    if (auto* l = globalLight.get()) {
        // The alpha of a light colour carries its strength: an alpha of 128 gives an intensity of
        // about 0.5, while the colour itself is made opaque.
        l->color = c.WithAlpha(255);
        l->intensity = static_cast<float>(c.a) / 255.0f;
    }
}

void GameManager::OnSingletonAwake() {
    GameData::IsCombat = false;
    // This bound must not be negative, because it is the upper limit of the clamp below and
    // std::clamp needs low <= high. With 1 unlocked, a stored 3 becomes 1.
    const int unlocked = std::clamp(GameData::unLockCombatSpeedIndex, 0, 3);
    const int stored = LocalStorage::LoadInt("combatSpeedIndex", 0);
    // A stored choice outside 0..3 or beyond what is unlocked falls back into range.
    GameData::combatSpeedIndex = std::clamp(stored, 0, unlocked);
    EventHandler::AfterMapLoadSucEvent.Subscribe(this, &GameManager::OnMapLoaded);
    EventHandler::BackMuseumEvent.Subscribe(this, &GameManager::BackMuseum);
    engine::Ref<GameManager> self = this;
    // Gives no value until OnMapLoaded has set the circle up, so a caller cannot take an unset
    // radius for a real one.
    GameInfo::poisonCircleRadiusSource = [self]() -> std::optional<float> {
        GameManager* gm = self.get();
        if (!gm || !gm->poisonCircle || !gm->setUp_) return std::nullopt;
        return gm->poisonCircle->currentRadius();
    };
}

void GameManager::OnDestroy() {
    // Without this check a destroyed duplicate would clear the radius source that the live
    // instance installed.
    if (!IsRegisteredInstance()) return;
    EventHandler::AfterMapLoadSucEvent.Unsubscribe(this, &GameManager::OnMapLoaded);
    EventHandler::BackMuseumEvent.Unsubscribe(this, &GameManager::BackMuseum);
    GameInfo::poisonCircleRadiusSource = nullptr;
}

// A run that is already under the gaze starts with the same music that StartShrinkCoil switches
// to.
void GameManager::Start() {
    if (auto* audio = AudioManager::Instance())
        audio->PlayBGM(GameData::IsShrinkCoil() ? "BGM_zhushi" : "BGM_guanqia");
}

void GameManager::OnDisable() { StopRoutine(eyeLoop_); }

void GameManager::OnMapLoaded() {
    GameInfo* run = GameData::gameInfo();
    auto* tiles = TileMapManager::Instance();
    PoisonCircle* circle = poisonCircle.get();
    if (!run || !tiles || !circle || !run->dungeonGenerator) return;
    const DungeonGenerator& gen = *run->dungeonGenerator;
    Vector2Int centerCell{gen.width / 2, gen.height / 2};
    if (run->shrinkCoilInfo) {
        centerCell = run->shrinkCoilInfo->center;
    } else {
        engine::Log::Warning("[遗迹] 没有毒圈数据，毒圈以地图中心为圆心");
    }
    const engine::Vec2 c = tiles->CellToWorld2D(centerCell) + engine::Vec2{0.5f, 0.5f};
    const float R =
        GetMinRadiusToCoverMap({c.x, c.y}, static_cast<float>(gen.width), static_cast<float>(gen.height));
    // A saved radius of 0 counts as none, and the circle then begins at R, which covers the whole
    // map. With R 40, no saved value gives a start radius of 50 and a current one of 40; a saved
    // 25 gives 50 and 25.
    const float saved = run->shrinkCoilInfo ? run->shrinkCoilInfo->currentRadius : 0.0f;
    circle->SetPoisonInfo(c, R + 10, saved != 0 ? saved : R);
    setUp_ = true;
    if (!run->isShrinkCoil) {
        SetGlobalLight(NormalLight());
        circle->Show(false);
    } else {
        SetGlobalLight(GazeLight());
        circle->Show(true);
        engine::Log::InfoF("[毒圈] 凝视中，毒圈半径 {0:.2f}", circle->currentRadius());
    }
    // The old loop is stopped first, so another map load does not leave two loops making eyes.
    StopRoutine(eyeLoop_);
    eyeLoop_ = StartRoutine(EyeLoop());
}

void GameManager::Update() {
    if (runEnded_ || !setUp_) return;
    GameInfo* run = GameData::gameInfo();
    PoisonCircle* circle = poisonCircle.get();
    if (!run || !circle) return;
    // An advert on screen holds the circle too.
    const bool frozen = GameData::IsCombat || GameState::IsPauseGame || (pauseSource && pauseSource());
    if (frozen || !run->isShrinkCoil) return;
    circle->model.Step(engine::Time::deltaTime(), true, false);
    circle->UpdateMaskSize();
    // The flag is refreshed only on frames where the circle steps; during combat or a pause it
    // keeps its last value.
    if (Player* p = Player::Instance()) {
        const engine::Vector3 pos = p->GetPosition();
        run->playerIsInPoisonousCircle = circle->model.IsOutside({pos.x, pos.y});
    }
}

void GameManager::StartShrinkCoil() {
    GameInfo* run = GameData::gameInfo();
    if (runEnded_ || !run) return;
    if (auto* hints = GlobalHintManager::Instance())
        hints->ShowDangerHint("未知的视线正投向这里，趁祂还没靠近，快逃。", 2.0f);
    if (Player* p = Player::Instance()) p->StartBeingGazedAt();
    if (auto* audio = AudioManager::Instance()) audio->PlayBGM("BGM_zhushi");
    if (auto* circle = poisonCircle.get()) circle->Show(true);
    run->isShrinkCoil = true;
    SetGlobalLight(GazeLight());
    // Raised last, so subscribers find the run's flag and the light already switched.
    EventHandler::CallStartShrinkTheCircleEvent();
}

void GameManager::BackMuseum() {
    Player* player = Player::Instance();
    // One return per run, and none once the curator is dying.
    if (runEnded_ || (player && player->playerIsDie)) return;
    SaveData* save = GameData::Save();
    // Leaving here, before runEnded_ is set, keeps a later return possible when there is no save
    // yet.
    if (!save) return;
    runEnded_ = true;
    if (player) player->PlayerInputIsDisabled = true;
    GameData::exploredBackMuseum = true;
    // The run is closed in the save data before SaveCurrentGame, so that what is stored is the
    // state after the return.
    EndRunToMuseum(*save);
    if (SaveStore* store = GameData::Store()) store->SaveCurrentGame();
    if (auto* scenes = SceneControllerManager::Instance()) scenes->FadeAndLoadScene("MuseumScene");
}

engine::Routine GameManager::EyeLoop() {
    for (;;) {
        // The wait comes first, so no eye appears at the moment of loading. Its shortest length, 2
        // seconds, is longer than an eye's 1.8, which keeps eyes from piling up.
        co_await engine::WaitForSeconds{SharedRandom::Range(2.0f, 5.0f)};
        PlayEye();
    }
}

void GameManager::PlayEye() {
    GameInfo* run = GameData::gameInfo();
    auto* tiles = TileMapManager::Instance();
    engine::Camera2D* cam = engine::Camera2D::main();
    if (runEnded_ || !run || !run->dungeonGenerator || !tiles || !cam) return;
    const engine::RectF view = cam->View().WorldBounds();
    // The corners of the camera's view become the cell range for the search, so eyes are spent
    // only where the player is looking; if no cell comes back, this turn is skipped.
    const Vector2Int lo = tiles->WorldToCell({view.x, view.y});
    const Vector2Int hi = tiles->WorldToCell({view.Right(), view.Top()});
    if (auto cell = run->dungeonGenerator->GetRandomEyePosition(lo, hi))
        EyeEffect::Spawn(gameObject(), tiles->CellToWorld2D(*cell) + engine::Vec2{0.5f, 0.5f});
}

namespace {
// The pause hook the advert flow installs.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { GameManager::pauseSource = nullptr; });
}  // namespace
