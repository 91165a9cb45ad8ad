/*
 * Builds shared pieces of the online screens in code: reward cards, input boxes, page frames and
 * grouped numbers. The builders create objects under a given parent and hand pointers back where
 * the caller still has something to wire or fill.
 */
#include "online/online_widgets.hpp"

#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_build.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"

using namespace engine;

namespace online_ui {

// Builds one card at x units from the list's centre; the caller spaces the cards, as nothing here
// looks at neighbours. The frame, picture and amount ignore pointer hits, so they do not block
// what lies behind them.
void RewardCard(GameObject* list, const std::string& name, float x, SpritePtr picture,
                const std::string& amount) {
    GameObject* e = ui::CreateUiObject(name, list, false);
    RectOf(e)->Place({0.5f, 0.5f}, {x, 0}, {170, 215});
    auto* frame = e->AddComponent<Image>();
    frame->color = theme::kPanelDeep;
    frame->cornerRadius = 18;
    frame->borderWidth = 2;
    frame->borderColor = theme::kEdge;
    frame->raycastTarget = false;
    GameObject* pic = ui::CreateUiObject("Icon", e, false);
    RectOf(pic)->Place({0.5f, 0.5f}, {0, 24}, {120, 120});
    auto* img = pic->AddComponent<Image>();
    img->sprite = std::move(picture);
    img->preserveAspect = true;
    img->raycastTarget = false;
    GameObject* label = shell::Node(e, "Amount");
    RectOf(label)->Place({0.5f, 0.0f}, {0, 32}, {165, 50});
    shell::Label(label, "Text", amount, 32, TextAnchor::MiddleCenter, theme::kParchment)->raycastTarget =
        false;
}

std::string Thousands(long long v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to come form whole groups of three: 1234567 has 7
        // digits, so one precedes index 1 (6 left) and index 4 (3 left), giving 1,234,567. The i >
        // 0 test stops 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

void Place(GameObject* o, Vec2 anchor, Vec2 pos) {
    auto* rt = RectOf(o);
    rt->SetAnchor(anchor);
    rt->anchoredPosition = pos;
}

InputField* InputBox(GameObject* parent, std::string name, std::string placeholder, Vec2 size, int limit) {
    GameObject* o = ui::CreateUiObject(std::move(name), parent, false);
    RectOf(o)->sizeDelta = size;
    auto* bg = o->AddComponent<Image>();
    bg->color = theme::kInk;
    bg->cornerRadius = 16;
    bg->borderWidth = theme::kEdgeWidth;
    bg->borderColor = theme::kEdge;
    Text* hint = shell::Label(o, "Placeholder", std::move(placeholder), 40, TextAnchor::MiddleLeft,
                              theme::kParchmentDim, 28);
    // Neither text takes pointer hits, so a press on them reaches the box that carries the input
    // field.
    hint->raycastTarget = false;
    Text* typed = shell::Label(o, "Text", "", 42, TextAnchor::MiddleLeft, theme::kParchment, 28);
    typed->raycastTarget = false;
    typed->wrap = false;
    auto* field = o->AddComponent<InputField>();
    field->textComponent = typed;
    field->placeholder = hint;
    field->characterLimit = limit;
    return field;
}

Page MakePage(GameObject* parent, std::string name, std::string title, Vec2 size) {
    Page p;
    p.root = shell::Node(parent, std::move(name));
    // The blocker is added before the panel, so it lies behind the panel and in front of what the
    // page covers.
    shell::Blocker(p.root, "Blocker");
    p.panel = shell::Panel(p.root, "Panel", size)->gameObject();
    GameObject* head = shell::Node(p.panel, "Title");
    // Title and rule hang from the panel's top edge with widths taken from its own: a panel 900
    // wide gives a 780 title and a 740 rule.
    RectOf(head)->Place({0.5f, 1.0f}, {0, -95}, {size.x - 120, 100});
    p.title = shell::Title(head, "Text", std::move(title), 60);
    GameObject* rule = ui::CreateUiObject("Rule", p.panel, false);
    RectOf(rule)->Place({0.5f, 1.0f}, {0, -165}, {size.x - 160, 3});
    auto* ruleImage = rule->AddComponent<Image>();
    ruleImage->color = theme::kEdge;
    ruleImage->raycastTarget = false;
    return p;
}

}  // namespace online_ui
