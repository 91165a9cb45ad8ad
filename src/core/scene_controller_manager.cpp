/*
 * Runs scene changes as coroutines, one sequence at a time. A request passes through Submit, which
 * starts it with Begin or parks it in pending_; the sequence blackens the screen, unloads the old
 * content scene where there is one, loads the next additively, raises the events and fades in. It
 * must finish with EndSequence, which releases isFading and starts the parked request. Start-up
 * and load cut to black and do not wait for their fade-in, while a switch waits for both of its
 * fades.
 */
#include "core/scene_controller_manager.hpp"

#include <cmath>
#include <exception>
#include <functional>
#include <limits>

#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

using engine::Log;

namespace {

constexpr int kFaderSortingOrder = 1000;

// A failing listener must not stall the scene flow on a black screen: it is logged and the
// sequence goes on.
void RaiseSafely(const char* eventName, void (*raise)()) {
    // Exceptions not derived from std::exception still pass through.
    try {
        raise();
    } catch (const std::exception& e) {
        Log::Error(std::string("[场景] ") + eventName + " 处理失败: " + e.what());
    }
}

}  // namespace

bool SceneControllerManager::Approximately(float a, float b) {
    // The denormal term matters at zero: the test is strict, so two zeros would give 0 < 0 and
    // count as different without it, and a fade to 0 would not see its end.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8);
}

// Lands on the target exactly instead of overshooting: with a step of 0.5, 0.25 goes to 0.75 and
// then to 1. DoFade's loop relies on that to end.
float SceneControllerManager::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

void SceneControllerManager::OnSingletonAwake() {
    startingSceneName = SceneName::LoginScene;
    EnsureFader();
}

// The fader: a full-screen black image on a canvas above every other one.
void SceneControllerManager::EnsureFader() {
    if (faderCanvasGroup && faderImage) return;
    // Parented to this object, so the fader outlives the content scenes that are unloaded under
    // it.
    auto* canvasObject = engine::GameObject::Create("FaderCanvas", gameObject());
    canvasObject->AddComponent<engine::RectTransform>();
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kFaderSortingOrder;
    auto* fader = engine::GameObject::Create("Fader", canvasObject);
    fader->AddComponent<engine::RectTransform>()->StretchToParent();
    auto* image = fader->AddComponent<engine::Image>();
    image->color = engine::Color{0, 0, 0, 255};
    auto* group = fader->AddComponent<engine::CanvasGroup>();
    // Starts opaque and blocking, so nothing shows or takes a click before the first fade-in.
    group->alpha = 1;
    group->blocksRaycasts = true;
    // A reference that was already assigned is kept; the new objects fill in just the missing one.
    if (!faderImage) faderImage = image;
    if (!faderCanvasGroup) faderCanvasGroup = group;
}

void SceneControllerManager::Start() {
    startedUp_ = true;
    Begin(Request{Kind::StartUp, SceneNameText(SceneName::LoginScene)});
}

void SceneControllerManager::FadeAndLoadScene(const std::string& sceneName) {
    // Refused before any sequence starts; later, the old scene would already be gone and the
    // screen black.
    if (!engine::SceneManager::IsRegistered(sceneName)) {
        Log::Error("[场景] 未知场景: " + sceneName);
        return;
    }
    Submit(Request{Kind::Switch, sceneName});
}

void SceneControllerManager::LoginSuc() { Submit(Request{Kind::Load, {}}); }
void SceneControllerManager::LoadGame() { Submit(Request{Kind::Load, {}}); }

void SceneControllerManager::Submit(Request request) {
    if (startedUp_ && !isFading) {
        Begin(std::move(request));
        return;
    }
    bool loadRunning = isFading && runningKind_ == Kind::Load;
    // During a switch, the requests load, load, switch B go like this: the first load waits, the
    // second is dropped, and B then replaces the waiting load.
    if (request.kind == Kind::Load && (loadRunning || (pending_ && pending_->kind == Kind::Load))) {
        Log::Warning("[场景] 正在加载存档，忽略重复的加载请求");
        return;
    }
    Log::Info("[场景] 场景切换进行中，完成后再切换到 " +
              (request.kind == Kind::Load ? std::string("存档场景") : request.sceneName));
    pending_ = std::move(request);
}

