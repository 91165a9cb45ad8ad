/*
 * Builds and runs the archives screen, which shows the exhibit catalogue and the fallen curators
 * as two sliding pages. ArchivesUI::Build assembles the object tree while its root is inactive,
 * hands the references to the components and then activates it; ArchivesUI::Start wires the tabs
 * and shows the catalogue. CollectedUI copies the collected ids out of the save, and these, with
 * the quality filter and the missing-only toggle, decide which entries are rebuilt and how they
 * look. CuratorUI turns the death records into rows a single time. Both page switches go through
 * StartSlide, which stops the previous slide before starting another.
 */
#include "museum/archives_ui.hpp"

#include <cmath>
#include <numbers>

#include "core/model/config_manager.hpp"
#include "core/player/death_leaderboard.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "engine/base/log.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_build.hpp"
#include "items/item_art.hpp"
#include "museum/model/record_screens_text.hpp"
#include "ui/art_kit.hpp"
#include "ui/button_sound.hpp"
#include "ui/input_lock.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Vec2;

namespace {

// Shared by both pages. The catalogue grid gets three columns from it: 3 * 300 for cells, 2 * 20
// for gaps and 2 * 10 for padding make 960, while a fourth column would need 1280.
constexpr float kPageWidth = 980;
constexpr float kPageHeight = 1420;
constexpr float kEntryWidth = 300;
constexpr float kEntryHeight = 380;

// Hides an entry at once and destroys it at the end of the frame.
void DropChildren(GameObject* parent) {
    if (!parent) return;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        GameObject* c = parent->GetChild(i);
        // Destruction is deferred, so a child dropped earlier in the same frame can still be
        // listed here; it is skipped rather than destroyed twice.
        if (!c || c->IsDestroying()) continue;
        c->SetActive(false);
        engine::Destroy(c);
    }
}

// Because dropped children linger until the frame ends, counting the raw children right after a
// rebuild would mix old entries with new ones. This keeps just the active ones that are not being
// destroyed.
std::vector<GameObject*> LiveChildren(GameObject* parent) {
    std::vector<GameObject*> out;
    if (!parent) return out;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        if (GameObject* c = parent->GetChild(i); c && !c->IsDestroying() && c->activeSelf()) out.push_back(c);
    return out;
}

// A vertical scroll view over the page; the content grows with its children.
GameObject* ScrollList(GameObject* page, Vec2 pos, Vec2 size, bool grid) {
    GameObject* view = engine::ui::CreateUiObject("ScrollView", page, false);
    engine::RectOf(view)->Place({0.5f, 0.5f}, pos, size);
    view->AddComponent<engine::RectMask2D>();
    auto* hit = view->AddComponent<engine::Image>();
    // Alpha 1, on the same 0 to 255 scale as the other colours here, leaves the image practically
    // invisible while still giving the view a graphic over its whole area.
    hit->color = Color{0, 0, 0, 1};
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    GameObject* content = engine::ui::CreateUiObject("Content", view, false);
    auto* crt = engine::RectOf(content);
    // The content is pinned to the view's top edge and stretched to its width. With the pivot at
    // the top and a zero width delta, extra height extends downwards and the first row stays in
    // place.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    if (grid) {
        auto* g = content->AddComponent<engine::GridLayoutGroup>();
        g->cellSize = {kEntryWidth, kEntryHeight};
        g->spacing = {20, 20};
        g->padding = {10, 10, 10, 10};
        g->childAlignment = TextAnchor::UpperCenter;
    } else {
        auto* v = content->AddComponent<engine::VerticalLayoutGroup>();
        v->spacing = 20;
        v->padding = {10, 10, 10, 10};
        // The layout must not resize its children: the curator rows set their own 920 by 330 size
        // through sizeDelta, and the group only positions them.
        v->childControlWidth = v->childControlHeight = false;
        v->childForceExpandWidth = v->childForceExpandHeight = false;
        v->childAlignment = TextAnchor::UpperCenter;
    }
    // Takes the height from the layout group's preferred size, so entries can be added or dropped
    // without anyone computing the scroll range.
    auto* fit = content->AddComponent<engine::ContentSizeFitter>();
    fit->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
    scroll->content = crt;
    return content;
}

