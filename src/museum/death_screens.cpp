/*
 * Builds and fills the two full-screen pages shown when a run or the whole game ends. Both Build
 * functions take a dark page from Page, add texts with Body and a scene-changing button with Back,
 * and activate the root last. Init then writes the texts, makes the button usable again and plays
 * the fade, so it must come after Build has set the references. RegisterPrefabs makes both
 * builders available through the resource registry.
 */
#include "museum/death_screens.hpp"

#include <fmt/format.h>

#include "core/scene_controller_manager.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"
#include "ui/button_sound.hpp"
#include "ui/shell_style.hpp"
#include "ui/ui_fade_controller.hpp"

using engine::GameObject;

namespace {

// The dark page both screens share: a black shade, a brass rule at ruleY, a fade.
GameObject* Page(GameObject* parent, const char* name, float ruleY, UIFadeController** fadeOut) {
    GameObject* root = shell::Node(parent, name);
    // Kept inactive while the tree is assembled; each Build switches it on as its last step, when
    // the fade's fields and the screen's references are set.
    root->SetActive(false);
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // The fallen scene shows faintly through the dark.
    shell::Blocker(root, "Background", engine::Color{6, 4, 4, 228});
    GameObject* rule = engine::ui::CreateUiObject("Rule", root, false);
    engine::RectOf(rule)->Place({0.5f, 0.5f}, {0, ruleY}, {640, 3});
    auto* r = rule->AddComponent<engine::Image>();
    r->color = theme::kEdge;
    // The rule is decoration and must not take pointer hits.
    r->raycastTarget = false;
    // Handed back through fadeOut, which is an output pointer and says nothing about the fade's
    // direction: isFadeOut is false here. The pointer is written unchecked, so callers must pass a
    // valid address.
    auto* fade = root->AddComponent<UIFadeController>();
    fade->canvasGroup = group;
    fade->isFadeOut = false;
    fade->fadeInTime = 1.0f;
    *fadeOut = fade;
    return root;
}

// Makes a centred serif text with no content; Init supplies the words, and a caller may replace
// the colour afterwards, as the day line does.
engine::Text* Body(GameObject* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                   float fontSize) {
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(o)->Place({0.5f, 0.5f}, pos, size);
    auto* t = o->AddComponent<engine::Text>();
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = theme::kParchment;
    t->font = engine::FontFace::Serif;
    t->lineSpacing = 1.25f;
    return t;
}

// Makes the button that leaves the page for the given scene. It is anchored to the bottom edge,
// unlike the centred texts, so it keeps its distance of 260 from that edge whatever the page
// height.
engine::Button* Back(GameObject* parent, const char* label, const char* scene) {
    engine::Button* b = shell::TextButton(parent, "BackBtn", label, {520, 140});
    engine::RectOf(b->gameObject())->Place({0.5f, 0.0f}, {0, 260}, {520, 140});
    b->gameObject()->AddComponent<ButtonSound>();
    // The handler outlives this call, so it captures a checked reference to the button and its own
    // copy of the scene name.
    engine::Ref<engine::Button> self = b;
    std::string target = scene;
    b->onClick.AddListener([self, target] {
        // Disabled on the first press so that a second one cannot ask for the scene again during
        // the fade; Init enables it again.
        if (auto* btn = self.get()) btn->interactable = false;
        if (auto* scenes = SceneControllerManager::Instance()) scenes->FadeAndLoadScene(target);
    });
    return b;
}

}  // namespace

// The resurrection text is fixed and ignores officeIndex; the other one names the curator's
// number, so 3 gives "第3任". The day line is written in both cases.
void PlayerDeathUI::Init(int survivalDays, int officeIndex, bool isResurrection) {
    if (auto* t = mainText.get())
        t->SetText(
            isResurrection
                ? std::string("你在探索中精神失常，幸运的是它替你承担了一切")
                : fmt::format("第{0}任博物馆馆主在冒险中精神失控死亡\n新的幸运儿将继承博物馆继续守护世界…",
                              officeIndex));
    if (auto* t = daysText.get()) t->SetText(fmt::format("第{0}天", survivalDays));
    if (auto* b = backBtn.get()) b->interactable = true;
    if (auto* f = fade.get()) f->Play();
}

GameObject* PlayerDeathUI::Build(GameObject* parent) {
    UIFadeController* fade = nullptr;
    // The rule underlines the day.
    GameObject* root = Page(parent, "PlayerDeathUI", 320, &fade);
    auto* ui = root->AddComponent<PlayerDeathUI>();
    ui->fade = fade;
    // At 140 high around y = 420 the day line reaches down to 350, which leaves 30 above the rule
    // at 320.
    ui->daysText = Body(root, "DaysText", {0, 420}, {900, 140}, 96);
    ui->daysText->color = theme::kWarm;
    ui->mainText = Body(root, "MainText", {0, 60}, {940, 400}, 48);
    ui->backBtn = Back(root, "返回博物馆", "MuseumScene");
    root->SetActive(true);
    return root;
}

// The text takes officeIndex first and the day total second, the reverse of the parameter order.
// Both are ints, so a swap would compile unnoticed.
void GameOverUI::Init(int totalSurvivalDays, int officeIndex) {
    if (auto* t = text.get())
        t->SetText(
            fmt::format("博物馆历经{0}任馆主接手，总计支撑了{1}"
                        "天，\n馆主的名字不断更换，展柜被反复修补，\n仪式被一次次重演，\n记录却再也无法更新。"
                        "\n\n最终，封印崩解，\n祂走出展柜，世界失去了“历史”的资格。\n博物馆完成了它最后一次展"
                        "览。\n\n--没有观众，只有幸存的回声。",
                        officeIndex, totalSurvivalDays));
    if (auto* b = backBtn.get()) b->interactable = true;
    if (auto* f = fade.get()) f->Play();
}

GameObject* GameOverUI::Build(GameObject* parent) {
    UIFadeController* fade = nullptr;
    // The rule heads the epitaph, clear of its lines.
    GameObject* root = Page(parent, "GameOverUI", 620, &fade);
    auto* ui = root->AddComponent<GameOverUI>();
    ui->fade = fade;
    // This box spans y from -420 to 780 and so contains the rule at 620. The centred lines stay
    // clear of it only while they reach less than 440 above the box's centre; check this when
    // lengthening the text.
    ui->text = Body(root, "Text", {0, 180}, {980, 1200}, 44);
    ui->backBtn = Back(root, "重新开始", "StartGameScene");
    root->SetActive(true);
    return root;
}

// Each path is tested on its own, so repeated calls do nothing more and a template already
// registered under a path is kept.
void death_screens::RegisterPrefabs() {
    if (!engine::Resources::Exists(PlayerDeathUI::kPrefabPath))
        engine::Resources::RegisterPrefab(PlayerDeathUI::kPrefabPath,
                                          [](GameObject* parent) { return PlayerDeathUI::Build(parent); });
    if (!engine::Resources::Exists(GameOverUI::kPrefabPath))
        engine::Resources::RegisterPrefab(GameOverUI::kPrefabPath,
                                          [](GameObject* parent) { return GameOverUI::Build(parent); });
}
