/*
 * Draws the store platform's pages as in-game UI and answers the platform when the player acts on
 * them. Create puts a canvas and the component on one object, the builder makes four hidden pages
 * under it, and Wire then registers the callbacks through which the platform asks for a page.
 * Sign-in hands over an answer function that Confirm or Cancel calls later, while the rating,
 * forum and profile pages end in ClosePage, which runs the OnPageClosed hook. Wiring has to come
 * after building, since the open methods work on references that the builder fills in.
 */
#include "online/platform_pages.hpp"

#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "online/avatar_art.hpp"
#include "online/online_services.hpp"
#include "online/online_widgets.hpp"
#include "platform/http_store_platform.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"

using namespace engine;
using online_ui::Place;

namespace {

constexpr int kNameLimit = 16;

// Cuts spaces, tabs and line ends from both ends and keeps those inside. "  Ann " gives a = 2 and
// b = 4, so substr takes 4 - 2 + 1 = 3 characters. Text made of blanks alone comes back empty,
// which Confirm turns away.
std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Anchored at the middle of the parent's top edge, so a negative pos.y moves the text down. It
// takes no raycasts and can't swallow a press meant for something beneath it.
Text* Body(GameObject* parent, const char* name, std::string text, Vec2 pos, Vec2 size, float fontSize = 38,
           Color color = theme::kParchment) {
    GameObject* o = shell::Node(parent, name);
    RectOf(o)->Place({0.5f, 1.0f}, pos, size);
    Text* t = shell::Label(o, "Text", std::move(text), fontSize, TextAnchor::MiddleCenter, color);
    t->raycastTarget = false;
    return t;
}

// Controls sit directly under the page (scripts reach "…Page/CloseBtn"), placed from the bottom
// edge of its panel.
Button* PageButton(const online_ui::Page& page, const char* name, const char* label, Vec2 pos, Vec2 size,
                   shell::ButtonKind kind = shell::ButtonKind::Primary) {
    Button* b = shell::TextButton(page.root, name, label, size, kind);
    // pos.y counts up from the panel's bottom edge, but the button hangs on the page root and is
    // placed from its centre. Half the panel height is the difference: the login button, at 260 on
    // a panel 980 high, lands at 260 - 490 = -230.
    const float panelHeight = RectOf(page.panel)->sizeDelta.y;
    Place(b->gameObject(), {0.5f, 0.5f}, {pos.x, pos.y - panelHeight / 2});
    return b;
}

}  // namespace

