/*
 * Plays the game through script commands and checks it after each one. Main waits for the museum,
 * lets the policy play day by day and ends in Finish, which writes the report and asks the engine
 * to quit. Taps, drags, key presses and walks go through RunLine, which runs one line to its end
 * and then calls CheckAfterAction to hold the counted save snapshot against the ledger. Meanwhile
 * a log sink collects errors, and a frame hook times frames and rereads the save file when it
 * changes. Once a check has failed, further actions return early and the run winds down to Finish.
 */
#include "autoplay/bot.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "autoplay/museum_chores.hpp"
#include "autoplay/ruins_trip.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/host/app.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "engine/runtime/script_hooks.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace fs = std::filesystem;

namespace autoplay {

namespace {

// Wall time from SDL's counter, not the engine's clock, so that frame times and the run's length
// are what a watch would show. Its zero point means nothing; only differences do.
double RealSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Makes a path one argument of a script line. Quotes and backslashes inside it get a backslash, so
// that a quote in a name does not end the argument early.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The slack of 1e-4 forgives rounding: with a top of 100, 100.00005 passes and 100.001 does not.
// NaN and infinity fail whatever the bounds.
bool Within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo - 1e-4 && v <= hi + 1e-4; }

std::string PathOf(engine::GameObject* o) {
    std::string path;
    for (; o; o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
    return path;
}

}  // namespace

// Real time of each frame, and the save file as last seen.
struct Bot::FrameWatch {
    double last = 0;
    double worst = 0;
    int worstDay = 0;
    long long frames = 0;
    double runStart = 0;
    fs::file_time_type saveTime{};
    std::uintmax_t saveSize = 0;
    std::mutex errorsMutex;
};

Bot::Bot(Options options, std::unique_ptr<Policy> policy)
    : options_(std::move(options)), policy_(std::move(policy)), rng_(options_.seed), frames_(new FrameWatch) {
    report_.policy = options_.policy;
    report_.seed = options_.seed;
    report_.daysAsked = options_.days;
    // Lines are only stored here, and the next CheckErrors turns them into failures. Failing from
    // inside the sink would log again while a line is still being logged.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Error) return;
        std::lock_guard lock(frames_->errorsMutex);
        errors_.emplace_back(line);
    });
    // The save already there was not written by this run; its own saves are checked.
    std::error_code ec;
    const fs::path file = engine::files::InData(SaveStore::SAVE_FILE);
    frames_->saveTime = fs::last_write_time(file, ec);
    if (!ec) frames_->saveSize = fs::file_size(file, ec);
    frameHook_ = engine::Runtime::AddFrameHook(engine::FramePhase::AfterEvents, [this] { OnFrame(); });
}

Bot::~Bot() {
    // The sink's callback holds this bot's address, so it must not outlive the bot.
    if (sink_) engine::Log::RemoveSink(sink_);
}

// The first 31 calls only set last, which also keeps the very first difference, taken from zero,
// out of the worst time.
void Bot::OnFrame() {
    const double now = RealSeconds();
    FrameWatch& f = *frames_;
    // The first frames load the tables and build the first scene; a player waits for those anyway.
    if (f.frames++ > 30 && now - f.last > f.worst) {
        f.worst = now - f.last;
        f.worstDay = day_;
    }
    f.last = now;
    CheckSaveFile();
}

// ---- checks -----------------------------------------------------------------------------------------

void Bot::CheckSaveFile() {
    const fs::path file = engine::files::InData(SaveStore::SAVE_FILE);
    std::error_code ec;
    const auto time = fs::last_write_time(file, ec);
    if (ec) return;  // no save (yet, or after the end of the game)
    const auto size = fs::file_size(file, ec);
    if (ec || (time == frames_->saveTime && size == frames_->saveSize)) return;
    // Remembered before the text is read, so each change is looked at once, and a file that cannot
    // be read is not tried again until it changes.
    frames_->saveTime = time;
    frames_->saveSize = size;
    std::string error;
    auto text = engine::files::ReadText(file, &error);
    if (!text || *text == lastSaveText_) return;
    lastSaveText_ = *text;
    ++report_.savePoints;
    engine::Json json = engine::json::ParseBounded(*text, engine::json::ReadLimits{4u << 20, 64}, &error);
    if (json.is_discarded()) {
        Fail("写入的存档不是有效的 JSON：" + error);
        return;
    }
    SaveData read;
    try {
        read.ReadJson(json);
    } catch (const std::exception& e) {
        Fail(std::string("写入的存档读不回来：") + e.what());
        return;
    }
    // The round trip catches silent loss: a field that ReadJson drops, or that ToText writes
    // differently, changes the text even when reading raised no error.
    if (SaveStore::ToText(read) != *text) Fail("写入的存档读回后再写出的文本不同");
}

