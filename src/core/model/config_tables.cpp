/*
 * Answers lookups over the configuration tables, each of which is a vector of rows in a fixed
 * order. Most lookups go through one linear search that gives the first matching row, while items
 * and dialogue nodes build an index from code or id to list position on the first call. Results
 * are mostly pointers into the lists, so they hold only while those vectors stay in place. Level
 * and title lookups walk their lists backwards, which makes row order part of the data's meaning.
 * Task lookups pick a row and then take a random pair of its conditions.
 */
#include "core/model/config_tables.hpp"

#include <algorithm>

#include "core/model/config_manager.hpp"
#include "core/model/utility_text.hpp"
#include "engine/base/log.hpp"

namespace {

// Takes the list by reference because the result points at one of its elements; a pointer got from
// a temporary vector would dangle. With duplicates the earliest row wins.
template <class Row, class Pred>
const Row* FirstWhere(const std::vector<Row>& list, Pred pred) {
    auto it = std::find_if(list.begin(), list.end(), pred);
    return it == list.end() ? nullptr : &*it;
}

// The comparisons shared by the three counters; EqualsField and All differ per counter.
bool Compare(int n, const CuratorCondition& c) {
    switch (c.type) {
        case CuratorConditionType::None:
            return true;
        case CuratorConditionType::EqualsValue:
            return n == c.value;
        case CuratorConditionType::Greater:
            return n > c.value;
        case CuratorConditionType::GreaterOrEqual:
            return n >= c.value;
        case CuratorConditionType::Less:
            return n < c.value;
        case CuratorConditionType::LessOrEqual:
            return n <= c.value;
        // EqualsField and All need more than one counter, so the callers settle them first; if one
        // arrives here, the condition simply fails.
        default:
            return false;
    }
}

}  // namespace

// ---- items -----------------------------------------------------------------------------------

const ItemDetails* SO_ItemConfigs::GetItemDetailsByCode(int code) const {
    if (!cacheBuilt_) {
        // A separate flag, not an empty-map test, marks the index as built, so an empty table is
        // not indexed again on each call. Rows added after this point are not found.
        cacheBuilt_ = true;
        _cache.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            // emplace leaves an existing key alone and reports false, so the first row stays.
            // Codes 5, 7, 5 give 5 at position 0 and 7 at position 1, and the third row is only
            // logged.
            if (!_cache.emplace(list[i].code, i).second)
                engine::Log::ErrorF("[SO_ItemConfigs] 发现重复 code: {0}", list[i].code);
        }
    }
    auto it = _cache.find(code);
    // Positions stay usable if the vector reallocates, but not if it shrinks, hence the bounds
    // check.
    if (it == _cache.end() || it->second >= list.size()) return nullptr;
    return &list[it->second];
}

std::vector<const ItemDetails*> SO_ItemConfigs::GetExhibitsItems() const {
    std::vector<const ItemDetails*> out;
    for (const auto& row : list)
        if (row.boothType != BoothType::NONE) out.push_back(&row);
    return out;
}

// ---- containers ------------------------------------------------------------------------------

const BoxDetails* SO_BoxConfigs::GetBoxByCode(int code) const {
    return FirstWhere(list, [&](const BoxDetails& r) { return r.code == code; });
}

std::vector<const ItemDetails*> SO_BoxConfigs::GetMythicItems(const BoxDetails& boxDetails) const {
    return GetMythicItems(boxDetails, ConfigManager::Instance().ItemConfigs);
}

std::vector<const ItemDetails*> SO_BoxConfigs::GetMythicItems(const BoxDetails& boxDetails,
                                                              const SO_ItemConfigs& items) {
    std::vector<const ItemDetails*> out;
    for (const auto& entry : boxDetails.items) {
        // Drop entries whose code has no item row are left out, so the result can be shorter than
        // the box's list.
        const ItemDetails* row = items.GetItemDetailsByCode(entry.code);
        if (row && row->quality == ItemQuality::神话物品) out.push_back(row);
    }
    return out;
}

