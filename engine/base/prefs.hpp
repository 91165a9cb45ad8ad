#pragma once
// Key-value preferences, kept as a small JSON file in the data directory.
#include <optional>
#include <string>
#include <string_view>

namespace engine::prefs {

int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0.0f);
std::string GetString(std::string_view key, std::string_view fallback = "");
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
// The stored value as text (a string as it is, a number as the file writes it); none when absent.
std::optional<std::string> ValueText(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// Writes the file now. Setters write too, so this is only needed after bulk changes.
void Save();
// Forgets what is in memory; the next access reads the file of the current data directory.
void Reload();

}  // namespace engine::prefs
