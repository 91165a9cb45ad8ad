/*
 * Counts watched adverts towards each unlock step and turns completed steps into GameData values.
 * Init loads the saved list, merges it into the default steps and reapplies what was earned;
 * OnWatchAdForFeature then advances one step, applies it once complete, saves and raises the
 * change event. The order of tasks_ carries meaning: the steps of one line must stand from first
 * to last, because restoring and picking the current step both walk the list from the front.
 * Before Init the list is empty, so lookups find nothing and no advert counts.
 */
#include "online/model/ad_unlock_system.hpp"

#include <algorithm>
#include <array>

#include "core/model/event_handler.hpp"
#include "core/model/local_storage.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace {
AdUnlockSystem& Storage() {
    static AdUnlockSystem system;
    return system;
}

constexpr std::array<UnlockLine, 4> kLineOrder{UnlockLine::BattleSpeed, UnlockLine::MoveSpeed,
                                               UnlockLine::SearchSpeed, UnlockLine::OneClickPickup};
}  // namespace

AdUnlockSystem& AdUnlockSystem::Instance() { return Storage(); }
// Assigns over the one object, so a reference from Instance() stays usable, but task pointers
// handed out earlier dangle. GameData is not touched here.
void AdUnlockSystem::ResetInstance() { Storage() = AdUnlockSystem{}; }

namespace {
// The bool exists only so that the hook is registered during static initialisation.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { AdUnlockSystem::ResetInstance(); });
}  // namespace

std::vector<AdUnlockTask> AdUnlockSystem::CreateDefaultTasks() {
    using F = UnlockFeature;
    using L = UnlockLine;
    // The columns are feature, line, needed count and watched count. Needs are per step, not
    // cumulative: the whole battle speed line takes 2 + 3 + 4 = 9 adverts.
    return {
        {F::BattleSpeed2x, L::BattleSpeed, 2, 0},  {F::BattleSpeed3x, L::BattleSpeed, 3, 0},
        {F::BattleSpeed4x, L::BattleSpeed, 4, 0},  {F::MoveSpeed1_5x, L::MoveSpeed, 1, 0},
        {F::MoveSpeed2x, L::MoveSpeed, 2, 0},      {F::SearchSpeed_1_5x, L::SearchSpeed, 1, 0},
        {F::SearchSpeed_2x, L::SearchSpeed, 2, 0}, {F::OneClickPickup, L::OneClickPickup, 1, 0},
    };
}

std::vector<AdUnlockTask> AdUnlockSystem::MergeTasks(const std::vector<AdUnlockTask>& defaults,
                                                     const std::vector<AdUnlockTask>& saves) {
    std::vector<AdUnlockTask> merged = defaults;
    for (auto& task : merged) {
        // Only the count comes from the save; line and needWatchCount stay those of the defaults,
        // so an edited table also applies to old files. Of duplicate saved steps the first one
        // wins. A saved 5 on a step that needs 3 becomes 3.
        auto it = std::find_if(saves.begin(), saves.end(),
                               [&](const AdUnlockTask& s) { return s.feature == task.feature; });
        if (it == saves.end()) continue;
        // The file is outside input: a count outside the step's range is brought back into it.
        task.watchedCount = std::clamp(it->watchedCount, 0, task.needWatchCount);
    }
    return merged;
}

// Replaces tasks_ as a whole on each call, so pointers from GetTask and its relatives must not be
// kept across it.
void AdUnlockSystem::Init() {
    auto saved = LocalStorage::Load<AdUnlockSaveData>(SideStoreNames::AdUnlockFile);
    auto defaults = CreateDefaultTasks();
    tasks_ = saved && !saved->tasks.empty() ? MergeTasks(defaults, saved->tasks) : defaults;
    // A damaged file stays as it is until the next watched advert writes the list.
    if (saved)
        Save();
    else
        engine::Log::Warning("[广告解锁] 解锁进度文件无法读取，从头开始");
    // Must follow the merge, since it reads the clamped counts in tasks_. It works from those
    // counts alone, so it also runs when the file gave nothing.
    RestoreUnlockedFeatures();
}

void AdUnlockSystem::Save() const {
    AdUnlockSaveData data;
    data.tasks = tasks_;
    LocalStorage::Save(data, SideStoreNames::AdUnlockFile);
}

void AdUnlockSystem::RestoreUnlockedFeatures() {
    for (UnlockLine line : kLineOrder) RestoreLine(line);
}