void SceneControllerManager::Begin(Request request) {
    // Set before the routine starts, so a request made by code the routine runs at once finds the
    // flow busy and waits.
    isFading = true;
    runningKind_ = request.kind;
    engine::RoutineHandle handle;
    switch (request.kind) {
        case Kind::StartUp:
            handle = StartRoutine(StartUp());
            break;
        case Kind::Load:
            handle = StartRoutine(StartLoad());
            break;
        case Kind::Switch:
            handle = StartRoutine(FadeAndSwitchScenes(request.sceneName));
            break;
    }
    // Without a routine nothing will reach EndSequence, so the flag is released here; otherwise
    // later requests would wait forever.
    if (!handle) {
        Log::Error("[场景] 无法开始场景流程");
        isFading = false;
    }
}

void SceneControllerManager::EndSequence() {
    isFading = false;
    if (!pending_) return;
    // Moved out and reset before Begin: a new request can arrive while the next sequence starts,
    // and a later reset would throw it away.
    Request next = std::move(*pending_);
    pending_.reset();
    Begin(std::move(next));
}

void SceneControllerManager::CutToBlack() {
    // The cut holds: a fade still running (the login screen's fade-in) must not lift it.
    if (currentFadeRoutine) {
        StopRoutine(currentFadeRoutine);
        currentFadeRoutine = {};
    }
    if (auto* image = faderImage.get()) image->color = engine::Color{0, 0, 0, 255};
    if (auto* group = faderCanvasGroup.get()) {
        group->alpha = 1;
        group->blocksRaycasts = true;
    }
}

engine::Routine SceneControllerManager::StartUp() {
    CutToBlack();
    engine::Routine load = LoadSceneAndSetActive(SceneNameText(SceneName::LoginScene));
    co_await load;
    RaiseSafely("AfterSceneLoadEvent", &EventHandler::CallAfterSceneLoadEvent);
    // Not awaited: the sequence ends while the screen is still clearing, and a parked request may
    // take over this fade.
    StartRoutine(FadeIn(fadeDuration));
    EndSequence();
}

engine::Routine SceneControllerManager::StartLoad() {
    // Reset on each load, since an earlier one may have left GameScene here.
    startingSceneName = SceneName::MuseumScene;
    auto* saves = SaveLoadManager::Instance();
    if (!saves) {
        Log::Error("[场景] 没有存档管理器，无法加载存档");
    } else if (!saves->LoadCurrentGame()) {
        Log::Info("没有存档，创建新游戏");
        saves->CreateNewGame(false);
    }
    RaiseSafely("SaveDataLoadSuccessEvent", &EventHandler::CallSaveDataLoadSuccessEvent);
    // A save that is not new and holds game info resumes in GameScene. The flag is set before that
    // scene loads, so its objects can read it as they start.
    if (saves && !saves->IsNewGame() && GameData::gameInfo()) {
        GameData::reconnectToRuins = true;
        startingSceneName = SceneName::GameScene;
    }
    CutToBlack();
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    // The persistent scene holds this manager and the fader, so it must stay loaded.
    if (active && !active->isPersistent()) {
        engine::SceneOperation unload = engine::SceneManager::UnloadScene(active);
        co_await unload;
    }
    engine::Routine load = LoadSceneAndSetActive(SceneNameText(startingSceneName));
    co_await load;
    RaiseSafely("AfterSceneLoadEvent", &EventHandler::CallAfterSceneLoadEvent);
    StartRoutine(FadeIn(fadeDuration));
    EndSequence();
}

