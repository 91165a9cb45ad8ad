// seal-museum: the game. Command line (besides the engine's --headless, --frames N, --script FILE,
// --screenshot FILE, --data-dir DIR, --seed N, --clock-offset SECONDS):
//   --debug --invincible --trigger-gaze   developer switches
//   --tables DIR                          configuration tables (default: content/tables beside the game)
//   --no-taptap / --taptap                store-platform build switch (default from content/platform.json)
//   --art-sheet FILE.png                  writes the contact sheet of every picture and clip frame, then
//   exits
//   --ad-seconds S                        length of the local advert video (default 5)
//   --autoplay POLICY --days N [--report FILE] [--no-render]   the game plays itself (src/autoplay)
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "autoplay/bot.hpp"
#include "combat/combat_scene.hpp"
#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/platform_utils.hpp"
#include "core/model/settings.hpp"
#include "core/save/save_store.hpp"
#include "core/script_bindings.hpp"
#include "engine/base/log.hpp"
#include "engine/host/app.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_system.hpp"
#include "items/inventory_screen.hpp"
#include "items/inventory_ui_manager.hpp"
#include "museum/museum_scene.hpp"
#include "museum/museum_script.hpp"
#include "museum/museum_view.hpp"
#include "museum/record_screens.hpp"
#include "online/ad_services.hpp"
#include "online/online_features.hpp"
#include "online/online_services.hpp"
#include "ruins/box_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/player.hpp"
#include "ruins/ruins_scene.hpp"
#include "ruins/script_explorer.hpp"
#include "ui/art_kit.hpp"
#include "ui/audio_content.hpp"
#include "ui/audio_services.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/gm_ui.hpp"
#include "ui/title_screens.hpp"

namespace fs = std::filesystem;

namespace {

fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::absolute(argv0, ec) : p;
}

void LoadTables(const engine::CommandLine& cmd, const fs::path& exe) {
    fs::path dir = cmd.Value("--tables").value_or(ConfigManager::DefaultContentDir(exe).string());
    std::string error;
    if (!ConfigManager::Instance().LoadFromDirectory(dir, &error))
        engine::Log::Error("[配置] 配置表加载不完整 (" + dir.string() + "): " + error);
}

// The contact sheet needs no window: pictures are drawn on the CPU and by a software renderer.
int WriteArtSheet(const engine::CommandLine& cmd, const fs::path& exe) {
    const std::string path = cmd.Value("--art-sheet").value_or("");
    if (path.empty()) {
        engine::Log::Error("用法：--art-sheet FILE.png（美术总览写入的图片文件）");
        return 2;
    }
    LoadTables(cmd, exe);
    std::string error;
    if (!art::WriteContactSheet(path, &error)) {
        engine::Log::Error("美术总览失败：" + error);
        return 1;
    }
    engine::Log::Info("美术总览已保存：" + path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (auto [flag, help] : {std::pair{"--debug", "开发者开关：调试"},
                              {"--invincible", "开发者开关：无敌"},
                              {"--trigger-gaze", "开发者开关：必定触发注视"},
                              {"--tables", "配置表目录"},
                              {"--no-taptap", "不接入商店平台"},
                              {"--taptap", "接入商店平台"},
                              {"--art-sheet", "把全部美术写成一张总览图后退出"}})
        engine::CommandLine::RegisterFlag(flag, help);
    autoplay::RegisterFlags();
    engine::CommandLine cmd = engine::CommandLine::Parse(argc, argv);
    std::string autoplayError;
    const std::optional<autoplay::Options> autoplayOptions = autoplay::ReadOptions(cmd, &autoplayError);
    if (autoplayOptions && !cmd.script.empty()) autoplayError = "--autoplay 不能与 --script 同时使用";
    if (!autoplayError.empty()) {
        engine::Log::Error(autoplayError);
        return 2;
    }
    const fs::path exe = ExecutablePath(argv[0]);

    Settings::debug = cmd.Has("--debug");
    Settings::invincible = cmd.Has("--invincible");
    Settings::triggerGaze = cmd.Has("--trigger-gaze");
    if (auto platform = FindContentPath("platform.json")) PlatformUtils::LoadFromSettings(*platform);
    if (cmd.Has("--no-taptap")) PlatformUtils::SetAndroidTapTap(false);
    if (cmd.Has("--taptap")) PlatformUtils::SetAndroidTapTap(true);

    if (cmd.Has("--art-sheet")) {
        if (std::string unknown = cmd.UnknownFlagsError(); !unknown.empty()) {
            engine::Log::Error(unknown);
            return 1;
        }
        return WriteArtSheet(cmd, exe);
    }

    engine::App app({.title = "封印博物馆", .appName = "seal-museum", .width = 540, .height = 960}, cmd);
    engine::UiSystem::RegisterScriptCommands();
    ScriptBindings::Register(Settings::debug);
    RegisterMuseumScriptCommands();
    record_screens::RegisterScriptCommands();
    ScriptExplorer::Register();
    ruins_scene::RegisterScriptCommands();
    AdServices::RegisterScriptCommands();
    OnlineServices::Register();
    OnlineFeatures::RegisterScriptCommands();
    if (!app.Init()) return 1;
    LoadTables(cmd, exe);
    // "<sprite=N>" in any label shows the digit sheet unless the label names its own; drawing
    // the digits waits for the first such label.
    engine::Text::SetDefaultSpriteSheet([] { return art::DigitSheet(); });
    // Offline play goes on when the platform cannot start; only its features are missing.
    if (std::string why; !OnlineServices::Setup(cmd, &why))
        engine::Log::Warning("[平台] 平台服务未能启动: " + why);

    AudioServices::Register();
    AdServices::Register(cmd);
    OnlineFeatures::Register();
    museum_scene::Register();
    record_screens::Register(!cmd.script.empty() || autoplayOptions.has_value());
    // The game-master panel exists only with the debug switch.
    if (Settings::debug) GMUI::RegisterPrefab();
    title_screens::Register();
    ContentScenes::RegisterAll();
    ruins_scene::Register();
    combat_scene::Register();
    // After the ruins screen, so that the backpack and the prop bar join its GameUI.
    InventoryScreen::Register();
    // After the inventory screen, so that the container panel's searching text is there.
    box_scene::Register();
    GameUIManager::openPlayerInventory = [] { InventoryScreen::OpenRuinsBackpack(); };
    GameUIManager::openInventoryWithRuins = [](Inventory& box) { InventoryScreen::OpenRuinsContainer(box); };
    // The curator stands still, and the museum's camera rests, while the inventory screen is open.
    InventoryUIManager::ScreenShown() = [](bool shown) {
        if (Player* p = Player::Instance()) p->PlayerInputIsDisabled = shown;
        if (MuseumViewControl* view = MuseumViewControl::Instance()) view->IsDisabled = shown;
    };
    engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& persistent) {
        ContentScenes::BuildPersistent(persistent);
        persistent.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
        AudioServices::BuildPersistent(persistent);
        AdServices::BuildPersistent(persistent);
        OnlineFeatures::BuildPersistent(persistent);
    });
    // A save that cannot be written is told to the player as a toast; play goes on in memory.
    SaveStore::WriteFailureNotice() = [](const std::string& notice) {
        if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(notice);
    };
    if (autoplayOptions) autoplay::Start(*autoplayOptions);
    return app.Run();
}