// Positions are measured from the top centre of the parent. At x = -170 and x = 170 the 300-wide
// tabs span -320 to -20 and 20 to 320, leaving a gap of 40. The bar's name matters, since
// SetButtonActive finds it by that name.
engine::Button* Tab(GameObject* parent, const char* name, const char* label, float x) {
    auto* b = shell::TextButton(parent, name, label, {300, 90}, shell::ButtonKind::Secondary);
    engine::RectOf(b->gameObject())->Place({0.5f, 1}, {x, -230}, {300, 90});
    b->gameObject()->AddComponent<ButtonSound>();
    // The mark of the current page: a lamp-lit bar under the tab.
    shell::Box(b->gameObject(), "CheckMask", {0.5f, 0}, {0, -6}, {240, 8}, theme::kWarm, 4);
    return b;
}

}  // namespace

// ---- CollectedUI --------------------------------------------------------------------------------

void CollectedUI::ReadCollected() {
    // The set is a snapshot that is rebuilt from scratch. Without museum data it stays empty, and
    // every exhibit then counts as missing.
    collectedIds.clear();
    if (MuseumInfo* m = GameData::museumInfo())
        collectedIds.insert(m->GetCollectedItemIds().begin(), m->GetCollectedItemIds().end());
}

// Start may call this after someone else already has, so a second call does nothing; repeating it
// would add another toggle listener, and two listeners would cancel each other out on one click.
void CollectedUI::Init() {
    if (initialised_) return;
    initialised_ = true;
    if (auto* b = notCollectBtn.get()) {
        Ref<CollectedUI> self(this);
        b->onClick.AddListener([self] {
            if (self) self->OnNotCollectedBtnClicked();
        });
    }
    // Matches showingOnlyNotCollected, which starts out false.
    if (auto* m = notCollectBtnMark.get()) m->SetActive(false);
    ReadCollected();
    // Has to be filled before the quality tabs, the entries and the progress are built, because
    // all three are derived from this list.
    allItems = ConfigManager::Instance().ItemConfigs.GetExhibitsItems();
    DropChildren(itemParent.get());
    CreateQualityButtons();
    // The tab without a quality is the one for all items, and it is the one highlighted to match
    // the unfiltered list shown next.
    for (auto& t : qualityButtonUIs)
        if (t && !t->quality) UpdateQualityButtonVisual(t.get());
    ShowItemsByFilter(std::nullopt);
    UpdateProgressBar();
}

// On the first enable Init has not run yet, so there is nothing to refresh; Init reads the save
// and draws the list itself.
void CollectedUI::OnEnable() {
    // Shown again later: the marks and the progress follow what came back since.
    if (initialised_) RefreshAfterCollect();
}

// The ids must be read first, since both the bar and the entries are computed from them. The
// chosen quality and the missing-only toggle survive the refresh.
void CollectedUI::RefreshAfterCollect() {
    ReadCollected();
    UpdateProgressBar();
    ShowItemsByFilter(currentQualityFilter);
}

// The unfiltered tab comes first, followed by one tab for each quality that QualityTabs derives
// from allItems. The old references are cleared along with the old buttons, so the highlight loop
// does not visit dropped tabs.
void CollectedUI::CreateQualityButtons() {
    DropChildren(classifyBtnParent.get());
    qualityButtonUIs.clear();
    CreateQualityButton("全部", std::nullopt);
    for (ItemQuality q : collection::QualityTabs(allItems)) CreateQualityButton(ItemQualityName(q), q);
}

