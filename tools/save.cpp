// seal-museum-tool save FILE [--tables DIR]: reads a save file by the game's own rules (the load
// and its after-load hooks) and prints it back on stdout exactly as the game would write it.
// The file is never changed, even when it cannot be read. Exit status 1 with the load error then.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/config_manager.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "tool_command.hpp"

namespace fs = std::filesystem;

namespace {

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

int RunSave(const std::vector<std::string>& args) {
    std::string file;
    fs::path tables;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tables" && i + 1 < args.size()) {
            tables = args[++i];
        } else if (file.empty() && args[i].rfind("--", 0) != 0) {
            file = args[i];
        } else {
            file.clear();
            break;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "用法: seal-museum-tool save FILE [--tables DIR]\n");
        return 2;
    }
    // The after-load hooks look up item kinds; the tables built next to the tool serve by default.
    if (tables.empty()) tables = ConfigManager::DefaultContentDir(ExecutablePath());
    if (fs::exists(tables)) {
        std::string error;
        if (!ConfigManager::Instance().LoadFromDirectory(tables, &error))
            engine::Log::Warning("[存档] 配置表不完整: " + error);
    }

    fs::path savePath(file);
    SaveStore store(savePath, savePath.parent_path() / SaveStore::DEATH_FILE);
    store.SetMoveAsideUnreadable(false);
    GameData::Bind(&store);
    SaveData* save = store.LoadCurrentGame();
    int status = 0;
    if (!save) {
        std::fprintf(stderr, "无法读取存档 %s: %s\n", file.c_str(), store.LastLoadError().c_str());
        status = 1;
    } else {
        std::string text = store.CurrentSaveText();
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    GameData::Unbind(&store);
    return status;
}

ToolCommandRegistrar reg{"save", "按游戏规则读取存档并原样输出（检查与修复）", RunSave};

}  // namespace
