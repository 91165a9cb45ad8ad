#include "autoplay/ruins_trip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "autoplay/bot.hpp"
#include "autoplay/museum_chores.hpp"
#include "core/save/game_data.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/time.hpp"
#include "ruins/game_instance.hpp"
#include "ruins/model/dungeon_generator.hpp"

namespace autoplay {

namespace {

constexpr const char* kWorldBtn = "MuseumScene/Canvas/MuseumUI/CentreBtn";
constexpr const char* kBackMuseumBtn = "GameScene/Canvas/GameUI/BackMuseumBtn";
constexpr const char* kSearchBtn = "GameScene/Canvas/GameUI/SearchBtn";
constexpr const char* kBoxPanel = "GameScene/Canvas/InventoryUI/BoxInventory";
constexpr const char* kPickAll = "GameScene/Canvas/InventoryUI/OneClickPickupBtn";
constexpr const char* kBackpackCells = "GameScene/Canvas/InventoryUI/PlayerInventory/Cells";
constexpr const char* kCombatPanel = "GameScene/Canvas/CombatPanel";
constexpr const char* kCombatSkip = "GameScene/Canvas/CombatPanel/SkipBtn";
constexpr const char* kDeathBack = "Persistent/GlobalHintManager/Screens/PlayerDeathUI/BackBtn";
constexpr double kSceneWait = 20;

std::optional<int> Number(std::string_view text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The exit gates' cells, as the map shows them.
std::vector<engine::GridCell> ExitCells() {
    std::vector<engine::GridCell> cells;
    engine::GameObject* parent = engine::GameObject::Find("GameScene/GameInstanceManager");
    if (!parent) return cells;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        auto* exit = parent->GetChild(i)->GetComponent<ExitInstance>();
        int x = 0, y = 0;
        if (exit && !parent->GetChild(i)->IsDestroying() && TryParseCellKey(exit->GridPos, x, y))
            cells.push_back({x, y});
    }
    return cells;
}

int Steps(engine::GridCell a, engine::GridCell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

}  // namespace

std::vector<RuinsTrip::Spot> RuinsTrip::Spots(const std::string& parent, const std::string& prefix) {
    std::vector<Spot> out;
    engine::GameObject* p = engine::GameObject::Find(parent);
    if (!p) return out;
    for (std::size_t i = 0; i < p->childCount(); ++i) {
        engine::GameObject* c = p->GetChild(i);
        if (!c->activeInHierarchy() || c->IsDestroying()) continue;
        const std::string& name = c->name();
        if (name.rfind(prefix + "_", 0) != 0) continue;
        const std::string rest = name.substr(prefix.size() + 1);
        const auto sep = rest.find('_');
        if (sep == std::string::npos) continue;
        auto x = Number(std::string_view(rest).substr(0, sep)),
             y = Number(std::string_view(rest).substr(sep + 1));
        if (x && y) out.push_back({parent + "/" + name, {*x, *y}});
    }
    return out;
}

bool RuinsTrip::InRuins() const { return Bot::ActiveScene() == "GameScene"; }

bool RuinsTrip::TimeToLeave() const {
    const auto h = bot_.Count();
    if (!h) return true;
    switch (style_) {
        case ExploreStyle::Careful:
            // A third of San in reserve, and away before the circle closes in.
            return h->san * 3 < h->maxSan || GameData::IsShrinkCoil();
        case ExploreStyle::Greedy:
            return h->san <= 10;
        case ExploreStyle::Random:
            return bot_.rng()() % 4 == 0;
    }
    return true;
}

engine::Routine RuinsTrip::WalkBeside(engine::GridCell target) {
    reached_ = false;
    engine::IMovementDriver* driver = engine::ScriptHooks::MovementDriver();
    if (!driver) bot_.Note("没有可操控的探索者");
    if (!driver || bot_.failed()) co_return;
    const engine::GridCell from = driver->CurrentCell();
    std::optional<engine::GridCell> best;
    std::size_t bestLength = 0;
    for (engine::GridCell c :
         {target, engine::GridCell{target.x + 1, target.y}, engine::GridCell{target.x - 1, target.y},
          engine::GridCell{target.x, target.y + 1}, engine::GridCell{target.x, target.y - 1}}) {
        if (!driver->IsWalkable(c.x, c.y)) continue;
        auto path = engine::FindCellPath(*driver, from, c);
        if (path.empty()) continue;
        // The cell itself when it can be stood on (an exit gate); else the nearest side.
        if (!best || (c == target) || (*best != target && path.size() < bestLength)) {
            best = c;
            bestLength = path.size();
        }
    }
    if (!best) {
        bot_.Note(fmt::format("找不到通往 ({0}, {1}) 的路", target.x, target.y));
        co_return;
    }
    co_await bot_.WalkTo(best->x, best->y);
    reached_ = !bot_.failed();
}

engine::Routine RuinsTrip::SetOut() {
    // 世界 opens the world map; the same button then reads 出发.
    co_await bot_.Tap(kWorldBtn);
    co_await bot_.Wait(1.0);
    co_await bot_.Tap(kWorldBtn);
    co_await bot_.Wait(0.3);
    if (Bot::Tappable(paths::kPopupConfirm)) co_await bot_.Tap(paths::kPopupConfirm);
    const double start = engine::Time::unscaledTimeAsDouble();
    co_await engine::WaitUntil{
        [this, start] { return InRuins() || engine::Time::unscaledTimeAsDouble() - start > kSceneWait; }};
}

engine::Routine RuinsTrip::Search(const Spot& box) {
    co_await WalkBeside(box.cell);
    if (!reached_ || !InRuins()) co_return;
    bot_.Note("搜索 " + box.path);
    if (Bot::Tappable(kSearchBtn))
        co_await bot_.Tap(kSearchBtn);
    else
        co_await bot_.Tap(box.path);
    // Searching takes its time; the panel opens when it is done.
    const double start = engine::Time::unscaledTimeAsDouble();
    co_await engine::WaitUntil{
        [start] { return Bot::Shown(kBoxPanel) || engine::Time::unscaledTimeAsDouble() - start > 15; }};
    if (!Bot::Shown(kBoxPanel)) co_return;
    if (Bot::Tappable(kPickAll)) {
        co_await bot_.Tap(kPickAll, Flow::Gain);
    } else {
        // Each item dragged onto a free cell of the backpack; a refused drop leaves it where it was.
        for (const Spot& item : Spots(std::string(kBoxPanel) + "/Items", "Item")) {
            std::vector<Spot> cells = Spots(kBackpackCells, "Cell");
            if (cells.empty() || bot_.failed()) break;
            std::sort(cells.begin(), cells.end(), [](const Spot& a, const Spot& b) {
                return a.cell.y != b.cell.y ? a.cell.y < b.cell.y : a.cell.x < b.cell.x;
            });
            for (const Spot& cell : cells) {
                const auto before = bot_.Count();
                co_await bot_.Drag(item.path, cell.path, Flow::Gain);
                const auto after = bot_.Count();
                if (bot_.failed() || !before || !after || after->totalUnits != before->totalUnits) break;
                if (!Bot::Shown(item.path)) break;
            }
        }
    }
    co_await bot_.PressKey("Escape");
    co_await bot_.Wait(0.3);
}

engine::Routine RuinsTrip::Fight(const Spot& monster) {
    co_await WalkBeside(monster.cell);
    if (!reached_) co_return;
    bot_.Note("战斗 " + monster.path);
    if (!Bot::Shown(kCombatPanel) && Bot::Tappable(monster.path))
        co_await bot_.Tap(monster.path, Flow::Anything);
    const double start = engine::Time::unscaledTimeAsDouble();
    while (Bot::Shown(kCombatPanel) && !bot_.failed()) {
        if (Bot::Tappable(kCombatSkip)) co_await bot_.Tap(kCombatSkip, Flow::Anything);
        if (engine::Time::unscaledTimeAsDouble() - start > 120) {
            bot_.Fail("战斗两分钟没有结束");
            co_return;
        }
        co_await bot_.Wait(0.5);
    }
}

engine::Routine RuinsTrip::BackFromDeath() {
    if (!Bot::Shown(kDeathBack)) co_return;
    bot_.Note("馆长死亡，返回博物馆");
    co_await bot_.Tap(kDeathBack, Flow::Anything);
}

engine::Routine RuinsTrip::GoHome() {
    if (InRuins()) {
        // The gates appear once the map has loaded.
        const double start = engine::Time::unscaledTimeAsDouble();
        co_await engine::WaitUntil{[start] {
            return (!ExitCells().empty() && engine::ScriptHooks::MovementDriver()) ||
                   engine::Time::unscaledTimeAsDouble() - start > 10;
        }};
        for (engine::GridCell exit : ExitCells()) {
            bot_.Note(fmt::format("走向出口 ({0}, {1})", exit.x, exit.y));
            co_await WalkBeside(exit);
            if (reached_ || bot_.failed()) break;
        }
        co_await bot_.Wait(0.3);
        co_await bot_.Tap(kBackMuseumBtn);
    }
    const double start = engine::Time::unscaledTimeAsDouble();
    co_await engine::WaitUntil{[start] {
        return Bot::Tappable(paths::kRest) || Bot::Shown(kDeathBack) ||
               engine::Time::unscaledTimeAsDouble() - start > kSceneWait;
    }};
    co_await BackFromDeath();
}

engine::Routine RuinsTrip::Run() {
    co_await SetOut();
    if (!InRuins()) {
        if (!bot_.failed()) bot_.Note("没能出发（今天已经探索过，或地图未开放）");
        co_return;
    }
    bot_.Note("进入废墟");
    co_await bot_.Wait(1.0);
    const int searches = style_ == ExploreStyle::Careful ? 3 : 1000;
    int searched = 0;
    while (InRuins() && !bot_.failed() && searched < searches && !TimeToLeave()) {
        engine::IMovementDriver* driver = engine::ScriptHooks::MovementDriver();
        if (!driver) break;
        const engine::GridCell here = driver->CurrentCell();
        std::vector<Spot> boxes = Spots("GameScene/BoxParent", "Box");
        std::vector<Spot> monsters =
            style_ == ExploreStyle::Careful ? std::vector<Spot>{} : Spots("GameScene/Monsters", "Monster");
        auto nearest = [here](std::vector<Spot>& spots) -> const Spot* {
            if (spots.empty()) return nullptr;
            return &*std::min_element(spots.begin(), spots.end(), [here](const Spot& a, const Spot& b) {
                return Steps(a.cell, here) < Steps(b.cell, here);
            });
        };
        const Spot* box = nearest(boxes);
        const Spot* monster = nearest(monsters);
        if (!box && !monster) {
            bot_.Skip(boxes.empty() ? "废墟里的容器" : "废墟里的怪物");
            break;
        }
        if (monster && (!box || Steps(monster->cell, here) < Steps(box->cell, here)))
            co_await Fight(*monster);
        else
            co_await Search(*box);
        ++searched;
        if (Bot::Shown(kDeathBack)) break;
    }
    if (Bot::Shown(kDeathBack)) {
        co_await BackFromDeath();
        co_return;
    }
    co_await GoHome();
}

}  // namespace autoplay
