#pragma once
// The run's explore log: short narrative lines in the order written, saved with the run.
#include <string>
#include <vector>

#include "engine/base/json_record.hpp"

enum class ExploreLogType : int {
    EnterArea = 0,
    ExploreSuccess = 1,
    SearchSanLoss = 2,
    SearchSevereSanLoss = 3,
    SanRecover = 4,
    HpLossByThreat = 5,
    HpLossByCollapse = 6,
    SanConfusion = 7,
    SuggestRetreat = 8,
    SanRecoverMinor = 9,
    SanZeroWarning = 10,
    ExitAppear = 11,
    FinalRelief = 12,
};
SM_JSON_ENUM_RANGE(ExploreLogType, EnterArea, FinalRelief)

struct ExploreLogEntry {
    ExploreLogType type = ExploreLogType::EnterArea;
    std::string targetName;
    int value = 0;
    SM_JSON_FIELDS(type, targetName, value)
    friend bool operator==(const ExploreLogEntry&, const ExploreLogEntry&) = default;
};

class ExploreLogData {
  public:
    std::vector<ExploreLogEntry> logs;
    SM_JSON_FIELDS(logs)
};

class ExploreLogFormatter {
  public:
    // The line shown for an entry.
    static std::string ToText(const ExploreLogEntry& entry);
};