// Returns null when there is no parent for the buttons; otherwise the new tab is also recorded in
// qualityButtonUIs, which is what makes it take part in highlighting.
QualityButtonUI* CollectedUI::CreateQualityButton(const std::string& displayName,
                                                  std::optional<ItemQuality> quality) {
    GameObject* parent = classifyBtnParent.get();
    if (!parent) return nullptr;
    auto* b = shell::TextButton(parent, "QualityBtn", displayName, {150, 72}, shell::ButtonKind::Secondary);
    GameObject* o = b->gameObject();
    if (auto* l = shell::ButtonLabel(b)) l->fontSize = 28;
    if (auto* img = o->GetComponent<engine::Image>()) img->color = theme::kPanelDeep;
    // A translucent dark sheet of the button's own size. UpdateQualityButtonVisual turns it off
    // for the selected tab and on for the others.
    auto* dim = shell::Box(o, "unSelect", {0.5f, 0.5f}, {0, 0}, {150, 72}, theme::kInk.WithAlpha(110), 14);
    auto* ui = o->AddComponent<QualityButtonUI>();
    ui->quality = quality;
    ui->button = b;
    ui->label = o->GetComponentInChildren<engine::Text>(true);
    ui->unSelectGO = dim->gameObject();
    Ref<CollectedUI> self(this);
    Ref<QualityButtonUI> tab(ui);
    // The listener holds Refs and tests both before use, so a click does nothing if the page or
    // the tab is already gone.
    b->onClick.AddListener([self, tab] {
        if (self && tab) self->OnQualityButtonClicked(tab.get());
    });
    qualityButtonUIs.emplace_back(ui);
    return ui;
}

// Selection is decided by comparing pointers, so passing the tab that was clicked clears the
// previous highlight in the same pass.
void CollectedUI::UpdateQualityButtonVisual(QualityButtonUI* selectedUI) {
    for (auto& ref : qualityButtonUIs) {
        QualityButtonUI* t = ref.get();
        if (!t) continue;
        const bool selected = t == selectedUI;
        if (auto* l = t->label.get()) l->color = selected ? selectClassifyLabColor : unSelectClassifyLabColor;
        if (auto* u = t->unSelectGO.get()) u->SetActive(!selected);
    }
}

void CollectedUI::OnQualityButtonClicked(QualityButtonUI* clickedUI) {
    if (!clickedUI) return;
    // Stored as well as applied, because the toggle and RefreshAfterCollect later redraw with this
    // remembered quality.
    currentQualityFilter = clickedUI->quality;
    ShowItemsByFilter(currentQualityFilter);
    UpdateQualityButtonVisual(clickedUI);
}

// The toggle combines with the quality tab instead of replacing it: with a quality picked, only
// the missing items of that quality remain.
void CollectedUI::OnNotCollectedBtnClicked() {
    showingOnlyNotCollected = !showingOnlyNotCollected;
    if (auto* m = notCollectBtnMark.get()) m->SetActive(showingOnlyNotCollected);
    ShowItemsByFilter(currentQualityFilter);
}

// Rebuilds the entries from scratch. The argument is not stored, so a caller whose filter should
// outlive the next refresh must set currentQualityFilter too, as OnQualityButtonClicked does.
void CollectedUI::ShowItemsByFilter(std::optional<ItemQuality> qualityFilter) {
    DropChildren(itemParent.get());
    for (const ItemDetails* d :
         collection::Filter(allItems, qualityFilter, showingOnlyNotCollected, collectedIds))
        CreateItemUI(*d);
}

std::vector<GameObject*> CollectedUI::Entries() const { return LiveChildren(itemParent.get()); }

// Builds one catalogue card. An item not yet collected keeps its place in the list but gets a
// dimmed frame, a silhouette and placeholder texts instead of its name and description.
void CollectedUI::CreateItemUI(const ItemDetails& item) {
    GameObject* parent = itemParent.get();
    if (!parent) return;
    GameObject* o = engine::ui::CreateUiObject("CollectItem_" + std::to_string(item.code), parent, false);
    engine::RectOf(o)->sizeDelta = {kEntryWidth, kEntryHeight};
    const bool collected = collectedIds.contains(item.code);
    // "BG": the quality's frame, dimmed while the kind is still missing.
    auto* bg = shell::Box(o, "BG", {0.5f, 0.5f}, {0, 0}, {kEntryWidth, kEntryHeight}, Color::White());
    bg->sprite = engine::Sprite::Whole(art::QualityFrame(item.quality, 3, 4, 100), 1.0f, "bg");
    // White leaves the frame's own colours as they are; the darker tint marks a missing item while
    // its quality can still be recognised.
    bg->color = collected ? Color::White() : Color{120, 112, 104};
    const ItemDetails* kind = &item;
    auto* icon = shell::Box(o, "ItemIcon", {0.5f, 1}, {0, -120}, {170, 170}, Color::White());
    icon->sprite = ItemArt::Picture(kind, false);
    icon->preserveAspect = true;
    // Same position and size as the icon and added after it, so while active it covers the
    // picture. Both are always created, and only this one is switched.
    auto* black = shell::Box(o, "BlackItemIcon", {0.5f, 1}, {0, -120}, {170, 170}, Color::White());
    black->sprite = engine::Sprite::Whole(art::ItemShadow(art::LookOf(item)), 1.0f, "shadow");
    black->preserveAspect = true;
    black->gameObject()->SetActive(!collected);
    shell::TextAt(o, "Name", collected ? item.itemName : collection::kUnknownName, {0.5f, 1}, {0, -246},
                  {270, 50}, 32, collected ? theme::kParchment : theme::kParchmentDim)
        ->bestFit = true;
    auto* des = shell::TextAt(o, "Des", collected ? item.description : collection::kUnknownDes, {0.5f, 0},
                              {0, 62}, {270, 100}, 22, theme::kParchmentDim, TextAnchor::UpperCenter);
    des->bestFit = true;
    des->minFontSize = 14;
}