// ---- maps, monsters, booths, affixes ---------------------------------------------------------

const MapDetails* SO_MapConfigs::GetMapDetailsByCode(int code) const {
    return FirstWhere(list, [&](const MapDetails& r) { return r.code == code; });
}

const MapLevelDetails* SO_MapConfigs::GetMapLevelDetails(int code, int levelId) const {
    const MapDetails* map = GetMapDetailsByCode(code);
    if (!map) return nullptr;
    // Only the first map with this code is searched; a level held by a later map with the same
    // code is not found.
    return FirstWhere(map->mapLevelDetails, [&](const MapLevelDetails& r) { return r.code == levelId; });
}

const MonsterDetails* SO_MonsterConfigs::GetMonsterDetailsByCode(int code) const {
    return FirstWhere(list, [&](const MonsterDetails& r) { return r.code == code; });
}

const BoothAreaDetails* SO_BoothConfig::GetBoxByIndex(int index) const {
    return FirstWhere(list, [&](const BoothAreaDetails& r) { return r.index == index; });
}

const AffixDetails* SO_AffixConfigs::GetById(int id) const {
    return FirstWhere(list, [&](const AffixDetails& r) { return r.id == id; });
}

// ---- curator levels --------------------------------------------------------------------------

const PlayerDetails& SO_PlayerConfigs::GetPlayerDetailsBySurvivalDays(int survivalDays) const {
    if (list.empty()) {
        // Static, so the returned reference stays valid after the call.
        static const PlayerDetails fallback{};
        engine::Log::Error("[SO_PlayerConfigs] 馆主等级表为空");
        return fallback;
    }
    // Going backwards gives the highest threshold reached only if rows ascend by survivalDays.
    // With thresholds 0, 10 and 30, 15 days fails 30 and stops at 10. Days below every threshold
    // fall through to the first row.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->survivalDays <= survivalDays) return *it;
    return list.front();
}

PlayerLevelDes SO_PlayerConfigs::GetplayerLevelDesByLevel(int level) const {
    // Relies on rows ascending by Level, in the same way as the survival-day lookup.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->Level <= level) return it->playerLevelDes;
    return PlayerLevelDes::凡人;
}

// ---- successor titles ------------------------------------------------------------------------

bool SO_CuratorConfigs::CheckSurvival(const CuratorRecordCounts& r, const CuratorCondition& c) {
    // The only field this counter can be compared with is layFlatDays; any other name fails the
    // condition, even when the numbers agree.
    if (c.type == CuratorConditionType::EqualsField)
        return TextUtil::EqualsIgnoreAsciiCase(c.referenceField, "layFlatDays") &&
               r.survivalDays == r.layFlatDays;
    // All compares S tasks with completed tasks, so it has no meaning for this counter, and a row
    // that uses it here can't match.
    if (c.type == CuratorConditionType::All) return false;
    return Compare(r.survivalDays, c);
}

bool SO_CuratorConfigs::CheckLying(const CuratorRecordCounts& r, const CuratorCondition& c) {
    // Mirror of CheckSurvival: the lying counter may refer only to survivalDays.
    if (c.type == CuratorConditionType::EqualsField)
        return TextUtil::EqualsIgnoreAsciiCase(c.referenceField, "survivalDays") &&
               r.layFlatDays == r.survivalDays;
    if (c.type == CuratorConditionType::All) return false;
    return Compare(r.layFlatDays, c);
}

bool SO_CuratorConfigs::CheckSTask(const CuratorRecordCounts& r, const CuratorCondition& c) {
    if (c.type == CuratorConditionType::EqualsField)
        return TextUtil::EqualsIgnoreAsciiCase(c.referenceField, "survivalDays") &&
               r.sTaskCompleteCount == r.survivalDays;
    // Every completed task must be an S task: 4 of 4 passes, 3 of 4 fails. A record with no tasks
    // at all, 0 of 0, passes too.
    if (c.type == CuratorConditionType::All) return r.sTaskCompleteCount == r.taskCompleteCount;
    return Compare(r.sTaskCompleteCount, c);
}

