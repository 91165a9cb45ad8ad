#pragma once
// What an autoplay run found: the days as they ended, the curators and how long each lasted, the
// checks that failed. Written as JSON (only values of the game, so the same seed gives the same
// bytes) and as a PNG plot drawn with the engine's own canvas and text.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace autoplay {

struct DayRecord {
    int day = 0;  // the run's day, from 1
    double seal = 0;
    double coins = 0;
    int san = 0;
    double hp = 0;
    int curator = 1;  // ordinal of the curator who ended the day
    int deaths = 0;   // curators lost so far
    bool gameOver = false;
    int actions = 0;         // player actions taken that day
    std::string settlement;  // "休整", "躺平", "死亡", "游戏结束"
};

struct CuratorRecord {
    int ordinal = 1;
    int daysSurvived = 0;
    bool died = false;
};

struct Report {
    std::string policy;
    std::uint32_t seed = 0;
    int daysAsked = 0;
    DayRecord start;  // day 0: the numbers before the first day
    std::vector<DayRecord> days;
    std::vector<CuratorRecord> curators;
    std::optional<int> gameOverDay;
    std::vector<std::string> failures;
    long long actions = 0;
    long long savePoints = 0;
    long long unitsIn = 0, unitsOut = 0;
    double coinsIn = 0, coinsOut = 0;
    std::vector<std::string> skipped;  // actions the policy wanted that the game does not offer yet

    bool ok() const { return failures.empty(); }
    std::string ToJson() const;
};

bool WriteReport(const Report& report, const std::filesystem::path& path, std::string* error);
// Seal, San and coins per day on one chart; deaths marked, the end of the game written in.
bool WritePlot(const Report& report, const std::filesystem::path& path, std::string* error);

}  // namespace autoplay