void CollectedUI::UpdateProgressBar() {
    // With no exhibits there is no meaningful ratio, so the text is set directly and the
    // calculation is skipped.
    if (allItems.empty()) {
        if (auto* t = percentageValueText.get()) t->SetText("0%");
        return;
    }
    const float r = collection::Ratio(allItems, collectedIds);
    if (auto* t = percentageValueText.get()) t->SetText(collection::PercentText(allItems, collectedIds));
    // Only the width changes. Build puts the fill's pivot on its left edge, so the bar grows to
    // the right from a fixed start.
    if (auto* bar = sliderImageRectTransform.get()) bar->sizeDelta.x = r * collection::kBarWidth;
}

// ---- CuratorUI ----------------------------------------------------------------------------------

void CuratorUI::Init() {
    if (built_) return;
    built_ = true;
    const DeathLeaderboard* board = GameData::deathLeaderboard();
    const std::size_t count = board ? board->records.size() : 0;
    // A missing leaderboard counts as zero records, so the hint also appears when there is no save
    // data for it.
    if (auto* e = emptyHint.get()) e->SetActive(count == 0);
    GameObject* parent = listParent.get();
    if (!parent || !board) return;
    const auto& rows = ConfigManager::Instance().curatorConfigs.GetItems();
    for (std::size_t i = 0; i < count; ++i) {
        // Entries are numbered from 1 while the records are indexed from 0: records[0] becomes
        // number 1 and the object CuratorEntry_1.
        const curator_archive::Entry e = curator_archive::EntryOf(board->records[i], static_cast<int>(i) + 1);
        GameObject* o = engine::ui::CreateUiObject("CuratorEntry_" + std::to_string(i + 1), parent, false);
        engine::RectOf(o)->sizeDelta = {920, 330};
        auto* plate = o->AddComponent<engine::Image>();
        plate->color = theme::kPanelDeep;
        plate->gradientTop = theme::kPanel;
        plate->cornerRadius = 18;
        plate->borderWidth = theme::kEdgeWidth;
        plate->borderColor = theme::kEdge;
        plate->raycastTarget = false;
        // Each row draws the same still, frame 0 of the idle figure; nothing from the record goes
        // into the portrait.
        auto* portrait = shell::Box(o, "Portrait", {0, 1}, {100, -110}, {140, 170}, Color::White());
        portrait->sprite =
            engine::Sprite::Whole(art::FigureStill(art::CuratorFigure(), "idle", 0, 170), 1.0f, "curator");
        portrait->preserveAspect = true;
        shell::TextAt(o, "TitleText", e.title, {0, 1}, {390, -50}, {420, 64}, 44, theme::kWarm,
                      TextAnchor::MiddleLeft);
        shell::TextAt(o, "DesText", e.des, {0, 1}, {500, -130}, {640, 90}, 30, theme::kParchment,
                      TextAnchor::UpperLeft);
        auto* comment = shell::TextAt(o, "CommentText", e.comment, {0, 0}, {500, 80}, {640, 110}, 28,
                                      theme::kParchmentDim, TextAnchor::UpperLeft);
        comment->gameObject()->SetActive(!e.comment.empty());
        // The name plate of the title: brass with the title cut in.
        const bool hasPlate = e.nameIndex >= 0 && e.nameIndex < static_cast<int>(rows.size()) &&
                              !rows[static_cast<std::size_t>(e.nameIndex)].name.empty();
        // The plate is created for each row but hidden unless nameIndex lies inside the config
        // rows and that row has a name. With 5 rows, indices 0 to 4 can show one, while -1 and 5
        // cannot.
        auto* nameIcon =
            shell::Box(o, "NameIcon", {1, 1}, {-150, -50}, {260, 64}, Color{0xc9, 0xa4, 0x5c}, 10);
        nameIcon->borderWidth = 3;
        nameIcon->borderColor = Color{0x6e, 0x52, 0x2c};
        if (hasPlate)
            shell::TextAt(nameIcon->gameObject(), "Text", rows[static_cast<std::size_t>(e.nameIndex)].name,
                          {0.5f, 0.5f}, {0, 0}, {240, 56}, 30, theme::kInk)
                ->bestFit = true;
        nameIcon->gameObject()->SetActive(hasPlate);
    }
}

