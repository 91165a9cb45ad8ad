#pragma once
// Small builders shared by the online screens: a text input box in the shell's look, and a
// full-screen page frame (shade, panel, title, close button).
#include <string>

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

// Places an object by anchor and position inside its parent.
void Place(engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 pos);

}  // namespace online_ui