void Bot::CheckErrors() {
    std::vector<std::string> errors;
    {
        std::lock_guard lock(frames_->errorsMutex);
        // Taken out under the lock and reported after it is released, so a thread that logs an
        // error waits only for the swap.
        errors.swap(errors_);
    }
    for (const std::string& e : errors) Fail("错误日志：" + e);
}

// Compares the counted save snapshot with what the action's flow allows. curatorUids_ and the
// report's curators must already hold an entry, which Main adds before the first action. Without a
// snapshot only the logged errors are checked.
void Bot::CheckAfterAction(Flow flow) {
    ++report_.actions;
    ++dayActions_;
    CheckErrors();
    const std::optional<Holdings> h = Count();
    if (!h) return;
    // A death empties the backpack before the next curator arrives.
    if (Shown("Persistent/GlobalHintManager/Screens/PlayerDeathUI")) flow = Flow::Anything;
    if (h->curatorUid != curatorUids_.back()) {
        // A new curator: the one before is gone, and what the run carried with them.
        curatorUids_.push_back(h->curatorUid);
        report_.curators.back().died = true;
        report_.curators.push_back({static_cast<int>(curatorUids_.size()), 0, false});
        Note(fmt::format("第{0}任馆长接手", curatorUids_.size()));
        flow = Flow::Anything;
    }
    report_.curators.back().daysSurvived = std::max(0, h->survivalDays - 1);
    if (std::string fault = ledger_.Apply(*h, flow); !fault.empty()) Fail(fault);
    if (!Within(h->seal, 0, 100)) Fail(fmt::format("封印值越界：{0}", h->seal));
    if (!Within(h->san, 0, h->maxSan)) Fail(fmt::format("San 越界：{0}/{1}", h->san, h->maxSan));
    // A fight may leave HP above the maximum until the run ends; in the museum it is bounded.
    if (!Within(h->hp, 0, h->inRuins ? std::max(h->maxHp, h->hp) : h->maxHp))
        Fail(fmt::format("HP 越界：{0}/{1}", h->hp, h->maxHp));
}

// Records a finding and returns, so the caller must leave by itself. The report keeps the first
// 50, while the log gets them all; the day is put in front once day 1 has begun.
void Bot::Fail(std::string_view why) {
    std::string text = day_ > 0 ? fmt::format("第{0}天：{1}", day_, why) : std::string(why);
    if (report_.failures.size() < 50) report_.failures.push_back(text);
    // Said as a warning: the failure is the bot's finding, not a fault of its own to trip on.
    engine::Log::Warning(std::string(kLogPrefix) + " 检查失败：" + text);
}

// ---- what a player sees -------------------------------------------------------------------------------

bool Bot::Shown(std::string_view path) {
    engine::GameObject* o = engine::GameObject::Find(path);
    return o && !o->IsDestroying() && engine::IsEffectivelyVisible(o);
}

// Judged by the centre of the rectangle alone: that point must be on the screen, and the front hit
// there must belong to the object. A button whose edge shows but whose centre is covered does not
// count.
bool Bot::Tappable(std::string_view path) {
    engine::GameObject* o = engine::GameObject::Find(path);
    if (!o || o->IsDestroying() || !engine::IsEffectivelyVisible(o)) return false;
    engine::RectTransform* rt = engine::RectOf(o);
    if (!rt) return true;  // a world object: the tap itself finds out
    const engine::Vec2 p = rt->ScreenRect().Center();
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y) return false;
    auto hits = engine::EventSystem::RaycastAll(p);
    if (hits.empty()) return false;
    // The front hit may be a child, such as a button's label, so its parents are climbed until the
    // object itself is met.
    for (engine::GameObject* h = hits.front().gameObject; h; h = h->parent())
        if (h == o) return true;
    return false;
}

// Repeats Tappable's tests in the same order and names the first that fails, so a change to one
// belongs in the other too.
std::string Bot::WhyNotTappable(std::string_view path) {
    engine::GameObject* o = engine::GameObject::Find(path);
    if (!o || o->IsDestroying()) return "不存在";
    if (!engine::IsEffectivelyVisible(o)) return "不可见";
    engine::RectTransform* rt = engine::RectOf(o);
    if (!rt) return "可点按";
    const engine::Vec2 p = rt->ScreenRect().Center();
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y)
        return fmt::format("在屏幕外 ({0:.0f}, {1:.0f})", p.x, p.y);
    auto hits = engine::EventSystem::RaycastAll(p);
    if (hits.empty()) return "点不中";
    for (engine::GameObject* h = hits.front().gameObject; h; h = h->parent())
        if (h == o) return "可点按";
    return "被 " + PathOf(hits.front().gameObject) + " 挡住";
}