struct PlatformPagesBuilder {
    static void Build(PlatformPages& pages, GameObject* root) {
        // Sign-in.
        {
            auto page = online_ui::MakePage(root, "LoginPage", "TapTap 登录", {900, 980});
            pages.login_ = page.root;
            Body(page.panel, "Intro", "使用 TapTap 账号登录《封印博物馆》", {0, -240}, {800, 70});
            Body(page.panel, "Scope", "将获取你的公开信息（昵称、头像）", {0, -310}, {800, 60}, 32,
                 theme::kParchmentDim);
            InputField* input =
                online_ui::InputBox(page.root, "NameInput", "输入账号名", {720, 110}, kNameLimit);
            // 490 is half the panel height of 980, so the box sits 450 below the panel's top edge,
            // at y = 40 from the centre. A new panel height has to be carried over here by hand,
            // unlike with PageButton.
            Place(input->gameObject(), {0.5f, 0.5f}, {0, 490 - 450});
            pages.nameInput_ = input;
            pages.loginNotice_ = Body(page.panel, "Notice", "", {0, -560}, {760, 60}, 32, theme::kDanger);
            Button* ok = PageButton(page, "LoginBtn", "登录", {0, 260}, {560, 120});
            Button* cancel =
                PageButton(page, "CancelBtn", "取消", {0, 110}, {560, 110}, shell::ButtonKind::Secondary);
            ok->onClick.AddListener([&pages] { pages.Confirm(); });
            cancel->onClick.AddListener([&pages] { pages.Cancel(); });
            page.root->SetActive(false);
        }
        // Rating.
        {
            auto page = online_ui::MakePage(root, "ReviewPage", "评价《封印博物馆》", {900, 900});
            pages.review_ = page.root;
            Body(page.panel, "Intro", "你的评价会帮助更多馆长找到这座博物馆", {0, -250}, {800, 70}, 34);
            GameObject* row = shell::Node(page.panel, "Stars");
            RectOf(row)->Place({0.5f, 1.0f}, {0, -420}, {700, 140});
            for (int i = 0; i < 5; ++i) {
                GameObject* star = ui::CreateUiObject("Star" + std::to_string(i + 1), row, false);
                // Centres the stars on the third one: i - 2 runs from -2 to 2, giving x = -270,
                // -135, 0, 135 and 270. The outer edges reach 330, inside the row's half width of
                // 350.
                RectOf(star)->Place({0.5f, 0.5f}, {(i - 2) * 135.0f, 0}, {120, 120});
                auto* hit = star->AddComponent<Image>();
                hit->color = Color{0, 0, 0, 1};
                Text* glyph = shell::Label(star, "Text", "☆", 96, TextAnchor::MiddleCenter, theme::kWarm);
                glyph->raycastTarget = false;
                pages.starLabels_.push_back(glyph);
                auto* b = star->AddComponent<Button>();
                // i is copied because the loop variable is gone by the time of a press. Pressing
                // Star3 has i = 2, sets stars_ to 3 and fills glyphs 0 to 2; a later press on a
                // lower star empties those above it.
                b->onClick.AddListener([&pages, i] {
                    pages.stars_ = i + 1;
                    for (int k = 0; k < 5; ++k)
                        if (auto* t = pages.starLabels_[k].get()) t->text = k < pages.stars_ ? "★" : "☆";
                });
            }
            Body(page.panel, "Thanks", "轻点星星打分，关闭页面即返回游戏", {0, -560}, {800, 60}, 32,
                 theme::kParchmentDim);
            Button* close = PageButton(page, "CloseBtn", "完成", {0, 130}, {520, 120});
            close->onClick.AddListener([&pages] { pages.ClosePage(pages.review_.get()); });
            page.root->SetActive(false);
        }
        // Forum.
        {
            auto page = online_ui::MakePage(root, "ForumPage", "TapTap 社区", {940, 1300});
            pages.forum_ = page.root;
            pages.forumUnread_ =
                Body(page.panel, "Unread", "没有新消息", {0, -230}, {800, 60}, 32, theme::kParchmentDim);
            const char* posts[][2] = {{"【攻略】遗迹第一层的三种宝箱", "馆长甲 · 128 回复"},
                                      {"封印值掉到 30 以下会发生什么？", "夜班保安 · 64 回复"},
                                      {"晒晒我的展厅：全是传说级展品", "海豹饲养员 · 301 回复"}};
            for (int i = 0; i < 3; ++i) {
                // Cards 170 high stand 195 apart, at y = -370, -565 and -760, which leaves 25
                // between them.
                Image* card = shell::Panel(page.panel, "Post" + std::to_string(i + 1), {820, 170},
                                           {0.5f, 1.0f}, {0, -370.0f - i * 195.0f});
                GameObject* c = card->gameObject();
                GameObject* head = shell::Node(c, "Head");
                RectOf(head)->Place({0.5f, 0.5f}, {0, 28}, {760, 60});
                shell::Label(head, "Text", posts[i][0], 36, TextAnchor::MiddleLeft)->raycastTarget = false;
                GameObject* meta = shell::Node(c, "Meta");
                RectOf(meta)->Place({0.5f, 0.5f}, {0, -36}, {760, 50});
                shell::Label(meta, "Text", posts[i][1], 28, TextAnchor::MiddleLeft, theme::kParchmentDim)
                    ->raycastTarget = false;
            }
            Button* share = PageButton(page, "ShareBtn", "分享到社区", {0, 290}, {560, 120});
            Button* close =
                PageButton(page, "CloseBtn", "关闭", {0, 140}, {560, 110}, shell::ButtonKind::Secondary);
            share->onClick.AddListener([&pages] {
                if (pages.platform_) pages.platform_->ReportShare(0, "SUCCESS");
                if (auto* t = pages.forumUnread_.get()) t->text = "已分享《封印博物馆》";
            });
            close->onClick.AddListener([&pages] { pages.ClosePage(pages.forum_.get()); });
            page.root->SetActive(false);
        }
        // Profile.
        {
            auto page = online_ui::MakePage(root, "ProfilePage", "玩家主页", {860, 860});
            pages.profile_ = page.root;
            GameObject* av = ui::CreateUiObject("Avatar", page.panel, false);
            RectOf(av)->Place({0.5f, 1.0f}, {0, -330}, {220, 220});
            auto* img = av->AddComponent<Image>();
            img->raycastTarget = false;
            pages.profileAvatar_ = img;
            pages.profileName_ = Body(page.panel, "Name", "", {0, -500}, {760, 70}, 44);
            pages.profileId_ = Body(page.panel, "OpenId", "", {0, -570}, {760, 50}, 28, theme::kParchmentDim);
            Button* close = PageButton(page, "CloseBtn", "关闭", {0, 120}, {520, 120});
            close->onClick.AddListener([&pages] { pages.ClosePage(pages.profile_.get()); });
            page.root->SetActive(false);
        }
    }
};

std::function<void()>& PlatformPages::OnPageClosed() {
    static std::function<void()> f;
    return f;
}

