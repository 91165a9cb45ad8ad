#pragma once
// Builders for the shell's widgets in the game's look. Every object gets a stable name so that
// scripts can reach it ("…/Panel/RightButton").
#include <string>

#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/theme.hpp"

namespace shell {

enum class ButtonKind { Primary, Secondary, Danger };

// A plain rectangle-transform object stretched over its parent.
engine::GameObject* Node(engine::GameObject* parent, std::string name);
// A full-screen shade that catches every press behind a popup.
engine::Image* Blocker(engine::GameObject* parent, std::string name, engine::Color shade = theme::kShade);
// A rounded ink panel with a warm edge, centred at anchor + pos.
engine::Image* Panel(engine::GameObject* parent, std::string name, engine::Vec2 size,
                     engine::Vec2 anchor = {0.5f, 0.5f}, engine::Vec2 pos = {0, 0});
// A label stretched over its parent, inset by `inset` units.
engine::Text* Label(engine::GameObject* parent, std::string name, std::string text,
                    float size = theme::kBodySize,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                    engine::Color color = theme::kParchment, float inset = 0);
// A plain shape or picture placed at anchor + pos with its size (no press target).
engine::Image* Box(engine::GameObject* parent, std::string name, engine::Vec2 anchor, engine::Vec2 pos,
                   engine::Vec2 size, engine::Color color, float corner = 0);
// A label placed at anchor + pos with its size (no press target).
engine::Text* TextAt(engine::GameObject* parent, std::string name, std::string text, engine::Vec2 anchor,
                     engine::Vec2 pos, engine::Vec2 size, float fontSize = theme::kBodySize,
                     engine::Color color = theme::kParchment,
                     engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A serif title.
engine::Text* Title(engine::GameObject* parent, std::string name, std::string text,
                    float size = theme::kTitleSize);
// A rounded button with a label child named "Text".
engine::Button* TextButton(engine::GameObject* parent, std::string name, std::string text, engine::Vec2 size,
                           ButtonKind kind = ButtonKind::Primary);
// The button's label.
engine::Text* ButtonLabel(engine::Button* button);
// Gives a text button another kind's colours (its plate, edge and label).
void PaintButton(engine::Button* button, ButtonKind kind);
// A round "×" button in the top-right corner of its parent.
engine::Button* CloseButton(engine::GameObject* parent, std::string name = "CloseButton");
// A horizontal slider: "Background" track, "Fill Area/Fill", "Handle Slide Area/Handle".
engine::Slider* Slider(engine::GameObject* parent, std::string name, engine::Vec2 size);
// A check box with a label: "Background/Checkmark", "Label".
engine::Toggle* Checkbox(engine::GameObject* parent, std::string name, std::string label, engine::Vec2 size);

}  // namespace shell