std::string Bot::ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// Goes by the text of the save snapshot, parsed under the same limits as the save file. Missing
// text, or text that does not parse, gives none and no failure, so callers must cope with having
// no counts.
std::optional<Holdings> Bot::Count() const {
    auto text = engine::ScriptHooks::SaveSnapshot();
    if (!text || text->empty()) return std::nullopt;
    std::string error;
    engine::Json json = engine::json::ParseBounded(*text, engine::json::ReadLimits{4u << 20, 64}, &error);
    if (json.is_discarded()) return std::nullopt;
    return CountHoldings(json);
}

bool Bot::TodayTaskDone() const {
    const MuseumInfo* m = GameData::museumInfo();
    return m && m->todayTaskIsComplete;
}

bool Bot::GameOver() const {
    const SaveStore* store = GameData::Store();
    return store && store->IsGameOver();
}

void Bot::Note(std::string_view text) { engine::Log::InfoF("{0} 第{1}天 {2}", kLogPrefix, day_, text); }

void Bot::Skip(std::string_view what) {
    for (const std::string& s : report_.skipped)
        if (s == what) return;
    report_.skipped.emplace_back(what);
    Note(std::string("跳过（游戏尚未提供）：") + std::string(what));
}

// ---- what a player does -------------------------------------------------------------------------------

engine::Routine Bot::RunLine(std::string line, Flow flow, bool mayFail) {
    // Cleared before the early return, so that a caller does not read the outcome of an earlier
    // line.
    lastLineFailed_ = false;
    if (failed()) co_return;
    engine::ScriptRunner runner;
    std::string error;
    if (!runner.LoadText(line, "autoplay", &error)) {
        Fail(error);
        co_return;
    }
    runner.Start();
    while (!runner.finished()) co_await engine::NextFrame{};
    // The runner logged its failure as an error; it is this action's outcome, said once.
    if (runner.failed()) {
        {
            std::lock_guard lock(frames_->errorsMutex);
            errors_.clear();
        }
        lastLineFailed_ = true;
        if (!mayFail) {
            Fail("操作失败：" + runner.failure());
            co_return;
        }
        // With mayFail the run goes on, and the check below still applies: a walk cut short may
        // already have changed the holdings.
        Note("操作未完成：" + runner.failure());
    }
    CheckAfterAction(flow);
}

// Clicks through RunLine and not Tap: Tap waits in WaitTappable, which calls this routine, and the
// two would call each other in circles. When nothing is in the way it returns without waiting a
// frame.
engine::Routine Bot::SkipDialogue() {
    const std::string skip = ActiveScene() + "/DialogueCanvas/DialogueUI/SkipBtn";
    if (Tappable(skip)) {
        Note("跳过剧情对话");
        co_await RunLine("click " + Quote(skip), Flow::Keep);
        co_await engine::NextFrame{};
    }
    // An advert the player chose to watch closes once it has played.
    constexpr const char* kAdvertClose = "Persistent/AdVideo/CloseBtn";
    if (Tappable(kAdvertClose)) {
        Note("广告播完，关闭");
        co_await RunLine("click " + Quote(kAdvertClose), Flow::Gain);
        co_await engine::NextFrame{};
    }
}

