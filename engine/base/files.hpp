#pragma once
// The persistent data directory and whole-file operations on it.
// Every write goes to a temporary file that is flushed and renamed over the target,
// so an interrupted write leaves either the old file or the new one.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// The game's data directory: set by --data-dir, else $XDG_DATA_HOME/<app> or ~/.local/share/<app>.
void SetDataDir(const std::filesystem::path& dir);
const std::filesystem::path& DataDir();
std::filesystem::path DefaultDataDir(std::string_view appName);
// DataDir() / name
std::filesystem::path InData(std::string_view name);

// The whole file. A directory in the file's place, or a file longer than maxBytes, is refused
// before anything is read.
std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error = nullptr,
                                    std::size_t maxBytes = static_cast<std::size_t>(-1));
// Whether name is one of the temporary files WriteText makes for target ("<target>.tmp<pid>_<n>").
bool IsTempNameOf(std::string_view name, std::string_view target);
bool WriteText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
bool Delete(const std::filesystem::path& path, std::string* error = nullptr);
bool Exists(const std::filesystem::path& path);
// Renames a file; false with a message when it cannot.
bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

}  // namespace engine::files