engine::Routine SceneControllerManager::FadeAndSwitchScenes(std::string sceneName) {
    RaiseSafely("BeforeSceneUnloadFadeOutEvent", &EventHandler::CallBeforeSceneUnloadFadeOutEvent);
    engine::Routine fadeOut = FadeOut(fadeDuration);
    co_await fadeOut;
    // The screen is black now but the old scene is still loaded: the last point where listeners
    // can reach its objects.
    RaiseSafely("BeforeSceneUnloadEvent", &EventHandler::CallBeforeSceneUnloadEvent);
    // Switching to a scene that is already loaded removes the old copy first, so the additive load
    // does not leave two.
    if (engine::Scene* existing = engine::SceneManager::GetSceneByName(sceneName);
        existing && !existing->isPersistent()) {
        Log::Info("Scene " + sceneName + " 已存在，卸载中...");
        engine::SceneOperation unloadExisting = engine::SceneManager::UnloadScene(existing);
        co_await unloadExisting;
    }
    // Asked for only now, because the unload above may have removed the active scene.
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (active && !active->isPersistent()) {
        engine::SceneOperation unloadActive = engine::SceneManager::UnloadScene(active);
        co_await unloadActive;
    }
    engine::Routine load = LoadSceneAndSetActive(sceneName);
    co_await load;
    RaiseSafely("AfterSceneLoadEvent", &EventHandler::CallAfterSceneLoadEvent);
    engine::Routine fadeIn = FadeIn(fadeDuration);
    // Awaited, so isFading stays held and a request from a listener of either event after the load
    // waits for EndSequence.
    co_await fadeIn;
    RaiseSafely("AfterSceneLoadFadeInEvent", &EventHandler::CallAfterSceneLoadFadeInEvent);
    EndSequence();
}

engine::Routine SceneControllerManager::LoadSceneAndSetActive(std::string sceneName) {
    engine::SceneOperation loading = engine::SceneManager::LoadSceneAdditive(sceneName);
    co_await loading;
    auto scenes = engine::SceneManager::LoadedScenes();
    // Takes the last entry as the scene just loaded, which relies on LoadedScenes keeping load
    // order.
    if (!scenes.empty()) engine::SceneManager::SetActiveScene(scenes.back());
}

engine::Routine SceneControllerManager::FadeIn(float duration) { return Fade(0.0f, duration); }
engine::Routine SceneControllerManager::FadeOut(float duration) { return Fade(1.0f, duration); }

engine::Routine SceneControllerManager::Fade(float targetAlpha, float duration) {
    // Two fades at once would both move the alpha each frame, so the older one is stopped first.
    if (currentFadeRoutine) {
        StopRoutine(currentFadeRoutine);
        currentFadeRoutine = {};
    }
    currentFadeRoutine = StartRoutine(DoFade(targetAlpha, GetActualDuration(duration)));
    // Only a weak reference lives in this frame; the fade's state is owned by the runtime.
    std::weak_ptr<engine::detail::RoutineState> mine = currentFadeRoutine.state();
    // Also ends when a newer fade stops this one: the waiting sequence goes on from there.
    // Named, not a temporary: GCC 12 mishandles temporaries of a co_await whose frame is destroyed.
    engine::WaitUntil fadeEnded{[mine] {
        auto state = mine.lock();
        return !state || state->finished;
    }};
    co_await fadeEnded;
    // Cleared only if the handle is still this fade's. A newer fade has put its own there, and
    // wiping that would leave CutToBlack unable to stop it.
    if (!mine.expired() && currentFadeRoutine.state() == mine.lock()) currentFadeRoutine = {};
}

engine::Routine SceneControllerManager::DoFade(float targetAlpha, float duration) {
    duration = GetActualDuration(duration);  // a negative duration would move away from the target
    engine::CanvasGroup* group = faderCanvasGroup.get();
    if (!group) co_return;
    group->blocksRaycasts = true;
    float distance = std::fabs(group->alpha - targetAlpha);
    // Speed comes from the remaining distance, so a fade takes its full duration from any start:
    // 0.5 to 0 in 1 s moves 0.125 per 0.25 s frame and needs four. Duration is above zero here,
    // since GetActualDuration turns 0 into 1.
    float speed = distance / duration;
    if (distance < 0.001f) {
        group->alpha = targetAlpha;
        group->blocksRaycasts = targetAlpha > 0.01f;
        co_return;
    }
    for (;;) {
        // Fetched again each frame, as the fader can be destroyed while the routine is suspended.
        group = faderCanvasGroup.get();
        if (!group) co_return;
        if (Approximately(group->alpha, targetAlpha)) {
            group->alpha = targetAlpha;
            group->blocksRaycasts = targetAlpha > 0.01f;
            co_return;
        }
        group->alpha = MoveTowards(group->alpha, targetAlpha, speed * engine::Time::deltaTime());
        co_await engine::NextFrame{};
    }
}
