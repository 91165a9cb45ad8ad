// A small program on the engine alone, for end-to-end runs of the runtime's command line,
// automation scripts and screenshots.
#include <SDL.h>

#include "engine/base/log.hpp"
#include "engine/host/app.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/time.hpp"

namespace {

// Loads the demo scene half a second in, like a start-up sequence behind a fader.
class StartUp : public engine::Component {
  protected:
    // Start returns at once; the sequence runs on as a coroutine over later frames.
    void Start() override { StartRoutine(Run()); }

  private:
    engine::Routine Run() {
        engine::Log::Info("启动中");
        co_await engine::WaitForSeconds{0.5f};
        // Resumes with the loaded scene, which the next line makes active. The name must match the
        // one registered in main.
        engine::Scene* scene = co_await engine::SceneManager::LoadSceneAdditive("DemoScene");
        engine::SceneManager::SetActiveScene(scene);
        engine::Log::InfoF("场景 {0} 已激活，第 {1} 帧", scene->name(), engine::Time::frameCount());
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Registered before Parse runs in the App construction below, so the parser already knows the
    // flag.
    engine::CommandLine::RegisterFlag("--greet", "打个招呼");
    engine::App app({.title = "runtime demo", .appName = "seal-runtime-demo"},
                    engine::CommandLine::Parse(argc, argv));
    if (!app.Init()) return 2;
    // This stores a builder; the scene's objects are created when StartUp loads it by name.
    engine::SceneManager::RegisterScene("DemoScene", [](engine::Scene&) {
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        engine::GameObject::Create("Button", canvas);
        engine::Log::Info("演示场景已加载");
    });
    engine::SceneManager::SetupPersistentScene(
        "Persistent", [](engine::Scene&) { engine::GameObject::Create("StartUp")->AddComponent<StartUp>(); });
    // Has is tested first because the value is dereferenced straight away.
    if (app.commandLine().Has("--greet"))
        engine::Log::InfoF("你好，{0}", *app.commandLine().Value("--greet"));
    engine::Runtime::SetClearColor({0x3a, 0x2f, 0x23, 255});
    engine::Runtime::AddRenderHook(0, [](const engine::RenderContext& ctx) {
        SDL_SetRenderDrawColor(ctx.renderer, 0xe3, 0xd4, 0xb9, 255);
        // Centred at half the size: an 800 by 600 window gives a 400 by 300 rectangle at 200,150.
        // It is computed from the context on each call, so it follows the current size.
        SDL_Rect r{ctx.width / 4, ctx.height / 4, ctx.width / 2, ctx.height / 2};
        SDL_RenderFillRect(ctx.renderer, &r);
    });
    return app.Run();
}
