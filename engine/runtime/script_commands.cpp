// Script commands of the runtime: the random seed, game time, the wall clock, the log, files and
// preferences, the save, game events and the explorer (through ScriptHooks).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"
#include "engine/base/prefs.hpp"
#include "engine/base/wall_clock.hpp"
#include "engine/runtime/script.hpp"
#include "engine/runtime/script_hooks.hpp"
#include "engine/runtime/time.hpp"

namespace engine {
namespace {

std::string CellText(GridCell c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }
std::string LogQuoted(std::string_view s) { return "含有 \"" + std::string(s) + "\" 的日志"; }

Routine SeedCommand(ScriptContext& ctx, const ScriptLine& line) {
    auto n = ParseScriptInteger(line.args[0]);
    // The range is checked while the value is still a long long, because the cast below would
    // wrap: 4294967296 would seed 0.
    if (!n || *n < 0 || *n > std::numeric_limits<std::uint32_t>::max()) {
        ctx.Fail("随机种子（0 到 4294967295 的整数）", line.args[0]);
        co_return;
    }
    if (!ScriptHooks::Seed(static_cast<std::uint32_t>(*n))) ctx.Fail("可播种的随机源", "游戏没有注册");
}

Routine TimeScale(ScriptContext& ctx, const ScriptLine& line) {
    auto f = ParseScriptNumber(line.args[0]);
    if (!f || *f < 0 || *f > 100) {
        ctx.Fail("0 到 100 之间的时间倍率", line.args[0]);
        co_return;
    }
    Time::SetTimeScale(static_cast<float>(*f));
}

Routine ClockCommand(ScriptContext& ctx, const ScriptLine& line) {
    const std::string& a = line.args[0];
    auto n = a.starts_with('+') ? ParseScriptInteger(a) : std::nullopt;
    if (!n || *n < 0) {
        ctx.Fail("+秒数（不小于 0 的整数，例如 +86400）", a);
        co_return;
    }
    WallClock::Advance(std::chrono::seconds(*n));
}

Routine ExpectNoLog(ScriptContext& ctx, const ScriptLine& line) {
    if (auto first = ctx.FirstLogLineWith(line.rest)) ctx.Fail("没有" + LogQuoted(line.rest), *first);
    // Nothing here waits, but a coroutine must contain a coroutine keyword; without this line the
    // function would be an ordinary one that returns no Routine.
    co_return;
}

Routine ExpectLogCount(ScriptContext& ctx, const ScriptLine& line) {
    // The last argument is the count and everything before it is the text, so unquoted words work:
    // expect-log-count Scene loaded 2 looks for "Scene loaded" and wants 2 lines. The minimum of
    // two arguments in the command table keeps this range from being empty.
    const std::string text = line.TextFrom(0, line.args.size() - 1);
    auto n = ParseScriptInteger(line.args.back());
    if (!n || *n < 0) {
        ctx.Fail("不小于 0 的行数", line.args.back());
        co_return;
    }
    const int found = ctx.LogCount(text);
    if (found != *n) ctx.Fail(std::to_string(*n) + " 行" + LogQuoted(text), std::to_string(found) + " 行");
}

// A plain name inside the data directory: no absolute path and no way out of it.
std::optional<std::filesystem::path> DataFile(ScriptContext& ctx, const std::string& name) {
    std::filesystem::path p(name);
    bool escapes = name.empty() || p.is_absolute();
    // Parts are compared whole, so "a..b" passes, while "a/../b" is refused although it leads back
    // inside.
    for (const auto& part : p)
        if (part == "..") escapes = true;
    if (escapes) {
        ctx.Fail("数据目录中的文件名", name);
        return std::nullopt;
    }
    return files::InData(name);
}

Routine ExpectFile(ScriptContext& ctx, const ScriptLine& line) {
    auto path = DataFile(ctx, line.rest);
    if (path && !files::Exists(*path)) ctx.Fail("数据目录中有文件 " + line.rest, "没有");
    co_return;
}

Routine ExpectNoFile(ScriptContext& ctx, const ScriptLine& line) {
    auto path = DataFile(ctx, line.rest);
    if (path && files::Exists(*path)) ctx.Fail("数据目录中没有文件 " + line.rest, "有");
    co_return;
}

Routine ExpectPref(ScriptContext& ctx, const ScriptLine& line) {
    auto value = prefs::ValueText(line.args[0]);
    if (!value) {
        ctx.Fail("偏好设置 " + line.args[0], "没有这一项");
        co_return;
    }
    if (line.args.size() < 2) co_return;
    const std::string want = line.TextFrom(1);
    // Numbers compare by value, so 0.5 matches 0.50.
    auto a = ParseScriptNumber(*value), b = ParseScriptNumber(want);
    const bool same = a && b ? *a == *b : *value == want;
    if (!same) ctx.Fail("偏好设置 " + line.args[0] + " = " + want, *value);
}

// Whether a value written in a script means the JSON value found: text as it is, numbers by
// value, anything else (true, null, [1, 2], {...}) as JSON.
bool SameJson(const Json& found, const std::string& want) {
    // A string is compared before any parsing, so the script writes it without JSON quotes, and a
    // stored "12" matches a plain 12.
    if (found.is_string()) return found.get<std::string>() == want;
    Json parsed = Json::parse(want, nullptr, false);
    if (parsed.is_discarded()) return false;
    if (found.is_number() && parsed.is_number()) return found.get<double>() == parsed.get<double>();
    return found == parsed;
}

Routine ExpectSave(ScriptContext& ctx, const ScriptLine& line) {
    if (!ScriptHooks::HasSaveProvider()) {
        ctx.Fail("游戏的存档", "游戏没有注册存档");
        co_return;
    }
    auto text = ScriptHooks::SaveSnapshot();
    if (!text) {
        ctx.Fail("当前存档", "没有存档");
        co_return;
    }
    Json save = Json::parse(*text, nullptr, false);
    if (save.is_discarded()) {
        ctx.Fail("JSON 格式的存档", "无法解析");
        co_return;
    }
    Json::json_pointer pointer;
    // Building the pointer throws on bad syntax, for instance when a non-empty text does not start
    // with a slash. That is a mistake in the script, so it is reported apart from a well-formed
    // pointer that leads nowhere.
    try {
        pointer = Json::json_pointer(line.args[0]);
    } catch (const std::exception&) {
        ctx.Fail("JSON 指针（例如 /museumInfo/sealValue）", line.args[0]);
        co_return;
    }
    const Json* found = nullptr;
    try {
        // found points into save, so save must stay alive and unchanged until the comparison and
        // dump() below are done.
        if (save.contains(pointer)) found = &save.at(pointer);
    } catch (const std::exception&) {
        found = nullptr;  // a pointer through a value that is no container
    }
    const std::string want = line.TextFrom(1);
    if (!found) {
        ctx.Fail(line.args[0] + " = " + want, "存档中没有这一项");
        co_return;
    }
    if (!SameJson(*found, want)) ctx.Fail(line.args[0] + " = " + want, found->dump());
}

Routine RaiseEvent(ScriptContext& ctx, const ScriptLine& line) {
    std::optional<std::string> arg;
    // arg stays empty when only the name is given, so the hook can tell a missing argument from an
    // empty text.
    if (line.args.size() > 1) arg = line.TextFrom(1);
    std::string error;
    if (!ScriptHooks::RaiseEvent(line.args[0], arg, &error)) {
        ctx.Fail(error);
        co_return;
    }
    // Gives the game a frame to act on the event before the routine ends.
    co_await NextFrame{};
}

std::optional<GridCell> ParseCell(ScriptContext& ctx, const ScriptLine& line) {
    auto x = ParseScriptInteger(line.args[0]), y = ParseScriptInteger(line.args[1]);
    // The limit keeps the casts to int in range and leaves room for the neighbour steps of the
    // path search.
    if (!x || !y || std::abs(*x) > 1000000 || std::abs(*y) > 1000000) {
        ctx.Fail("格子坐标 X Y（整数）", line.args[0] + " " + line.args[1]);
        return std::nullopt;
    }
    return GridCell{static_cast<int>(*x), static_cast<int>(*y)};
}

// Reports the failure itself when there is no driver, so a caller only has to return on null.
IMovementDriver* Explorer(ScriptContext& ctx) {
    IMovementDriver* d = ScriptHooks::MovementDriver();
    if (!d) ctx.Fail("可移动的探索者", "当前没有（不在遗迹中？）");
    return d;
}

Vec2 CentreOf(GridCell c) { return {static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f}; }

// Steers the explorer from cell centre to cell centre along a path, through its movement input.
Routine WalkTo(ScriptContext& ctx, const ScriptLine& line) {
    // line and ctx are references used across many frames, so the caller must keep both alive
    // until the routine ends.
    auto target = ParseCell(ctx, line);
    if (!target) co_return;
    double timeout = 30;
    if (line.args.size() > 2) {
        auto t = ParseScriptNumber(line.args[2]);
        if (!t || *t <= 0) {
            ctx.Fail("大于 0 的秒数", line.args[2]);
            co_return;
        }
        timeout = *t;
    }
    IMovementDriver* d = Explorer(ctx);
    if (!d) co_return;
    if (!d->IsWalkable(target->x, target->y)) {
        ctx.Fail("可行走的格子 " + CellText(*target), "墙或地图外");
        co_return;
    }
    // Within this distance of a cell's centre the explorer has reached it.
    constexpr float kArrive = 0.3f;
    std::vector<GridCell> path;
    std::size_t next = 0;
    GridCell last = d->CurrentCell();
    // Unscaled time lets the timeout run out even under time-scale 0, when scaled time stands
    // still.
    const double start = Time::unscaledTimeAsDouble();
    for (;;) {
        // Asked for again in each round, because the explorer can disappear while the routine
        // waits for a frame and an older pointer might dangle. last keeps its final known cell for
        // the message.
        d = ScriptHooks::MovementDriver();
        if (!d) {
            ctx.Fail("到达 " + CellText(*target), "探索者在 " + CellText(last) + " 消失了");
            co_return;
        }
        const GridCell here = d->CurrentCell();
        const Vec2 pos = d->WorldPosition();
        last = here;
        // Being in the target cell is not enough; its centre must be near too. This test comes
        // before the timeout, so arriving on the final frame still counts as success.
        if (here == *target && Vec2::Distance(pos, CentreOf(here)) <= kArrive) break;
        // A new path at the start and whenever the explorer left the stretch it was on.
        const bool onPath =
            next < path.size() && (here == path[next] || (next > 0 && here == path[next - 1]));
        if (!onPath) {
            path = FindCellPath(*d, here, *target);
            if (path.empty()) {
                d->SetMoveInput({0, 0});
                ctx.Fail("通往 " + CellText(*target) + " 的路", "从 " + CellText(here) + " 出发没有路");
                co_return;
            }
            // path[0] is the cell the explorer is in, so steering starts at index 1. A path of one
            // cell means the explorer is in the target cell but off its centre, and index 0 then
            // steers it there.
            next = path.size() > 1 ? 1 : 0;
        }
        // Turning only near a centre keeps the explorer from cutting corners. On the path (2, 3),
        // (3, 3), (3, 4) it first aims at (3.5, 3.5); at (3.25, 3.4) the distance is about 0.27,
        // so next becomes 2. The first condition keeps next from passing the last cell.
        if (next + 1 < path.size() && here == path[next] &&
            Vec2::Distance(pos, CentreOf(path[next])) <= kArrive)
            ++next;
        if (Time::unscaledTimeAsDouble() - start > timeout) {
            d->SetMoveInput({0, 0});
            ctx.Fail(std::to_string(static_cast<long long>(timeout)) + " 秒内到达 " + CellText(*target),
                     "停在 " + CellText(here));
            co_return;
        }
        Vec2 to = CentreOf(path[next]) - pos;
        const float len = to.Length();
        // A unit vector respects the driver's limit of length 1, and the test avoids a division by
        // zero exactly on the centre.
        d->SetMoveInput(len > 0 ? to / len : Vec2{0, 0});
        co_await NextFrame{};
    }
    // The zero input stops the explorer, and the extra frame lets the game take it in before the
    // routine ends.
    d->SetMoveInput({0, 0});
    co_await NextFrame{};
}

Routine Teleport(ScriptContext& ctx, const ScriptLine& line) {
    if (!ScriptHooks::Debug()) {
        ctx.Fail("开发者模式（--debug）", "未开启，teleport 不可用");
        co_return;
    }
    auto target = ParseCell(ctx, line);
    if (!target) co_return;
    IMovementDriver* d = Explorer(ctx);
    if (!d) co_return;
    if (!d->IsWalkable(target->x, target->y)) {
        ctx.Fail("可行走的格子 " + CellText(*target), "墙或地图外");
        co_return;
    }
    d->Teleport(target->x, target->y);
    co_await NextFrame{};
}

}  // namespace

namespace detail {

std::vector<BuiltinScriptCommand> RuntimeScriptCommands() {
    // The counts are checked when the script is read, so the handlers use args[0], or args[1]
    // where two are required, without a test. A maximum of -1 lets the trailing words form one
    // text with spaces.
    return {
        {"seed", SeedCommand, 1, 1, "seed 种子"},
        {"time-scale", TimeScale, 1, 1, "time-scale 倍率"},
        {"clock", ClockCommand, 1, 1, "clock +秒数"},
        {"expect-no-log", ExpectNoLog, 1, -1, "expect-no-log 文本"},
        {"expect-log-count", ExpectLogCount, 2, -1, "expect-log-count 文本 行数"},
        {"expect-file", ExpectFile, 1, -1, "expect-file 文件名"},
        {"expect-no-file", ExpectNoFile, 1, -1, "expect-no-file 文件名"},
        {"expect-pref", ExpectPref, 1, -1, "expect-pref 键 [值]"},
        {"expect-save", ExpectSave, 2, -1, "expect-save JSON指针 值"},
        {"raise-event", RaiseEvent, 1, -1, "raise-event 事件名 [参数]"},
        {"walk-to", WalkTo, 2, 3, "walk-to X Y [最多秒数]"},
        {"teleport", Teleport, 2, 2, "teleport X Y"},
    };
}

}  // namespace detail
}  // namespace engine
