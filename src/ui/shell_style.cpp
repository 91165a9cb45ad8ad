/*
 * Builds the widgets the screens share, from plain nodes, boxes and labels up to panels, buttons,
 * sliders and checkboxes, all in the theme's colours. Each builder creates its objects under the
 * given parent and returns the component the caller works with. Compound widgets are put together
 * from child objects, with presses taken by the root and turned off on the decorative images. Some
 * child names matter, because ButtonLabel finds a caption by its name.
 */
#include "ui/shell_style.hpp"

#include "engine/ui/ui_build.hpp"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace shell {

GameObject* Node(GameObject* parent, std::string name) {
    return engine::ui::CreateUiObject(std::move(name), parent);
}

// Takes the presses that land on it, so they do not reach what lies beneath.
engine::Image* Blocker(GameObject* parent, std::string name, Color shade) {
    GameObject* o = Node(parent, std::move(name));
    auto* img = o->AddComponent<engine::Image>();
    img->color = shade;
    img->raycastTarget = true;
    return img;
}

// Stacks a shadow and a face on a bordered plate and returns the plate's image. Callers put their
// content on that image's object, after the shadow and the face.
engine::Image* Panel(GameObject* parent, std::string name, Vec2 size, Vec2 anchor, Vec2 pos) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->Place(anchor, pos, size);
    // A soft drop shadow under the panel reads as depth on dark rooms.
    GameObject* shadow = engine::ui::CreateUiObject("Shadow", o, false);
    // A negative inset makes the shadow 10 larger than the panel on each side, and its corners are
    // rounder to match. The shift of -8 moves it down.
    shadow->GetComponent<engine::RectTransform>()->StretchToParent(-10);
    shadow->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -8};
    auto* sh = shadow->AddComponent<engine::Image>();
    sh->color = Color{0, 0, 0, 110};
    sh->cornerRadius = theme::kCorner + 8;
    sh->raycastTarget = false;
    auto* img = o->AddComponent<engine::Image>();
    img->color = theme::kPanelDeep;
    img->gradientTop.reset();
    img->cornerRadius = theme::kCorner;
    img->borderWidth = theme::kEdgeWidth;
    img->borderColor = theme::kEdge;
    // Inner face: a lighter band towards the top, like lamp light on the panel.
    GameObject* face = engine::ui::CreateUiObject("Face", o, true);
    // The inset leaves the border and 5 more of the dark plate visible around the face. The
    // smaller corner radius keeps the two curves roughly parallel.
    face->GetComponent<engine::RectTransform>()->StretchToParent(theme::kEdgeWidth + 5);
    auto* f = face->AddComponent<engine::Image>();
    f->color = theme::kPanel;
    f->cornerRadius = theme::kCorner - 6;
    f->raycastTarget = false;
    return img;
}

// The text fills its parent apart from the inset, so the parent decides its size. Callers that
// need another shape adjust the rectangle afterwards, as Checkbox does.
engine::Text* Label(GameObject* parent, std::string name, std::string text, float size,
                    engine::TextAnchor align, Color color, float inset) {
    GameObject* o = Node(parent, std::move(name));
    o->GetComponent<engine::RectTransform>()->StretchToParent(inset);
    auto* t = o->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    return t;
}

// A plain coloured shape for decoration; presses pass through it.
engine::Image* Box(GameObject* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
                   float corner) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->Place(anchor, pos, size);
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = corner;
    img->raycastTarget = false;
    return img;
}

// Unlike Label, this text has a place and size of its own and does not take presses.
engine::Text* TextAt(GameObject* parent, std::string name, std::string text, Vec2 anchor, Vec2 pos, Vec2 size,
                     float fontSize, Color color, engine::TextAnchor align) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->Place(anchor, pos, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

engine::Text* Title(GameObject* parent, std::string name, std::string text, float size) {
    auto* t =
        Label(parent, std::move(name), std::move(text), size, engine::TextAnchor::MiddleCenter, theme::kWarm);
    t->font = engine::FontFace::Serif;
    // A title stays on one line, so the caller must give it enough width.
    t->wrap = false;
    return t;
}

namespace {
// The plate, edge and label colours of each kind of text button.
struct ButtonColors {
    // ColorsOf fills these by position, so a change of order here must be made there too.
    Color plate, edge, text;
    bool flat;  // no gradient
};
ButtonColors ColorsOf(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Primary:
            return {theme::kWarmDeep, theme::kWarm, theme::kParchment, true};
        case ButtonKind::Secondary:
            return {theme::kPanelLight, theme::kEdge, theme::kParchmentDim, false};
        case ButtonKind::Danger:
            // Leaves the switch for the return below, which also gives a value outside the enum a
            // defined result.
            break;
    }
    return {theme::kDangerDeep, theme::kDanger, theme::kParchment, false};
}
}  // namespace