// ---- ArchivesUI ---------------------------------------------------------------------------------

void ArchivesUI::SetButtonActive(engine::Button* btn, bool isActive) {
    // Matches children by the name that Tab gives the bar; renaming it in one place only would
    // leave the marks stuck.
    if (!btn) return;
    for (std::size_t i = 0; i < btn->gameObject()->childCount(); ++i)
        if (GameObject* c = btn->gameObject()->GetChild(i); c && c->name() == "CheckMask")
            c->SetActive(isActive);
}

void ArchivesUI::Start() {
    // The two pages and their tabs are required, and without them the component logs an error and
    // disables itself. The close button is optional and is checked separately below.
    if (!collectedPage || !curatorPage || !CollectBtn || !CuratorBtn) {
        engine::Log::Error(kMissingRefsError);
        SetEnabled(false);
        return;
    }
    if (!wired_) {
        wired_ = true;
        // Read before the first slide, while the page still sits where Build placed it. Every
        // later slide uses this as the resting place, so it must not be sampled again in
        // mid-motion.
        home_ = collectedPage->anchoredPosition;
        Ref<ArchivesUI> self(this);
        CollectBtn->onClick.AddListener([self] {
            if (self && self->enabled()) self->SwitchToCollected();
        });
        CuratorBtn->onClick.AddListener([self] {
            if (self && self->enabled()) self->SwitchToCurator();
        });
        if (closeBtn)
            closeBtn->onClick.AddListener([self] {
                // Deactivates the screen without destroying it, so the built pages, the chosen
                // filter and the current page are kept for the next opening.
                if (self) self->gameObject()->SetActive(false);
            });
    }
    // currentPanel is still empty here, so this first call gets past the same-page check. The
    // catalogue is already active at home and stays there, while the hidden curator page is moved
    // aside.
    SwitchToCollected();
}

// The camera stays off under the whole screen, whichever page is shown.
void ArchivesUI::OnEnable() { InputLock::Hold(this, true); }
void ArchivesUI::OnDisable() {
    InputLock::Hold(this, false);
    // A slide cut short by hiding leaves the pages where they were; it ends cleanly next time.
    sliding_ = false;
}

// Stops any running slide first, because two routines writing the same two positions would fight
// each other. The flag is raised before the routine starts, so an early exit inside it can lower
// the flag again.
void ArchivesUI::StartSlide(engine::RectTransform* from, engine::RectTransform* to, bool toLeft) {
    StopRoutine(animRoutine_);
    sliding_ = true;
    animRoutine_ =
        StartRoutine(SlidePanel(Ref<engine::RectTransform>(from), Ref<engine::RectTransform>(to), toLeft));
}

void ArchivesUI::SwitchToCollected() {
    if (currentPanel.get() == collectedPage.get()) return;
    StartSlide(curatorPage.get(), collectedPage.get(), true);
    // Changed when the slide begins, not when it ends. A second tap on the same tab is therefore
    // ignored, while a tap on the other one turns the motion back at once.
    currentPanel = collectedPage;
    SetButtonActive(CollectBtn.get(), true);
    SetButtonActive(CuratorBtn.get(), false);
}

