/*
 * Opens the game to the script engine: named events, commands that change the curator record, and
 * hooks for the random seed and the save text. Event handlers turn the script's text argument into
 * a typed one, then raise the event, or return false with a message. Commands are routines and
 * report failure through their context instead. Both look up the current save's records when they
 * run, so registration can come before a save exists.
 */
#include "core/script_bindings.hpp"

#include <string>

#include "core/model/event_handler.hpp"
#include "core/model/shared_random.hpp"
#include "core/player/player_info.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_store.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/runtime/script.hpp"
#include "engine/runtime/script_hooks.hpp"

namespace {

using engine::ScriptHooks;
using Arg = std::optional<std::string>;

// The handler keeps a reference to the event, so pass only events that outlive the hooks, as
// EventHandler's static ones do.
void Plain(const char* name, GameEvent<>& e) {
    ScriptHooks::RegisterEvent(name, [&e](const Arg&, std::string*) {
        e.Raise();
        return true;
    });
}

// Events that carry a record of the current save.
template <class R>
void WithRecord(const char* name, GameEvent<R&>& e, R* (*record)(), const char* what) {
    ScriptHooks::RegisterEvent(name, [&e, record, what](const Arg&, std::string* error) {
        // The accessor is called at each raise and its result is not kept, so a save loaded or
        // replaced after registration is picked up.
        R* r = record();
        if (!r) {
            if (error) *error = std::string("没有存档，无法发出带") + what + "的事件";
            return false;
        }
        e.Raise(*r);
        return true;
    });
}

void WithInt(const char* name, GameEvent<int>& e) {
    ScriptHooks::RegisterEvent(
        name,
        [&e, name](const Arg& arg, std::string* error) {
            // Expects arg to be present, in line with the "N" form given at registration.
            auto n = engine::ParseScriptInteger(*arg);
            // The range is tested on the wider parsed value before the cast: 2147483648 is refused
            // instead of wrapping to a negative int.
            if (!n || *n < INT32_MIN || *n > INT32_MAX) {
                if (error) *error = std::string("事件 ") + name + " 需要一个整数，实际 " + *arg;
                return false;
            }
            e.Raise(static_cast<int>(*n));
            return true;
        },
        "N");
}

void RegisterEvents() {
    // The quoted names are what scripts write, so renaming one breaks the scripts that use it,
    // even if the C++ event keeps its name.
    Plain("AfterMapLoadSucEvent", EventHandler::AfterMapLoadSucEvent);
    Plain("NearMapExitEvent", EventHandler::NearMapExitEvent);
    Plain("FarFromMapExitEvent", EventHandler::FarFromMapExitEvent);
    Plain("HpValueZeroEvent", EventHandler::HpValueZeroEvent);
    Plain("MiniMapTexChange", EventHandler::MiniMapTexChange);
    Plain("StartShrinkTheCircleEvent", EventHandler::StartShrinkTheCircleEvent);
    Plain("TodayTaskUpdateEvent", EventHandler::TodayTaskUpdateEvent);
    Plain("RewardRefreshTask", EventHandler::RewardRefreshTask);
    Plain("BackMuseumEvent", EventHandler::BackMuseumEvent);
    Plain("ExploreLogUpdate", EventHandler::ExploreLogUpdate);
    Plain("OnAdUnlockChanged", EventHandler::OnAdUnlockChanged);
    Plain("OnPrivilegeChanged", EventHandler::OnPrivilegeChanged);
    Plain("OnLoadCloudDataLoadSucceed", EventHandler::OnLoadCloudDataLoadSucceed);
    Plain("OnNewDay", EventHandler::OnNewDay);
    Plain("OnInventoryUpdate", EventHandler::OnInventoryUpdate);

    // The accessors are passed as functions, not called here, because there may be no save yet.
    WithRecord("UpdatePlayerInfoEvent", EventHandler::UpdatePlayerInfoEvent, &GameData::player, "馆长记录");
    WithRecord("UpdateSealValueEvent", EventHandler::UpdateSealValueEvent, &GameData::museumInfo,
               "博物馆记录");
    WithRecord("UpdateBoothEvent", EventHandler::UpdateBoothEvent, &GameData::museumInfo, "博物馆记录");
    WithRecord("UpdateTaskEvent", EventHandler::UpdateTaskEvent, &GameData::museumInfo, "博物馆记录");
    WithRecord("UpdatePlayerProps", EventHandler::UpdatePlayerProps, &GameData::PlayerProps, "道具栏");

    WithInt("UpdateSanUIEvent", EventHandler::UpdateSanUIEvent);
    WithInt("TapTapForumMessageUpdate", EventHandler::TapTapForumMessageUpdate);

    ScriptHooks::RegisterEvent(
        "SanValueZeroEvent",
        [](const Arg& arg, std::string* error) {
            // The match is exact, so "full" in lower case is refused.
            if (*arg == "Full") {
                EventHandler::CallSanValueZeroEvent(DeathVisualMode::Full);
            } else if (*arg == "Simple") {
                EventHandler::CallSanValueZeroEvent(DeathVisualMode::Simple);
            } else {
                if (error) *error = "事件 SanValueZeroEvent 的参数应为 Full 或 Simple，实际 " + *arg;
                return false;
            }
            return true;
        },
        "Full|Simple");

    ScriptHooks::RegisterEvent(
        "TriggerPassivityPropEvent",
        [](const Arg& arg, std::string* error) {
            // A new prop has to be added in three places: this table, the error text and the
            // argument form at the end.
            constexpr std::pair<const char*, PropType> kProps[] = {{"恢复san值", PropType::恢复san值},
                                                                   {"回城", PropType::回城},
                                                                   {"替死", PropType::替死},
                                                                   {"抵消注视", PropType::抵消注视}};
            for (const auto& [name, type] : kProps) {
                if (*arg == name) {
                    EventHandler::CallTriggerPassivityPropEvent(type);
                    return true;
                }
            }
            // error may be null; the false result alone still marks the failure.
            if (error)
                *error =
                    "事件 TriggerPassivityPropEvent 的参数应为 恢复san值|回城|替死|抵消注视，实际 " + *arg;
            return false;
        },
        "恢复san值|回城|替死|抵消注视");
}

// add-san / add-hp / add-coins N: the change goes through the curator record's own rules.
template <class Apply>
engine::ScriptCommandFn Change(Apply apply) {
    // A coroutine lambda keeps its captures in the closure, not in the routine's frame, so the
    // registered command must outlive a running routine, and so must ctx and line, which are
    // references.
    return [apply](engine::ScriptContext& ctx, const engine::ScriptLine& line) -> engine::Routine {
        auto n = engine::ParseScriptInteger(line.args[0]);
        // The bound fits an int, so the cast below loses nothing: 1000000000 passes and 1000000001
        // fails.
        if (!n || *n < -1000000000 || *n > 1000000000) {
            ctx.Fail("整数", line.args[0]);
            co_return;
        }
        PlayerInfo* player = GameData::player();
        if (!player) {
            ctx.Fail("当前存档中的馆长", "没有存档");
            co_return;
        }
        // apply returns an empty string for success; other text is the failure message, and the
        // command ends there.
        if (std::string error = apply(*player, static_cast<int>(*n)); !error.empty()) {
            ctx.Fail(error);
            co_return;
        }
        // A successful change takes one frame to finish, while the failures above end at once.
        co_await engine::NextFrame{};
    };
}

void RegisterCommands() {
    using engine::ScriptCommands;
    ScriptCommands::Register("add-san", Change([](PlayerInfo& p, int n) {
                                 p.AddSanValue(static_cast<float>(n));
                                 return std::string();
                             }),
                             1, 1, "add-san N");
    ScriptCommands::Register("add-hp", Change([](PlayerInfo& p, int n) {
                                 p.AddHpValue(n, true);
                                 return std::string();
                             }),
                             1, 1, "add-hp N");
    ScriptCommands::Register("add-coins", Change([](PlayerInfo& p, int n) {
                                 // Tested before the write, so a refusal changes nothing: with 30
                                 // coins, -30 leaves 0 and passes, while -50 would give -20 and is
                                 // refused.
                                 if (p.coin + static_cast<float>(n) < 0)
                                     return "金币不能少于 0（现有 " +
                                            std::to_string(static_cast<long long>(p.coin)) + "）";
                                 p.coin += static_cast<float>(n);
                                 // The coins are written straight to the field, so listeners of
                                 // the player record have to be told here.
                                 EventHandler::CallUpdatePlayerInfoEvent(p);
                                 return std::string();
                             }),
                             1, 1, "add-coins N");
}

}  // namespace

void ScriptBindings::Register(bool debug) {
    ScriptHooks::SetDebug(debug);
    // Seeds the shared random source, so draws taken from it can be repeated by a script.
    ScriptHooks::SetSeedHandler([](std::uint32_t seed) { SharedRandom::Seed(seed); });
    ScriptHooks::SetSaveProvider([]() -> std::optional<std::string> {
        SaveStore* store = GameData::Store();
        // Both are tested at each request: the store can be unbound, and a bound store can have no
        // save. The empty optional reports either case.
        if (!store || !store->CurrentSave()) return std::nullopt;
        return store->CurrentSaveText();
    });
    RegisterEvents();
    RegisterCommands();
}
