#include "core/model/seal_daily_result.hpp"

float SealStageMultiplier(int operatingDays) {
    if (operatingDays > 20) return 2.1f;
    if (operatingDays >= 11) return 1.9f;
    if (operatingDays >= 6) return 1.8f;
    return 1.0f;
}