void ArchivesUI::SwitchToCurator() {
    if (currentPanel.get() == curatorPage.get()) return;
    StartSlide(collectedPage.get(), curatorPage.get(), false);
    currentPanel = curatorPage;
    SetButtonActive(CuratorBtn.get(), true);
    SetButtonActive(CollectBtn.get(), false);
}

// Moves both pages for animTime, then hides the one that left. With toLeft set, the old page
// leaves towards positive x and the new one comes in from negative x; without it the directions
// are mirrored.
engine::Routine ArchivesUI::SlidePanel(Ref<engine::RectTransform> from, Ref<engine::RectTransform> to,
                                       bool toLeft) {
    if (!from || !to) {
        sliding_ = false;
        co_return;
    }
    // Must be read before the page is activated on the next line, since it tells a page turned
    // back midway from one that was hidden and has to start off to the side.
    const bool toWasShown = to->gameObject()->activeSelf();
    to->gameObject()->SetActive(true);
    // Travel distance used when the parent is absent or has no width yet; otherwise the parent's
    // actual width replaces it.
    float W = 1080;
    if (GameObject* p = from->gameObject()->parent())
        if (auto* prt = engine::RectOf(p); prt && prt->rect().w > 0) W = prt->rect().w;
    if (!toLeft) W = -W;
    // Both pages go from where they are now; the arriving one always ends at the pages' home,
    // so a slide turned back midway never leaves the page off centre.
    const Vec2 S = from->anchoredPosition;
    const Vec2 E{home_.x + W, home_.y};
    const Vec2 start = toWasShown ? to->anchoredPosition : Vec2{home_.x - W, home_.y};
    const float sign = toLeft ? 1.0f : -1.0f;
    float t = 0;
    while (t < 1) {
        // With animTime at 0.3, a frame of 1/60 s adds about 0.056, so the slide takes roughly 18
        // frames. animTime is a divisor and must not be zero.
        t += engine::Time::deltaTime() / animTime;
        float a = std::sin(t * std::numbers::pi_v<float> / 2);
        // The extra push is zero at both ends and largest in between. From 0 to 1080 with
        // overshoot 20, t = 0.5 gives a = 0.707 and b = 0.796, so the leaving page stands near 775
        // instead of 764.
        const float b = std::sin(a * std::numbers::pi_v<float>);
        a = std::clamp(a, 0.0f, 1.0f);
        from->anchoredPosition = {S.x + (E.x - S.x + sign * overshoot * b) * a, S.y};
        to->anchoredPosition = {start.x + (home_.x - start.x) * a, home_.y};
        co_await engine::NextFrame{};
        // Either page may be destroyed while the routine is suspended, so both are tested again
        // before they are touched.
        if (!from || !to) co_return;
    }
    // The last step usually carries t past 1, where the sine is already falling again, so the
    // final positions are set exactly rather than left to the curve.
    from->anchoredPosition = E;
    from->gameObject()->SetActive(false);
    to->anchoredPosition = home_;
    sliding_ = false;
}

