#pragma once
// Where the authored sound recipes and platform settings are found at run time, and the
// registration of every clip as a resource "Audio/<name>".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A file or folder under content/: $SEAL_CONTENT_DIR, then content/ beside the game binary,
// then content/ in the working directory. None when it is in none of them.
std::optional<std::filesystem::path> FindContentPath(std::string_view relative);

// Registers every recipe of content/audio as "Audio/<name>"; returns how many. Logs a warning
// when the folder cannot be found (the game then runs without sound).
int RegisterGameAudio();
// As above, from a given folder (tests).
int RegisterGameAudio(const std::filesystem::path& dir);

// A text value of content/platform.json; empty when the file or the key is missing.
std::string PlatformSetting(std::string_view key);
