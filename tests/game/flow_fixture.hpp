#pragma once
// A headless runtime with the persistent services and four plain content scenes, a one-row level
// table and a clean GameData and event bus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config_test_support.hpp"
#include "core/main_thread_executor.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/main_thread_queue.hpp"
#include "core/save/game_data.hpp"
#include "core/save_load_manager.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"

class FlowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        rt = std::make_unique<engine::TestRuntime>();
        ConfigManager::Instance().PlayerConfigs.list = {config_test::StarterLevel()};
        for (const char* name : {"LoginScene", "MuseumScene", "GameScene", "StartGameScene"}) {
            engine::SceneManager::RegisterScene(
                name, [name](engine::Scene& scene) { scene.CreateObject(std::string(name) + "Root"); });
        }
    }
    void TearDown() override { rt.reset(); }

    // The persistent services; the controller starts up on the next frame.
    void StartServices(bool withController = true) {
        engine::SceneManager::SetupPersistentScene("Persistent", [withController](engine::Scene& scene) {
            scene.CreateObject("MainThreadExecutor")->AddComponent<MainThreadExecutor>();
            scene.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            if (withController)
                scene.CreateObject("SceneControllerManager")->AddComponent<SceneControllerManager>();
        });
    }

    static std::string ActiveName() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // Names of the loaded content scenes, in load order.
    static std::vector<std::string> ContentScenes() {
        std::vector<std::string> names;
        for (auto* s : engine::SceneManager::LoadedScenes())
            if (!s->isPersistent()) names.push_back(s->name());
        return names;
    }
    static SceneControllerManager& Controller() { return *SceneControllerManager::Instance(); }
    static engine::CanvasGroup& Fader() { return *Controller().faderCanvasGroup.get(); }

    // Runs frames until the controller is idle and its fade has ended.
    bool Settle(int maxFrames = 1200) {
        return rt->RunUntil(
            [] {
                auto* c = SceneControllerManager::Instance();
                return c && c->IsIdle();
            },
            maxFrames);
    }

    std::unique_ptr<engine::TestRuntime> rt;
    engine::LogCapture log;
};