// On return either the path can be tapped or the run has failed, so callers may go straight on to
// RunLine, which does nothing after a failure.
engine::Routine Bot::WaitTappable(std::string path) {
    const double start = engine::Time::unscaledTimeAsDouble();
    while (!Tappable(path)) {
        co_await SkipDialogue();
        if (failed()) co_return;
        // The clicks above may have uncovered the target. Without this second look, a wait whose
        // time had just run out would fail although the path is now free.
        if (Tappable(path)) break;
        if (engine::Time::unscaledTimeAsDouble() - start > kBlockedLimit) {
            std::string cover = "无";
            engine::GameObject* o = engine::GameObject::Find(path);
            if (engine::RectTransform* rt = o ? engine::RectOf(o) : nullptr) {
                auto hits = engine::EventSystem::RaycastAll(rt->ScreenRect().Center());
                if (!hits.empty()) cover = PathOf(hits.front().gameObject);
            }
            Fail(fmt::format("{0} 秒内无法点按 {1}（{2}；挡在上面的是 {3}；当前场景 {4}）", kBlockedLimit,
                             path, o ? (Shown(path) ? "可见" : "不可见") : "不存在", cover, ActiveScene()));
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine Bot::Tap(std::string path, Flow flow) {
    if (failed()) co_return;
    co_await WaitTappable(path);
    co_await RunLine("click " + Quote(path), flow);
}

engine::Routine Bot::Drag(std::string from, std::string to, Flow flow) {
    if (failed()) co_return;
    co_await WaitTappable(from);
    co_await RunLine("drag " + Quote(from) + " " + Quote(to), flow);
}

engine::Routine Bot::LongPressDrag(std::string from, std::string to, Flow flow) {
    if (failed()) co_return;
    co_await WaitTappable(from);
    co_await RunLine("long-press-drag " + Quote(from) + " " + Quote(to) + " 0.5", flow);
}

engine::Routine Bot::WalkTo(int x, int y, bool interruptible) {
    // Stays false on an early end. An interruptible walk that is cut short leaves it false without
    // failing the run, so callers must read it before relying on the position.
    arrived_ = false;
    if (failed()) co_return;
    co_await SkipDialogue();
    // Walking picks things up (orbs, a fight's reward) but never loses any.
    co_await RunLine(fmt::format("walk-to {0} {1} {2}", x, y, interruptible ? 20 : 60), Flow::Gain,
                     interruptible);
    arrived_ = !failed() && !lastLineFailed_;
}

engine::Routine Bot::PressKey(std::string key, Flow flow) { co_await RunLine("press " + Quote(key), flow); }

engine::Routine Bot::Wait(double seconds) {
    if (failed()) co_return;
    co_await engine::WaitForSeconds{static_cast<float>(seconds)};
}

engine::Routine Bot::EndDay() {
    if (failed()) co_return;
    // Read before the taps that close the day, since it picks the settlement's name further down.
    const bool rest = TodayTaskDone();
    co_await Tap(paths::kRest);
    co_await Tap(paths::kPopupConfirm, Flow::DayEnd);
    if (failed()) co_return;
    const double start = engine::Time::unscaledTimeAsDouble();
    while (!GameOver() && !Shown(paths::kSettlement) && !Shown(paths::kGameOver)) {
        if (engine::Time::unscaledTimeAsDouble() - start > kBlockedLimit) {
            Fail("确认休整后既没有结算也没有游戏结束");
            co_return;
        }
        co_await engine::NextFrame{};
    }
    if (GameOver()) {
        lastSettlement_ = "游戏结束";
        Note("封印破碎，游戏结束");
        co_return;
    }
    lastSettlement_ = rest ? "休整" : "躺平";
    // The settlement covers the hall until the museum is back.
    co_await engine::WaitUntil{[] { return !Shown(paths::kSettlement); }};
    co_await WaitTappable(paths::kRest);
    // A second look once the hall is back, under Keep, because the DayEnd allowance went to the
    // confirm tap. It also counts as one more action.
    if (!failed()) CheckAfterAction(Flow::Keep);
}

// ---- the run ------------------------------------------------------------------------------------------

DayRecord Bot::Today(const std::string& settlement) const {
    DayRecord d;
    d.day = day_;
    d.curator = static_cast<int>(curatorUids_.size());
    // Each curator after the first stands for one death, so the third means two.
    d.deaths = d.curator - 1;
    d.actions = dayActions_;
    d.settlement = settlement;
    d.gameOver = GameOver();
    if (auto h = Count()) {
        d.seal = h->seal;
        d.coins = h->coins;
        d.san = h->san;
        d.hp = h->hp;
    }
    return d;
}

void Bot::RecordDay(const std::string& settlement) {
    const DayRecord d = Today(settlement);
    report_.days.push_back(d);
    Note(fmt::format("结束（{0}）：封印 {1:.2f}，金币 {2:.0f}，San {3}，HP {4:.0f}，第{5}任馆长，操作 {6} 次",
                     settlement, d.seal, d.coins, d.san, d.hp, d.curator, d.actions));
}

engine::Routine Bot::Main() {
    frames_->runStart = RealSeconds();
    engine::Log::InfoF("{0} 开始：策略 {1}，{2} 天，种子 {3}，{4}", kLogPrefix, options_.policy,
                       options_.days, options_.seed, options_.render ? "渲染" : "不渲染");
    const double start = engine::Time::unscaledTimeAsDouble();
    // Goes on at the museum, in the ruins or after 30 seconds. A timeout is not reported here but
    // falls through to the check for the museum below.
    co_await engine::WaitUntil{[start] {
        return Tappable(paths::kRest) || ActiveScene() == "GameScene" ||
               engine::Time::unscaledTimeAsDouble() - start > 30;
    }};
    // A save of a curator out exploring starts in the ruins: the bot walks home first.
    if (ActiveScene() == "GameScene") {
        const std::optional<Holdings> out = Count();
        if (out) ledger_.Start(*out);
        curatorUids_ = {out ? out->curatorUid : std::string()};
        report_.curators.push_back({1, 0, false});
        const std::optional<ExploreStyle> style = policy_->ruinsStyle();
        RuinsTrip trip(*this, style.value_or(ExploreStyle::Careful));
        if (style) {
            Note("存档在废墟中，从这里探索");
            co_await trip.Continue();
        } else {
            Note("存档在废墟中，先回博物馆");
            co_await trip.ComeHome();
        }
        // The trip home lies outside the counted days: the list begins again with whoever reaches
        // the museum as number 1, even if another curator died on the way.
        report_.curators.clear();
    }
    const std::optional<Holdings> first = Count();
    if (!Tappable(paths::kRest) || !first) {
        // No day is played after this, yet Finish still runs, so the report and the exit code tell
        // of it.
        Fail("30 秒内没有进入博物馆（当前场景 " + ActiveScene() + "）");
    } else {
        ledger_.Start(*first);
        curatorUids_ = {first->curatorUid};
        report_.curators.push_back({1, std::max(0, first->survivalDays - 1), false});
        report_.start = Today("开始");
    }
    for (day_ = 1; day_ <= options_.days && !failed(); ++day_) {
        dayActions_ = 0;
        lastSettlement_.clear();
        if (auto h = Count())
            Note(fmt::format("开始：封印 {0:.2f}，金币 {1:.0f}，San {2}，物品 {3} 件", h->seal, h->coins,
                             h->san, h->totalUnits));
        co_await policy_->PlayDay(*this);
        if (failed()) break;
        // EndDay sets lastSettlement_, so an empty one means the policy returned with the day
        // still open; going on would record a day the game never ended.
        if (lastSettlement_.empty()) {
            Fail("策略没有结束这一天");
            break;
        }
        RecordDay(lastSettlement_);
        if (GameOver()) {
            report_.gameOverDay = day_;
            break;
        }
    }
    CheckErrors();
    Finish();
}

void Bot::Finish() {
    report_.unitsIn = ledger_.unitsIn();
    report_.unitsOut = ledger_.unitsOut();
    report_.coinsIn = ledger_.coinsIn();
    report_.coinsOut = ledger_.coinsOut();
    const double wall = RealSeconds() - frames_->runStart;
    // At least 1, so that a run with no recorded day does not divide by zero.
    const int played = std::max<int>(1, static_cast<int>(report_.days.size()));
    // Timings vary from run to run, so they stay out of the report and go to the log.
    engine::Log::InfoF(
        "{0} 用时：{1} 天 {2:.1f} 秒，每天 {3:.2f} 秒，{4} 帧，最慢一帧 {5:.1f} 毫秒（第{6}天），{7}",
        kLogPrefix, report_.days.size(), wall, wall / played, frames_->frames, frames_->worst * 1000.0,
        frames_->worstDay, options_.render ? "渲染" : "不渲染");
    // Checked before the report is written, so that a slow frame is in it. A failed write below
    // comes too late for that file and shows in the log and the exit code.
    if (frames_->worst > kFrameLimit) Fail(fmt::format("最慢一帧 {0:.1f} 秒", frames_->worst));
    if (!options_.report.empty()) {
        std::string error;
        if (!WriteReport(report_, options_.report, &error)) Fail("报告写入失败：" + error);
        fs::path plot = options_.report;
        plot.replace_extension(".png");
        if (!WritePlot(report_, plot, &error)) Fail("图表写入失败：" + error);
    }
    if (report_.ok())
        engine::Log::InfoF("{0} 完成：{1} 天，检查全部通过{2}", kLogPrefix, report_.days.size(),
                           report_.gameOverDay ? fmt::format("，第{0}天游戏结束", *report_.gameOverDay) : "");
    else
        engine::Log::InfoF("{0} 完成：{1} 项检查失败", kLogPrefix, report_.failures.size());
    // The hook calls into this bot on each frame. It comes off before the quit request, so that
    // frames still to run are not timed or checked after the verdict.
    engine::Runtime::RemoveFrameHook(frameHook_);
    engine::Runtime::RequestQuit(report_.ok() ? 0 : 1);
}

}  // namespace autoplay
