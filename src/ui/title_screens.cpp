/*
 * Dresses the two title scenes when their hooks run: each hook calls Dress with that scene's UI
 * and button names and a flag that picks the plain or the broken look. Dress works down from the
 * canvas, first the backdrop, then the title, button and version under the named UI object.
 * Whatever it looks up and does not find is skipped, except the title, which it creates.
 */
#include "ui/title_screens.hpp"

#include "core/content_scenes.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/art_kit.hpp"
#include "ui/shell_style.hpp"

using engine::GameObject;

namespace {

// Two thirds of the 1080 x 1920 reference size on each side, so the picture keeps the same 9:16
// shape.
constexpr int kBackdropW = 720, kBackdropH = 1280;

void Dress(engine::Scene& scene, const char* uiName, const char* buttonName, bool broken) {
    GameObject* canvas = scene.Find("Canvas");
    if (!canvas) return;
    if (GameObject* bg = canvas->FindChild("Background"))
        if (auto* img = bg->GetComponent<engine::Image>()) {
            // One picture per look, painted the first time that look is needed and kept for later
            // visits to the scene.
            static engine::SpritePtr sprites[2];
            auto& sprite = sprites[broken ? 1 : 0];
            if (!sprite) sprite = engine::Sprite::Whole(art::TitlePicture(kBackdropW, kBackdropH, broken));
            img->sprite = sprite;
            img->color = engine::Color::White();
        }
    GameObject* ui = canvas->FindChild(uiName);
    if (!ui) return;
    GameObject* titleObj = ui->FindChild("TitleText");
    if (!titleObj) {
        titleObj = engine::ui::CreateUiObject("TitleText", ui, false);
        titleObj->AddComponent<engine::Text>()->text = "封印博物馆";
    }
    // From here on a title found in the scene and a new one are treated alike; only a new one is
    // given its text above.
    engine::RectOf(titleObj)->Place({0.5f, 0.5f}, {0, 360}, {1000, 200});
    auto* title = titleObj->GetComponent<engine::Text>();
    title->font = engine::FontFace::Serif;
    title->fontSize = 132;
    title->color = theme::kParchment;
    title->alignment = engine::TextAnchor::MiddleCenter;
    title->outlineWidth = 5;
    title->outlineColor = theme::kInk;
    if (GameObject* b = ui->FindChild(buttonName)) {
        // Below the museum on its hill.
        engine::RectOf(b)->Place({0.5f, 0.5f}, {0, -640}, {560, 160});
        if (auto* img = b->GetComponent<engine::Image>()) {
            img->color = broken ? theme::kDanger : theme::kWarm;
            // Half the button's height of 160, which rounds each end into a half circle.
            img->cornerRadius = 80;
            img->borderWidth = 4;
            img->borderColor = theme::kInk;
        }
        if (GameObject* t = b->FindChild("Text"))
            if (auto* text = t->GetComponent<engine::Text>()) {
                text->font = engine::FontFace::Serif;
                text->fontSize = 64;
                text->color = theme::kInk;
            }
    }
    if (GameObject* v = ui->FindChild("VersionText")) {
        engine::RectOf(v)->Place({0.5f, 0}, {0, 80}, {600, 60});
        if (auto* text = v->GetComponent<engine::Text>()) {
            text->fontSize = 34;
            text->color = theme::kParchmentDim;
        }
    }
}

}  // namespace

namespace title_screens {

void Register() {
    ContentScenes::Extend("LoginScene", [](engine::Scene& s) { Dress(s, "LoginUI", "StartBtn", false); });
    ContentScenes::Extend("StartGameScene",
                          [](engine::Scene& s) { Dress(s, "StartGameUI", "StartGameBtn", true); });
}

}  // namespace title_screens