namespace {
// Clears the hook at the Game reset, so a callback set before it isn't called afterwards.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { PlatformPages::OnPageClosed() = nullptr; });
}  // namespace

PlatformPages* PlatformPages::Create(GameObject* parent) {
    parent->AddComponent<RectTransform>();
    parent->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    auto* pages = parent->AddComponent<PlatformPages>();
    PlatformPagesBuilder::Build(*pages, parent);
    // The cast gives null when there is no platform or it is of another kind; Wire accepts that
    // and registers nothing.
    pages->Wire(dynamic_cast<platform::HttpStorePlatform*>(OnlineServices::Platform()));
    return pages;
}

void PlatformPages::OnSingletonAwake() {}

void PlatformPages::Wire(platform::HttpStorePlatform* p) {
    platform_ = p;
    if (!p) return;
    // The platform may keep these callbacks longer than the component lives, so they test a Ref
    // instead of using this. With the pages gone, a sign-in is still answered as cancelled, so its
    // caller isn't left waiting.
    Ref<PlatformPages> self(this);
    p->SetSignInPage([self](std::function<void(std::optional<std::string>)> answer) {
        if (self)
            self->OpenSignIn(std::move(answer));
        else
            answer(std::nullopt);
    });
    p->SetPageOpener([self](const std::string& page, const std::string& arg) {
        if (!self) return;
        if (page == "review") self->OpenReview();
        if (page == "forum") self->OpenForum();
        if (page == "profile") self->OpenProfile(arg);
    });
}

bool PlatformPages::AnyOpen() const {
    for (const auto* page : {login_.get(), review_.get(), forum_.get(), profile_.get()})
        if (page && page->activeSelf()) return true;
    return false;
}

// Holds the answer function until Confirm, Cancel or a newer request uses it. The old notice is
// cleared, but text in the name box stays.
void PlatformPages::OpenSignIn(std::function<void(std::optional<std::string>)> answer) {
    // A page already waiting answers as cancelled: one sign-in at a time.
    if (answer_) std::exchange(answer_, nullptr)(std::nullopt);
    answer_ = std::move(answer);
    if (auto* t = loginNotice_.get()) t->text = "";
    if (auto* page = login_.get()) page->SetActive(true);
}

void PlatformPages::Confirm() {
    const std::string name = nameInput_ ? Trim(nameInput_->text) : "";
    // An empty name leaves the page open and the answer pending, so the player can type again.
    if (name.empty()) {
        if (auto* t = loginNotice_.get()) t->text = "请输入账号名";
        return;
    }
    if (auto* page = login_.get()) page->SetActive(false);
    // The page is hidden and answer_ emptied before the call, so a request is answered once, and a
    // handler may open sign-in again at once without losing the new answer.
    if (answer_) std::exchange(answer_, nullptr)(name);
}

void PlatformPages::Cancel() {
    if (auto* page = login_.get()) page->SetActive(false);
    if (answer_) std::exchange(answer_, nullptr)(std::nullopt);
}

void PlatformPages::OpenReview() {
    stars_ = 0;
    for (auto& t : starLabels_)
        if (t) t->text = "☆";
    if (auto* page = review_.get()) page->SetActive(true);
}

void PlatformPages::OpenForum() {
    if (auto* t = forumUnread_.get()) t->text = "欢迎来到《封印博物馆》社区";
    if (auto* page = forum_.get()) page->SetActive(true);
}

// Shows the page at once with a picture made from openId and a loading text, then fills in name
// and id when the profile arrives. A failed fetch puts an error in place of the name and leaves
// the id empty.
void PlatformPages::OpenProfile(const std::string& openId) {
    if (auto* t = profileName_.get()) t->text = "加载中…";
    if (auto* t = profileId_.get()) t->text = "";
    if (auto* img = profileAvatar_.get()) img->sprite = Sprite::Whole(avatar_art::AvatarPicture(openId, 220));
    if (auto* page = profile_.get()) page->SetActive(true);
    if (!platform_) return;
    platform_->FetchProfile(openId,
                            [self = Ref<PlatformPages>(this), openId](platform::Result<platform::Account> r) {
                                if (!self) return;
                                if (auto* t = self->profileName_.get())
                                    t->text = r.Ok() ? r.Value().name : "无法获取玩家信息";
                                if (auto* t = self->profileId_.get())
                                    t->text = r.Ok() ? "ID " + r.Value().openId : "";
                            });
}

// Reports the forum's closing to the platform before running the hook. Confirm and Cancel hide the
// sign-in page themselves, so neither step happens for it.
void PlatformPages::ClosePage(GameObject* page) {
    if (page) page->SetActive(false);
    if (page == forum_.get() && platform_) platform_->ReportForumClosed();
    if (auto& closed = OnPageClosed()) closed();
}