GameObject* ArchivesUI::Build(GameObject* parent) {
    GameObject* root = shell::Node(parent, "ArchivesUI");
    // Kept inactive while the tree is assembled, so that the components do not start before the
    // references Start checks have been filled in.
    root->SetActive(false);
    shell::Blocker(root, "Background", theme::kInk.WithAlpha(245));
    auto* frame = shell::Panel(root, "Frame", {1020, 1780});
    frame->raycastTarget = false;
    shell::TextAt(root, "Title", "档案馆", {0.5f, 1}, {0, -130}, {600, 90}, theme::kTitleSize + 6,
                  theme::kWarm)
        ->font = engine::FontFace::Serif;
    auto* ui = root->AddComponent<ArchivesUI>();
    ui->CollectBtn = Tab(root, "CollectBtn", "藏品图鉴", -170);
    ui->CuratorBtn = Tab(root, "CuratorBtn", "历任馆主", 170);
    auto* close = shell::CloseButton(frame->gameObject(), "CloseBtn");
    close->gameObject()->SetParent(root, true);
    // Placed again after the move to the root, because its offsets are now measured from the
    // root's top right corner instead of the frame's.
    engine::RectOf(close->gameObject())->Place({1, 1}, {-100, -110}, {100, 100});
    ui->closeBtn = close;

    // ---- the catalogue page ----
    GameObject* cpage = engine::ui::CreateUiObject("CollectedPage", root, false);
    engine::RectOf(cpage)->Place({0.5f, 0.5f}, {0, -150}, {kPageWidth, kPageHeight});
    auto* collected = cpage->AddComponent<CollectedUI>();
    shell::TextAt(cpage, "ProgressLabel", "收集进度", {0, 1}, {90, -40}, {170, 56}, 34, theme::kParchmentDim);
    // The track is centred at 190 + 127.5, which puts its left edge at 190. The fill below is
    // placed at 190 with a left pivot, so the two begin at the same point.
    shell::Box(cpage, "SliderBg", {0, 1}, {190 + 255 / 2.0f, -40}, {255, 26}, theme::kPanelDeep, 13);
    auto* fill = shell::Box(cpage, "SliderFill", {0, 1}, {190, -40}, {0, 26}, theme::kWarm, 13);
    engine::RectOf(fill->gameObject())->pivot = {0, 0.5f};
    collected->sliderImageRectTransform = engine::RectOf(fill->gameObject());
    collected->percentageValueText =
        shell::TextAt(cpage, "PercentageText", "0%", {0, 1}, {540, -40}, {160, 56}, 36, theme::kWarm);
    // The leading spaces in the label leave room for the tick box, which is laid over the button's
    // left end.
    auto* toggle =
        shell::TextButton(cpage, "NotCollectBtn", "   只看未收集", {250, 70}, shell::ButtonKind::Secondary);
    engine::RectOf(toggle->gameObject())->Place({1, 1}, {-135, -40}, {250, 70});
    if (auto* l = shell::ButtonLabel(toggle)) l->fontSize = 28;
    auto* box = shell::Box(toggle->gameObject(), "Box", {0, 0.5f}, {34, 0}, {36, 36}, theme::kInk, 6);
    box->borderWidth = 3;
    box->borderColor = theme::kEdge;
    auto* mark =
        shell::TextAt(box->gameObject(), "Mark", "✓", {0.5f, 0.5f}, {0, 0}, {36, 36}, 30, theme::kWarm);
    collected->notCollectBtn = toggle;
    collected->notCollectBtnMark = mark->gameObject();
    GameObject* tabs = engine::ui::CreateUiObject("ClassifyBtns", cpage, false);
    engine::RectOf(tabs)->Place({0.5f, 1}, {0, -130}, {kPageWidth, 80});
    auto* row = tabs->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 12;
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    row->childAlignment = TextAnchor::MiddleCenter;
    collected->classifyBtnParent = tabs;
    // The page's half height is 710 and the list covers 510 down to -710, which leaves the top 200
    // for the progress row and the quality tabs.
    collected->itemParent = ScrollList(cpage, {0, -100}, {kPageWidth, kPageHeight - 200}, true);

    // ---- the curator page ----
    GameObject* upage = engine::ui::CreateUiObject("CuratorPage", root, false);
    engine::RectOf(upage)->Place({0.5f, 0.5f}, {0, -150}, {kPageWidth, kPageHeight});
    auto* curators = upage->AddComponent<CuratorUI>();
    curators->listParent = ScrollList(upage, {0, 0}, {kPageWidth, kPageHeight}, false);
    curators->emptyHint = shell::TextAt(upage, "EmptyHint", "还没有馆主倒下。\n愿这一页永远空白。",
                                        {0.5f, 0.5f}, {0, 120}, {800, 160}, 40, theme::kParchmentDim)
                              ->gameObject();
    // Starts hidden; SlidePanel activates it when its tab is picked.
    upage->SetActive(false);

    ui->collectedPage = engine::RectOf(cpage);
    ui->curatorPage = engine::RectOf(upage);
    // Activated last, once both page references are set, because Start needs them.
    root->SetActive(true);
    return root;
}
