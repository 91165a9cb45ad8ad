#pragma once
// Small builders shared by the online screens: a text input box in the shell's look, and a
// full-screen page frame (shade, panel, title, close button).
#include <string>

#include "engine/render/texture.hpp"
#include "engine/ui/widgets.hpp"

namespace online_ui {

// An input box: ink field with a warm edge, the typed text and a dim placeholder.
engine::InputField* InputBox(engine::GameObject* parent, std::string name, std::string placeholder,
                             engine::Vec2 size, int characterLimit);

struct Page {
    engine::GameObject* root = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* title = nullptr;
};
// A page over everything: a shade that catches presses, a centred panel of `size` with a title.
Page MakePage(engine::GameObject* parent, std::string name, std::string title, engine::Vec2 size);

// One reward of a reward list: a framed card with its picture and the amount below, at x.
void RewardCard(engine::GameObject* list, const std::string& name, float x, engine::SpritePtr picture,
                const std::string& amount);

// 100000 as "100,000".
std::string Thousands(long long value);

// Places an object by anchor and position inside its parent.
void Place(engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 pos);

}  // namespace online_ui