// Sets the size but no position, so the caller places the button. The label's name "Text" is what
// ButtonLabel looks for.
engine::Button* TextButton(GameObject* parent, std::string name, std::string text, Vec2 size,
                           ButtonKind kind) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->sizeDelta = size;
    auto* img = o->AddComponent<engine::Image>();
    // The corners scale with the height: a button 120 high gets a radius of 26.4.
    img->cornerRadius = size.y * 0.22f;
    img->borderWidth = theme::kEdgeWidth;
    const ButtonColors colors = ColorsOf(kind);
    img->color = colors.plate;
    img->borderColor = colors.edge;
    if (colors.flat) img->gradientTop.reset();
    auto* b = o->AddComponent<engine::Button>();
    b->pressedColor = Color{190, 175, 150};
    b->disabledColor = Color{150, 150, 150, 140};
    auto* label = Label(o, "Text", std::move(text), theme::kButtonTextSize, engine::TextAnchor::MiddleCenter,
                        colors.text, 8);
    label->wrap = false;
    // A long caption shrinks to fit on its one line, down to the minimum size set next.
    label->bestFit = true;
    label->minFontSize = 24;
    return b;
}

// Recolours a button already built, for example when its meaning changes. A null button is
// ignored, and a button without an image or a label has just the parts it does have painted.
void PaintButton(engine::Button* button, ButtonKind kind) {
    if (!button) return;
    const ButtonColors colors = ColorsOf(kind);
    if (auto* img = button->GetComponent<engine::Image>()) {
        img->color = colors.plate;
        img->borderColor = colors.edge;
    }
    if (auto* label = ButtonLabel(button)) label->color = colors.text;
}

// Gives null for a null button, for one without a child named "Text" and for a child that carries
// no text.
engine::Text* ButtonLabel(engine::Button* button) {
    if (!button) return nullptr;
    GameObject* t = button->gameObject()->FindChild("Text");
    return t ? t->GetComponent<engine::Text>() : nullptr;
}

engine::Button* CloseButton(GameObject* parent, std::string name) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    // Anchor and pivot are both the top right corner, so the button's own corner sits 18 in from
    // the parent's edges.
    o->GetComponent<engine::RectTransform>()->Place({1, 1}, {-18, -18}, {84, 84}, {1, 1});
    auto* img = o->AddComponent<engine::Image>();
    img->color = theme::kPanelLight;
    // Half of 84, which makes the button a circle.
    img->cornerRadius = 42;
    img->borderWidth = theme::kEdgeWidth;
    img->borderColor = theme::kEdge;
    auto* b = o->AddComponent<engine::Button>();
    auto* x = Label(o, "Text", "×", 56, engine::TextAnchor::MiddleCenter, theme::kParchment);
    x->wrap = false;
    return b;
}

