#pragma once
// The configuration tables: ordered, read-only lists of rows with their lookups.
// Lookups return a pointer to the row, or nullptr when there is none; the lists never change.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/model/config_rows.hpp"
#include "engine/base/json_record.hpp"

class SO_ItemConfigs {
  public:
    std::vector<ItemDetails> list;

    // From the code index, built on first use; a repeated code keeps its first row.
    const ItemDetails* GetItemDetailsByCode(int code) const;
    const std::vector<ItemDetails>& GetItems() const { return list; }
    // The rows that can be exhibited (boothType other than NONE), in list order.
    std::vector<const ItemDetails*> GetExhibitsItems() const;

    SM_JSON_FIELDS(list)

  private:
    mutable bool cacheBuilt_ = false;
    mutable std::unordered_map<int, size_t> _cache;
};

class SO_BoxConfigs {
  public:
    std::vector<BoxDetails> list;

    const BoxDetails* GetBoxByCode(int code) const;
    const std::vector<BoxDetails>& GetItems() const { return list; }
    // For each drop entry in order, its item row when it is mythic; repeats stay repeated.
    // The one-argument form uses the item table of ConfigManager::Instance().
    std::vector<const ItemDetails*> GetMythicItems(const BoxDetails& boxDetails) const;
    static std::vector<const ItemDetails*> GetMythicItems(const BoxDetails& boxDetails,
                                                          const SO_ItemConfigs& items);

    SM_JSON_FIELDS(list)
};

class SO_MapConfigs {
  public:
    std::vector<MapDetails> list;

    const MapDetails* GetMapDetailsByCode(int code) const;
    // The level levelId of the first map with that code.
    const MapLevelDetails* GetMapLevelDetails(int code, int levelId) const;
    const std::vector<MapDetails>& GetList() const { return list; }

    SM_JSON_FIELDS(list)
};

class SO_MonsterConfigs {
  public:
    std::vector<MonsterDetails> list;

    const MonsterDetails* GetMonsterDetailsByCode(int code) const;
    const std::vector<MonsterDetails>& GetList() const { return list; }

    SM_JSON_FIELDS(list)
};

class SO_BoothConfig {
  public:
    std::vector<BoothAreaDetails> list;

    const BoothAreaDetails* GetBoxByIndex(int index) const;
    const std::vector<BoothAreaDetails>& GetItems() const { return list; }

    SM_JSON_FIELDS(list)
};

class SO_AffixConfigs {
  public:
    std::vector<AffixDetails> list;

    const AffixDetails* GetById(int id) const;
    const std::vector<AffixDetails>& GetItems() const { return list; }

    SM_JSON_FIELDS(list)
};

class SO_PlayerConfigs {
  public:
    std::vector<PlayerDetails> list;

    // The level row for that many survival days: the last row whose threshold is reached,
    // else the first row. An empty table logs an error and gives a row of defaults.
    const PlayerDetails& GetPlayerDetailsBySurvivalDays(int survivalDays) const;
    // The title of the last row whose Level is reached; 凡人 when none is.
    PlayerLevelDes GetplayerLevelDesByLevel(int level) const;
    const std::vector<PlayerDetails>& GetLists() const { return list; }

    SM_JSON_FIELDS(list)
};

// The counters of a finished curator that the successor titles test.
struct CuratorRecordCounts {
    int survivalDays = 0;
    int layFlatDays = 0;
    int sTaskCompleteCount = 0;
    int taskCompleteCount = 0;
};

class SO_CuratorConfigs {
  public:
    std::vector<CuratorDetails> list;

    // The title a record earns: the rows are tested from the last to the first.
    const CuratorDetails* QueryFirst(const CuratorRecordCounts& record) const;
    // Any record with the four counters (the death record) can be passed directly.
    template <class Record>
    requires requires(const Record& r) {
        r.survivalDays;
        r.layFlatDays;
        r.sTaskCompleteCount;
        r.taskCompleteCount;
    }
    const CuratorDetails* QueryFirst(const Record& r) const {
        return QueryFirst(CuratorRecordCounts{
            static_cast<int>(r.survivalDays), static_cast<int>(r.layFlatDays),
            static_cast<int>(r.sTaskCompleteCount), static_cast<int>(r.taskCompleteCount)});
    }
    const std::vector<CuratorDetails>& GetItems() const { return list; }

    static bool CheckSurvival(const CuratorRecordCounts& record, const CuratorCondition& c);
    static bool CheckLying(const CuratorRecordCounts& record, const CuratorCondition& c);
    static bool CheckSTask(const CuratorRecordCounts& record, const CuratorCondition& c);

    SM_JSON_FIELDS(list)
};

class SO_RewardConfigs {
  public:
    std::vector<RewardDetails> list;

    const RewardDetails* GetById(int id) const;
    const RewardDetails* GetByType(SystemRewardType type) const;
    const std::vector<RewardDetails>& GetItems() const { return list; }

    SM_JSON_FIELDS(list)
};

class SO_TaskConfigs {
  public:
    std::vector<TaskDetails> list;

    const std::vector<TaskDetails>& GetTasks() const { return list; }
    // The task with that code, else the first task; nullptr only for an empty table.
    const TaskDetails* GetTaskDetailsByTaskId(int taskId) const;
    // A day's draw: the first task of that level and curator level (else the first task);
    // taskId receives its code (unchanged for an empty table); two of its conditions at random.
    std::vector<TaskConditionDetails> GetRandomTaskConditionId(int level, int playerLevel, int& taskId) const;
    // Restores a drawn task from the two condition ids kept in the museum record; when they
    // no longer match two conditions, a fresh pair is drawn from the first task.
    std::vector<TaskConditionDetails> GetTaskConditionDetailsArr(int taskId,
                                                                 const std::vector<int>& ids) const;
    // Same, from a record holding an int list named values (IntArrayWrapper).
    template <class Wrapper>
    requires requires(const Wrapper& w) { w.values; }
    std::vector<TaskConditionDetails> GetTaskConditionDetailsArr(int taskId, const Wrapper& wrapper) const {
        return GetTaskConditionDetailsArr(taskId,
                                          std::vector<int>(wrapper.values.begin(), wrapper.values.end()));
    }

    SM_JSON_FIELDS(list)
};

class SO_DialogueConfig {
  public:
    std::vector<DialogueNode> list;

    // From the id index, built on first use; a repeated id keeps the later node.
    const DialogueNode* Get(int id) const;
    const std::vector<DialogueNode>& GetItems() const { return list; }

    SM_JSON_FIELDS(list)

  private:
    mutable bool lookupBuilt_ = false;
    mutable std::unordered_map<int, size_t> _lookup;
};
