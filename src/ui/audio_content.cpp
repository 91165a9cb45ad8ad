/*
 * Finds game data by trying several content roots in turn, then feeds it to the audio registry or
 * reads settings from it. The roots are searched afresh for each lookup, so a folder lacking one
 * file still leaves the next root to supply it. A missing folder or file yields zero or an empty
 * string rather than an error.
 */
#include "ui/audio_content.hpp"

#include <SDL.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/model/file_limits.hpp"
#include "engine/audio/audio.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/resources/resources.hpp"

std::optional<std::filesystem::path> FindContentPath(std::string_view relative) {
    std::vector<std::filesystem::path> roots;
    // This root stands for the content folder itself; the later two append "content".
    if (const char* env = std::getenv("SEAL_CONTENT_DIR"); env && *env) roots.emplace_back(env);
    if (char* base = SDL_GetBasePath()) {
        roots.emplace_back(std::filesystem::path(base) / "content");
        SDL_free(base);
    }
    // With an error code these filesystem calls do not throw; a failed existence check counts as
    // not found.
    std::error_code ec;
    roots.push_back(std::filesystem::current_path(ec) / "content");
    for (const auto& root : roots) {
        auto p = root / std::filesystem::path(std::string(relative));
        if (std::filesystem::exists(p, ec)) return p;
    }
    return std::nullopt;
}

int RegisterGameAudio(const std::filesystem::path& dir) {
    int n = engine::AudioClips::RegisterFolder(dir);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".json") continue;
        std::string name = e.path().stem().string();
        // dianji.json becomes "Audio/dianji", provided the clip registry knows that stem.
        if (!engine::AudioClips::Has(name)) continue;
        engine::Resources::Register<engine::AudioClip>("Audio/" + name,
                                                       [name] { return engine::AudioClips::Load(name); });
    }
    return n;
}

int RegisterGameAudio() {
    auto dir = FindContentPath("audio");
    if (!dir) {
        engine::Log::Warning("找不到音频配方目录 content/audio，游戏将没有声音");
        return 0;
    }
    return RegisterGameAudio(*dir);
}

std::string PlatformSetting(std::string_view key) {
    auto path = FindContentPath("platform.json");
    if (!path) return {};
    auto text = engine::files::ReadText(*path, nullptr, FileLimits::Settings.maxBytes);
    if (!text) return {};
    auto j = engine::json::ParseBounded(*text, FileLimits::Settings);
    if (!j.is_object()) {
        engine::Log::Warning("平台配置文件无法解析: " + path->string());
        return {};
    }
    auto it = j.find(std::string(key));
    // get<std::string>() throws on other types, so a number or boolean reads as empty instead.
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