// Builds a track, a fill and a knob whose measures all follow the height. At a height of 80 the
// track is 22.4 high and the knob 48 wide. Position is left to the caller.
engine::Slider* Slider(GameObject* parent, std::string name, Vec2 size) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->sizeDelta = size;
    auto* hit = o->AddComponent<engine::Image>();
    hit->color = Color::Clear();  // the whole slider takes presses
    GameObject* bg = Node(o, "Background");
    // Stretched across the width but pinned to the middle line, so the y of sizeDelta is the
    // track's real height.
    bg->GetComponent<engine::RectTransform>()->SetAnchors({0, 0.5f}, {1, 0.5f});
    bg->GetComponent<engine::RectTransform>()->sizeDelta = {0, size.y * 0.28f};
    auto* track = bg->AddComponent<engine::Image>();
    track->color = theme::kInk;
    track->cornerRadius = size.y * 0.14f;
    track->borderWidth = 2;
    track->borderColor = theme::kEdge;
    track->raycastTarget = false;
    GameObject* area = Node(o, "Fill Area");
    area->GetComponent<engine::RectTransform>()->SetAnchors({0, 0.5f}, {1, 0.5f});
    // The same anchors and height as the track, so the fill lies exactly over it; change the two
    // together.
    area->GetComponent<engine::RectTransform>()->sizeDelta = {0, size.y * 0.28f};
    GameObject* fill = Node(area, "Fill");
    auto* fillImg = fill->AddComponent<engine::Image>();
    fillImg->color = theme::kWarm;
    // The top colour equals the base colour, so the fill shows no gradient.
    fillImg->gradientTop = theme::kWarm;
    fillImg->cornerRadius = size.y * 0.14f;
    fillImg->raycastTarget = false;
    GameObject* slide = Node(o, "Handle Slide Area");
    // One knob width less than the slider, so the knob stops at the ends without sticking out. A
    // slider of 500 by 80 leaves 500 - 48 = 452 for its travel.
    slide->GetComponent<engine::RectTransform>()->sizeDelta = {-size.y * 0.6f, 0};
    GameObject* handle = engine::ui::CreateUiObject("Handle", slide, false);
    auto* hrt = handle->GetComponent<engine::RectTransform>();
    // Both anchors share one x, so the width comes from sizeDelta alone, while the height follows
    // the slide area.
    hrt->SetAnchors({0, 0}, {0, 1});
    hrt->sizeDelta = {size.y * 0.6f, 0};
    auto* knob = handle->AddComponent<engine::Image>();
    knob->color = theme::kParchment;
    // Half the knob's width, for round ends.
    knob->cornerRadius = size.y * 0.3f;
    knob->borderWidth = 3;
    knob->borderColor = theme::kWarmDeep;
    knob->raycastTarget = false;
    // Added once the fill and the knob exist, since it needs references to both.
    auto* s = o->AddComponent<engine::Slider>();
    s->fillRect = fill->GetComponent<engine::RectTransform>();
    s->handleRect = hrt;
    s->targetGraphic = knob;
    return s;
}

// Builds a square box with a mark inside and a caption to its right, all measured from the height.
// At a height of 60 the box is 48 wide and its mark is inset by 9.6 on each side.
engine::Toggle* Checkbox(GameObject* parent, std::string name, std::string label, Vec2 size) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->sizeDelta = size;
    auto* hit = o->AddComponent<engine::Image>();
    // Invisible, but it makes the caption and the space around the box take presses as well.
    hit->color = Color::Clear();
    GameObject* box = engine::ui::CreateUiObject("Background", o, false);
    box->GetComponent<engine::RectTransform>()->Place({0, 0.5f}, {size.y * 0.5f, 0},
                                                      {size.y * 0.8f, size.y * 0.8f});
    auto* bi = box->AddComponent<engine::Image>();
    bi->color = theme::kInk;
    bi->cornerRadius = 8;
    bi->borderWidth = 3;
    bi->borderColor = theme::kEdge;
    bi->raycastTarget = false;
    GameObject* check = Node(box, "Checkmark");
    check->GetComponent<engine::RectTransform>()->StretchToParent(size.y * 0.16f);
    auto* ci = check->AddComponent<engine::Image>();
    ci->color = theme::kWarm;
    ci->cornerRadius = 4;
    ci->raycastTarget = false;
    auto* t = Label(o, "Label", std::move(label), theme::kBodySize, engine::TextAnchor::MiddleLeft);
    auto* trt = t->GetComponent<engine::RectTransform>();
    trt->anchorMin = {0, 0};
    trt->anchorMax = {1, 1};
    // Narrows the caption by 1.2 heights and moves it right by half of that, so its right edge
    // stays in place and the room on the left goes to the box. At a height of 60 the text begins
    // 72 from the left.
    trt->sizeDelta = {-size.y * 1.2f, 0};
    trt->anchoredPosition = {size.y * 0.6f, 0};
    auto* tg = o->AddComponent<engine::Toggle>();
    tg->graphic = check;
    tg->targetGraphic = bi;
    return tg;
}

}  // namespace shell
