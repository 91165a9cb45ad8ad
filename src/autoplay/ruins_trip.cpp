/*
 * Plays one trip into the ruins through the bot's taps, waits and walks, reading the state of the
 * game from scene objects found by path. The trip sets out from the museum's world map, then
 * visits the nearest untried container or monster until the style says to leave, nothing is left
 * or the curator dies. It ends at an exit gate or through the death screen. Walking is shared by
 * searching, fighting and going home, and reports its result in reached_, which must be read
 * before the next walk resets it. Waits have time limits and do not say why they ended, so the
 * code after them checks the scene again.
 */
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
constexpr const char* kHallBackBtn = "MuseumScene/Canvas/MuseumUI/RightBtn";
constexpr const char* kBackMuseumBtn = "GameScene/Canvas/GameUI/BackMuseumBtn";
constexpr const char* kSearchBtn = "GameScene/Canvas/GameUI/SearchBtn";
constexpr const char* kBoxPanel = "GameScene/Canvas/InventoryUI/BoxInventory";
constexpr const char* kBoxItems = "GameScene/Canvas/InventoryUI/BoxInventory/Items";
constexpr const char* kBoxSearching = "GameScene/Canvas/InventoryUI/BoxInventory/SearchingTextBg";
constexpr const char* kPickAll = "GameScene/Canvas/InventoryUI/OneClickPickupBtn";
constexpr const char* kInventoryClose = "GameScene/Canvas/InventoryUI/CloseBtn";
constexpr const char* kBoxLabels = "GameScene/Canvas/WorldLabels/RuinsUI";
constexpr const char* kAttackBtn = "GameScene/Canvas/GameUI/AttackBtn";
// This and the next path are prefixes: SetOut appends the area's id to them.
constexpr const char* kMapArea = "MuseumScene/WorldMap/MapArea_";
constexpr const char* kMapAreaLock = "MuseumScene/Canvas/WorldMapUI/MapAreaUI_";
constexpr const char* kCombatPanel = "GameScene/Canvas/CombatPanel";
constexpr const char* kCombatSkip = "GameScene/Canvas/CombatPanel/SkipBtn";
constexpr const char* kDeathBack = "Persistent/GlobalHintManager/Screens/PlayerDeathUI/BackBtn";
// Seconds to wait for a scene change before going on without it.
constexpr double kSceneWait = 20;

