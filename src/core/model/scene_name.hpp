/*
 * Converts between the scene enumeration and its text, with parsing built on the naming function
 * so that both directions agree.
 */
#pragma once
// The content scenes, loaded by the member's name as text.
#include <optional>
#include <string_view>

enum class SceneName : int { GameScene = 0, MuseumScene = 1, StartGameScene = 2, LoginScene = 3 };

constexpr const char* SceneNameText(SceneName name) {
    switch (name) {
        case SceneName::GameScene:
            return "GameScene";
        case SceneName::MuseumScene:
            return "MuseumScene";
        case SceneName::StartGameScene:
            return "StartGameScene";
        case SceneName::LoginScene:
            return "LoginScene";
    }
    // Reached only by a value outside the four members, such as one cast from an integer.
    return "";
}

constexpr std::optional<SceneName> ParseSceneName(std::string_view text) {
    // A new member must be added here too, or its text will not parse.
    for (SceneName n :
         {SceneName::GameScene, SceneName::MuseumScene, SceneName::StartGameScene, SceneName::LoginScene})
        if (text == SceneNameText(n)) return n;
    return std::nullopt;
}