const CuratorDetails* SO_CuratorConfigs::QueryFirst(const CuratorRecordCounts& record) const {
    // All three conditions must hold for the same row. When several rows fit, the one latest in
    // the list wins, so moving rows changes which title is given.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (CheckSurvival(record, it->survivalDays) && CheckLying(record, it->lyingCount) &&
            CheckSTask(record, it->sTaskCount))
            return &*it;
    }
    return nullptr;
}

// ---- rewards ---------------------------------------------------------------------------------

const RewardDetails* SO_RewardConfigs::GetById(int id) const {
    return FirstWhere(list, [&](const RewardDetails& r) { return r.id == id; });
}

const RewardDetails* SO_RewardConfigs::GetByType(SystemRewardType type) const {
    return FirstWhere(list, [&](const RewardDetails& r) { return r.systemRewardType == type; });
}

// ---- sacrifice tasks -------------------------------------------------------------------------

const TaskDetails* SO_TaskConfigs::GetTaskDetailsByTaskId(int taskId) const {
    // front() is undefined on an empty vector, so this test has to come before the fallback below.
    if (list.empty()) return nullptr;
    const TaskDetails* row = FirstWhere(list, [&](const TaskDetails& r) { return r.code == taskId; });
    return row ? row : &list.front();
}

std::vector<TaskConditionDetails> SO_TaskConfigs::GetRandomTaskConditionId(int level, int playerLevel,
                                                                           int& taskId) const {
    if (list.empty()) return {};
    const TaskDetails* row = FirstWhere(
        list, [&](const TaskDetails& r) { return r.level == level && r.playerLevel == playerLevel; });
    if (!row) row = &list.front();
    // The code comes from the row actually used, which may be the fallback first row; store it
    // with the drawn conditions so that they can be looked up again under the right task.
    taskId = row->code;
    return row->GetRandomTwoDetails();
}

std::vector<TaskConditionDetails> SO_TaskConfigs::GetTaskConditionDetailsArr(
    int taskId, const std::vector<int>& ids) const {
    const TaskDetails* row = FirstWhere(list, [&](const TaskDetails& r) { return r.code == taskId; });
    // Unlike GetTaskDetailsByTaskId, an unknown task does not fall back to the first row but gives
    // an empty result.
    if (!row || row->taskConditionDetails.empty()) return {};
    std::vector<TaskConditionDetails> found;
    for (int id : ids) {
        const TaskConditionDetails* c = FirstWhere(
            row->taskConditionDetails, [&](const TaskConditionDetails& d) { return d.conditionId == id; });
        if (c) found.push_back(*c);
    }
    // Matches keep the order of ids. If ids holds 3 and 8 and the task now has only 3, one match
    // is left and a new pair is drawn.
    if (found.size() == 2) return found;
    // The stored ids no longer fit (the table changed): draw a new pair of the same task, so the
    // conditions keep belonging to the task whose reward is paid.
    return row->GetRandomTwoDetails();
}

// ---- dialogue --------------------------------------------------------------------------------

const DialogueNode* SO_DialogueConfig::Get(int id) const {
    if (!lookupBuilt_) {
        lookupBuilt_ = true;
        _lookup.reserve(list.size());
        // Assignment overwrites, the opposite of the item index: ids 1, 2, 1 leave id 1 at
        // position 2.
        for (size_t i = 0; i < list.size(); ++i) _lookup[list[i].id] = i;
    }
    auto it = _lookup.find(id);
    if (it == _lookup.end() || it->second >= list.size()) return nullptr;
    return &list[it->second];
}