// Applying only the last step is enough because each later step of a line stands for a higher
// value. With battle speed at 2/2, 3/3 and 1/4, last ends on the 3x step and the index is raised
// to 2.
void AdUnlockSystem::RestoreLine(UnlockLine line) {
    const AdUnlockTask* last = nullptr;
    for (const auto& task : tasks_) {
        if (task.line != line) continue;
        // Stops at the first gap: a completed step behind an unfinished one, which a loaded file
        // can contain, is not applied.
        if (!task.IsCompleted()) break;
        last = &task;
    }
    if (last) ApplyFeature(last->feature);
}

void AdUnlockSystem::ApplyFeature(UnlockFeature feature) {
    using F = UnlockFeature;
    // std::max needs both arguments to have one type, so each constant must match its field, such
    // as 1.5f for a float.
    auto raise = [](auto& value, auto to) { value = std::max(value, to); };
    switch (feature) {
        case F::BattleSpeed2x:
            raise(GameData::unLockCombatSpeedIndex, 1);
            break;
        case F::BattleSpeed3x:
            raise(GameData::unLockCombatSpeedIndex, 2);
            break;
        case F::BattleSpeed4x:
            raise(GameData::unLockCombatSpeedIndex, 3);
            break;
        case F::MoveSpeed1_5x:
            raise(GameData::moveSpeedMul, 1.5f);
            break;
        case F::MoveSpeed2x:
            raise(GameData::moveSpeedMul, 2.0f);
            break;
        case F::SearchSpeed_1_5x:
            raise(GameData::searchSpeedMul, 1.5f);
            break;
        case F::SearchSpeed_2x:
            raise(GameData::searchSpeedMul, 2.0f);
            break;
        case F::OneClickPickup:
            GameData::oneClickPickup = true;
            break;
    }
}

// True means that the advert was counted, not that the feature is now unlocked; ask
// IsFeatureUnlocked for that.
bool AdUnlockSystem::OnWatchAdForFeature(UnlockFeature feature) {
    AdUnlockTask* task = FindTask(feature);
    if (!task || task->IsCompleted()) return false;
    // Keeps the line in order: with 2x at 1/2, an advert for 3x is refused.
    if (!IsCurrentTask(feature)) {
        engine::Log::WarningF("[广告解锁] {0} 的前一步尚未完成", UnlockFeatureName(feature));
        return false;
    }
    // The checks above leave only unfinished steps here, so the count cannot pass needWatchCount.
    task->watchedCount += 1;
    if (task->IsCompleted()) ApplyFeature(feature);
    Save();
    // Raised last, so listeners already find the new count and the raised GameData value.
    EventHandler::CallOnAdUnlockChanged();
    return true;
}

// The pointer refers into tasks_ and holds until the list is replaced by Init or a reset.
AdUnlockTask* AdUnlockSystem::FindTask(UnlockFeature feature) {
    for (auto& task : tasks_)
        if (task.feature == feature) return &task;
    return nullptr;
}

const AdUnlockTask* AdUnlockSystem::GetTask(UnlockFeature feature) const {
    // The cast only lets both forms share one search; FindTask changes nothing and the result is
    // const again.
    return const_cast<AdUnlockSystem*>(this)->FindTask(feature);
}

// Null has two meanings here: the feature has no step, or its step is completed.
const AdUnlockTask* AdUnlockSystem::GetCurrentTask(UnlockFeature feature) const {
    const AdUnlockTask* task = GetTask(feature);
    return task && !task->IsCompleted() ? task : nullptr;
}

bool AdUnlockSystem::IsFeatureUnlocked(UnlockFeature feature) const {
    const AdUnlockTask* task = GetTask(feature);
    return task && task->IsCompleted();
}

// With battle speed at 2/2 and 0/3 this gives the 3x step. Null means that the line is finished or
// has no steps.
const AdUnlockTask* AdUnlockSystem::GetCurrentTaskByLine(UnlockLine line) const {
    for (const auto& task : tasks_)
        if (task.line == line && !task.IsCompleted()) return &task;
    return nullptr;
}

bool AdUnlockSystem::IsCurrentTask(UnlockFeature feature) const {
    const AdUnlockTask* task = GetCurrentTask(feature);
    // Comparing addresses is enough, since both lookups point into the same tasks_.
    return task && GetCurrentTaskByLine(task->line) == task;
}

// An empty list gives false, so before Init this reads the same as everything being finished.
bool AdUnlockSystem::HasUnfinishedTask() const {
    return std::any_of(tasks_.begin(), tasks_.end(), [](const AdUnlockTask& t) { return !t.IsCompleted(); });
}