// Accepts the text only if all of it is one integer: "12" and "-3" parse, while "12a" and an empty
// text give nullopt.
std::optional<int> Number(std::string_view text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The exit gates' cells, as the map shows them.
std::vector<engine::GridCell> ExitCells() {
    // Stays empty while the manager object or its gates do not exist yet; GoHome polls on that.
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

// Counts steps along the grid and ignores walls: (2, 3) to (5, 1) is 3 + 2 = 5. It ranks targets,
// while WalkBeside looks for the real path.
int Steps(engine::GridCell a, engine::GridCell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

}  // namespace

// Lists the active children of parent whose names carry a cell. With prefix "Box", the child
// "Box_3_7" gives the cell (3, 7) and its full path. Names without exactly two integers after the
// prefix are passed over, and a missing parent gives an empty list.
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
    // Without a curator's numbers there is nothing to judge the risk by, so the trip ends.
    const auto h = bot_.Count();
    if (!h) return true;
    switch (style_) {
        case ExploreStyle::Careful:
            // A third of San in reserve, and away before the circle closes in.
            return h->san * 3 < h->maxSan || GameData::IsShrinkCoil();
        case ExploreStyle::Greedy:
            return h->san <= 10;
        case ExploreStyle::Random:
            // One chance in eight per call. Each call consumes a number from the run's generator,
            // so an extra call would change every later random choice of the run.
            return bot_.rng()() % 8 == 0;
    }
    return true;
}

// Walks to the target cell, or to one of its four neighbours when the target cannot be stood on.
// The outcome is left in reached_, cleared first so that an early return cannot show the result of
// an earlier walk.
engine::Routine RuinsTrip::WalkBeside(engine::GridCell target) {
    reached_ = false;
    engine::IMovementDriver* driver = engine::ScriptHooks::MovementDriver();
    if (!driver) bot_.Note("没有可操控的探索者");
    if (!driver || bot_.failed()) co_return;
    const engine::GridCell from = driver->CurrentCell();
    std::optional<engine::GridCell> best;
    std::size_t bestLength = 0;
    // The target comes first in the list, so once it is reachable no side can replace it.
    // Otherwise the shortest path wins: sides with lengths 9, 7 and 8 leave the second, and a tie
    // keeps the earlier one.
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
    // A fight on the way stops the walk; after it the walk goes on.
    for (int attempt = 0; attempt < 4 && !bot_.failed(); ++attempt) {
        // The chosen cell is kept across the attempts; only the walk is repeated, at most four
        // times.
        co_await bot_.WalkTo(best->x, best->y, /*interruptible=*/true);
        if (bot_.arrived()) {
            reached_ = true;
            co_return;
        }
        co_await FightIfAmbushed();
        // The fight may have killed the curator or the scene may have changed, and then there is
        // nowhere left to walk. The caller sees reached_ still false.
        if (!InRuins() || Bot::Shown(kDeathBack)) co_return;
    }
}

// Gets from the museum hall into the ruins scene. It returns no result; Run checks InRuins
// afterwards.
engine::Routine RuinsTrip::SetOut() {
    // 世界 opens the world map; an open area is picked and the same button then reads 出发.
    co_await bot_.Tap(kWorldBtn);
    co_await bot_.Wait(1.0);
    std::vector<Spot> areas;
    if (engine::GameObject* map = engine::GameObject::Find("MuseumScene/WorldMap"))
        for (std::size_t i = 0; i < map->childCount(); ++i) {
            const std::string& name = map->GetChild(i)->name();
            if (name.rfind("MapArea_", 0) != 0) continue;
            // The id is what follows the 8 characters of "MapArea_"; the lock marker of the same
            // area is found with that id. The cell of these spots is unused and stays at its
            // default.
            const std::string id = name.substr(8);
            if (!Bot::Shown(kMapAreaLock + id + "/LockMarker")) areas.push_back({kMapArea + id, {}});
        }
    if (!areas.empty()) {
        // Random draws among the open areas; the other styles take the last one in child order.
        const std::size_t pick =
            style_ == ExploreStyle::Random ? bot_.rng()() % areas.size() : areas.size() - 1;
        co_await bot_.Tap(areas[pick].path);
        co_await bot_.Wait(1.2);
    }
    if (!Bot::Tappable(kWorldBtn)) {
        // Explored already today: the map shows its note instead of 出发; back to the hall.
        co_await bot_.Tap(kHallBackBtn);
        co_await bot_.Wait(1.0);
        co_return;
    }
    co_await bot_.Tap(kWorldBtn);
    co_await bot_.Wait(0.3);
    // With things in the backpack the game asks first.
    if (Bot::Tappable(paths::kPopupConfirm)) co_await bot_.Tap(paths::kPopupConfirm);
    // Unscaled time keeps the limit running even when the game's time scale is slowed or zero.
    const double start = engine::Time::unscaledTimeAsDouble();
    co_await engine::WaitUntil{
        [this, start] { return InRuins() || engine::Time::unscaledTimeAsDouble() - start > kSceneWait; }};
}

// Walks to a container, searches it and takes what it can. Every early return simply abandons this
// container; Continue has already marked it as visited, so it is not tried again on this trip.
engine::Routine RuinsTrip::Search(const Spot& box) {
    co_await WalkBeside(box.cell);
    co_await FightIfAmbushed();
    if (!reached_ || !InRuins() || !Bot::Tappable(kSearchBtn)) co_return;
    // The label shares the container's name: a path ending in "/Box_3_7" is looked up as "Box_3_7"
    // under the labels' parent.
    const std::string label = std::string(kBoxLabels) + "/" + box.path.substr(box.path.rfind('/') + 1);
    const bool dangerous = Bot::Shown(label + "/Danger");
    // Danger is checked before the search button is tapped, so the careful style leaves without
    // starting the search.
    if (dangerous && style_ == ExploreStyle::Careful) co_return;
    bot_.Note(std::string(dangerous ? "搜索危险容器 " : "搜索 ") + box.path);
    co_await bot_.Tap(kSearchBtn);
    // A dangerous container asks first.
    if (Bot::Tappable(paths::kPopupConfirm)) co_await bot_.Tap(paths::kPopupConfirm);
    const double start = engine::Time::unscaledTimeAsDouble();
    // The panel alone is not enough: while the searching text is up, the search is still running.
    co_await engine::WaitUntil{[start] {
        return (Bot::Shown(kBoxPanel) && !Bot::Shown(kBoxSearching)) ||
               engine::Time::unscaledTimeAsDouble() - start > Bot::kBlockedLimit * 2;
    }};
    if (!Bot::Shown(kBoxPanel)) co_return;
    if (Bot::Tappable(kPickAll)) {
        co_await bot_.Tap(kPickAll, Flow::Gain);
    } else {
        // A double tap moves an item into the backpack; a full backpack leaves it where it is.
        for (const Spot& item : Spots(kBoxItems, "Item")) {
            // The list was made before the first tap, so each item is looked up again in case it
            // is gone by now.
            if (bot_.failed() || !Bot::Tappable(item.path)) continue;
            co_await bot_.Tap(item.path, Flow::Gain);
            // The second tap is made only if the item is still there after the first.
            if (Bot::Tappable(item.path)) co_await bot_.Tap(item.path, Flow::Gain);
        }
    }
    if (Bot::Tappable(kInventoryClose))
        co_await bot_.Tap(kInventoryClose);
    else
        co_await bot_.PressKey("Escape");
    co_await bot_.Wait(0.3);
}

// Sees a running fight through to its end and returns quickly when there is none, so callers can
// use it after any step that might have started one. It checks every half second and taps skip
// whenever the button can be tapped. A fight still open after 120 seconds fails the run.
engine::Routine RuinsTrip::FightIfAmbushed() {
    const double start = engine::Time::unscaledTimeAsDouble();
    while (Bot::Shown(kCombatPanel) && !bot_.failed()) {
        if (Bot::Tappable(kCombatSkip)) co_await bot_.Tap(kCombatSkip, Flow::Anything);
        if (engine::Time::unscaledTimeAsDouble() - start > 120) {
            bot_.Fail("战斗两分钟没有结束");
            co_return;
        }
        co_await bot_.Wait(0.5);
    }
    // Runs even when no combat panel was seen, so changes from the step before are settled here as
    // well.
    if (!bot_.failed()) bot_.Settle(Flow::Anything);
}

engine::Routine RuinsTrip::Fight(const Spot& monster) {
    co_await WalkBeside(monster.cell);
    co_await FightIfAmbushed();
    if (!reached_ || !InRuins()) co_return;
    // The button may be missing, for example when the fight already took place on the way; then no
    // attack is made.
    if (Bot::Tappable(kAttackBtn)) {
        bot_.Note("战斗 " + monster.path);
        co_await bot_.Tap(kAttackBtn, Flow::Anything);
        // Gives the combat panel time to appear; FightIfAmbushed would otherwise find no panel and
        // return before the fight began.
        co_await bot_.Wait(0.2);
    }
    co_await FightIfAmbushed();
}

// Does nothing without the death screen, which lets GoHome call it unconditionally at its end.
engine::Routine RuinsTrip::BackFromDeath() {
    if (!Bot::Shown(kDeathBack)) co_return;
    bot_.Note("馆长死亡，返回博物馆");
    co_await bot_.Tap(kDeathBack, Flow::Anything);
    // The successor's day goes on in the museum once it has loaded, task screen and all.
    const double start = engine::Time::unscaledTimeAsDouble();
    co_await engine::WaitUntil{[start] {
        return Bot::Tappable(paths::kRest) || engine::Time::unscaledTimeAsDouble() - start > kSceneWait;
    }};
}

engine::Routine RuinsTrip::GoHome() {
    if (InRuins()) {
        // The gates appear once the map has loaded.
        const double start = engine::Time::unscaledTimeAsDouble();
        // Both are needed before walking: a gate as the goal and a movement driver to get there.
        // After 10 seconds the trip goes on with whatever exists.
        co_await engine::WaitUntil{[start] {
            return (!ExitCells().empty() && engine::ScriptHooks::MovementDriver()) ||
                   engine::Time::unscaledTimeAsDouble() - start > 10;
        }};
        // Gates are tried in the order the scene lists them, not by distance, and the first one
        // reached ends the search.
        for (engine::GridCell exit : ExitCells()) {
            if (Bot::Shown(kDeathBack)) break;
            bot_.Note(fmt::format("走向出口 ({0}, {1})", exit.x, exit.y));
            co_await WalkBeside(exit);
            if (reached_ || bot_.failed()) break;
        }
        co_await bot_.Wait(0.3);
        // San or HP may run out on the way: then the death screen leads home instead.
        if (!Bot::Shown(kDeathBack)) co_await bot_.Tap(kBackMuseumBtn);
    }
    const double start = engine::Time::unscaledTimeAsDouble();
    // Either the museum's rest button or the death screen ends this wait; BackFromDeath then
    // handles the second case and returns at once in the first.
    co_await engine::WaitUntil{[start] {
        return Bot::Tappable(paths::kRest) || Bot::Shown(kDeathBack) ||
               engine::Time::unscaledTimeAsDouble() - start > kSceneWait;
    }};
    co_await BackFromDeath();
}

engine::Routine RuinsTrip::Run() {
    co_await SetOut();
    // The scene is the only sign that setting out worked. If the bot has already failed, the note
    // would add nothing.
    if (!InRuins()) {
        if (!bot_.failed()) bot_.Note("没能出发（今天已经探索过，或地图未开放）");
        co_return;
    }
    co_await Continue();
}

// Plays the part inside the ruins, from arrival to the return home, and expects the ruins scene to
// be active already.
engine::Routine RuinsTrip::Continue() {
    bot_.Note("进入废墟");
    co_await bot_.Wait(1.0);
    // Holds the paths of targets already attempted, whether or not the attempt succeeded. Without
    // it an unreachable container would stay the nearest target and be chosen again and again.
    std::vector<std::string> visited;
    // Takes the list by value, so the caller's full list stays intact.
    auto fresh = [&visited](std::vector<Spot> spots) {
        std::erase_if(spots, [&visited](const Spot& sp) {
            return std::find(visited.begin(), visited.end(), sp.path) != visited.end();
        });
        return spots;
    };
    bool sawBoxes = false, sawMonsters = false;
    // TimeToLeave comes last in the condition, so Random draws no number once the scene is left or
    // the bot has failed.
    while (InRuins() && !bot_.failed() && !TimeToLeave()) {
        engine::IMovementDriver* driver = engine::ScriptHooks::MovementDriver();
        if (!driver) break;
        const engine::GridCell here = driver->CurrentCell();
        const std::vector<Spot> allBoxes = Spots("GameScene/BoxParent", "Box");
        const std::vector<Spot> allMonsters = Spots("GameScene/Monsters", "Monster");
        // Looks at the full list, not the fresh one: containers already visited still count as
        // seen.
        sawBoxes = sawBoxes || !allBoxes.empty();
        sawMonsters = sawMonsters || !allMonsters.empty();
        std::vector<Spot> boxes = fresh(allBoxes);
        // The careful curator keeps away from monsters; the others go for them.
        std::vector<Spot> monsters =
            style_ == ExploreStyle::Careful ? std::vector<Spot>{} : fresh(allMonsters);
        // Returns a pointer into the given list, or null when it is empty, so that list must
        // outlive the pointer's use. Equal distances keep the first spot.
        auto nearest = [here](const std::vector<Spot>& spots) -> const Spot* {
            if (spots.empty()) return nullptr;
            return &*std::min_element(spots.begin(), spots.end(), [here](const Spot& a, const Spot& b) {
                return Steps(a.cell, here) < Steps(b.cell, here);
            });
        };
        const Spot* box = nearest(boxes);
        const Spot* monster = nearest(monsters);
        if (!box && !monster) break;
        // The comparison is strict, so a tie goes to the container: with both 4 steps away it
        // searches, with the monster at 3 it fights.
        const bool fight = monster && (!box || Steps(monster->cell, here) < Steps(box->cell, here));
        const Spot target = fight ? *monster : *box;
        // Marked before the attempt, because Fight and Search may give up early without saying so.
        visited.push_back(target.path);
        if (fight)
            co_await Fight(target);
        else
            co_await Search(target);
        // The death screen can be up while the ruins scene is still active, so the loop condition
        // alone would not stop here.
        if (Bot::Shown(kDeathBack)) break;
    }
    if (!sawBoxes) bot_.Skip("废墟里的容器");
    // The careful style does not go for monsters, so their absence is not noted for it.
    if (!sawMonsters && style_ != ExploreStyle::Careful) bot_.Skip("废墟里的怪物");
    if (Bot::Shown(kDeathBack)) {
        co_await BackFromDeath();
        co_return;
    }
    co_await GoHome();
}

}  // namespace autoplay
