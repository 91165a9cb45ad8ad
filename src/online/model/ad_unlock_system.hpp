#pragma once
// The four unlock lines (battle speed, move speed, search speed, one-click pickup), advanced one
// watched advert at a time. Progress lives in its own side file, so it survives deaths and new
// games. Completing a step raises the GameData value it stands for; nothing lowers them again.
#include <vector>

#include "engine/base/json_record.hpp"
#include "online/model/ad_types.hpp"

struct AdUnlockTask {
    UnlockFeature feature = UnlockFeature::BattleSpeed2x;
    UnlockLine line = UnlockLine::BattleSpeed;
    int needWatchCount = 0;
    int watchedCount = 0;

    SM_JSON_FIELDS(feature, line, needWatchCount, watchedCount)

    bool IsCompleted() const { return watchedCount >= needWatchCount; }
};

struct AdUnlockSaveData {
    std::vector<AdUnlockTask> tasks;

    SM_JSON_FIELDS(tasks)
};

class AdUnlockSystem {
  public:
    static AdUnlockSystem& Instance();
    // Back to an empty list (tests and the process reset).
    static void ResetInstance();

    // Reads the side file, merges it into the eight steps, writes the list back and restores
    // the unlocked features. Also runs again after a cloud restore.
    void Init();
    // The eight steps in their order, nothing watched.
    static std::vector<AdUnlockTask> CreateDefaultTasks();
    // The defaults with the watched counts of the saved steps of the same feature, each clamped
    // to [0, needWatchCount]; saved steps of unknown features are dropped.
    static std::vector<AdUnlockTask> MergeTasks(const std::vector<AdUnlockTask>& defaults,
                                                const std::vector<AdUnlockTask>& saves);
    void Save() const;
    // Per line, the last step of its leading run of completed steps is applied.
    void RestoreUnlockedFeatures();
    void RestoreLine(UnlockLine line);
    // Raises the GameData value of the feature (never lowers it).
    static void ApplyFeature(UnlockFeature feature);
    // One watched advert for the feature's step. Only the line's current step advances; false
    // (nothing changes) for a completed step or one whose earlier steps are not done.
    bool OnWatchAdForFeature(UnlockFeature feature);

    const AdUnlockTask* GetTask(UnlockFeature feature) const;
    // The feature's step while it is not completed.
    const AdUnlockTask* GetCurrentTask(UnlockFeature feature) const;
    const AdUnlockTask* GetNextTask(UnlockFeature feature) const { return GetCurrentTask(feature); }
    bool IsFeatureUnlocked(UnlockFeature feature) const;
    // The line's first step, in list order, that is not completed.
    const AdUnlockTask* GetCurrentTaskByLine(UnlockLine line) const;
    bool IsCurrentTask(UnlockFeature feature) const;
    bool HasUnfinishedTask() const;

    const std::vector<AdUnlockTask>& tasks() const { return tasks_; }

  private:
    AdUnlockTask* FindTask(UnlockFeature feature);
    std::vector<AdUnlockTask> tasks_;
};
