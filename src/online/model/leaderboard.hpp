#pragma once
// Leaderboard rows and their rules: the digit-picture form of a score, medals for the top three,
// and the offline board of generated rows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LeaderboardEntry {
    std::optional<std::string> PlayerName;
    std::int64_t Rank = 0;
    std::int64_t Score = 0;
    std::string Openid;
    std::optional<std::string> avatar;  // the avatar's URL
    bool InLeaderboard = true;
    std::int64_t scoreSubmittedTime = 0;
};

namespace leaderboard {

// "<sprite=d>" for each digit of the decimal score (other characters are skipped).
std::string BuildScoreSpriteText(std::int64_t score);
// The medal picture of a rank (0 for first), or none when the rank has no medal among count.
std::optional<int> MedalIndex(std::int64_t rank, int medalCount);

// The offline board: 1000 rows ranked 1..1000, "Player_i", scores 0..9999 in no order.
std::vector<LeaderboardEntry> MockEntries(int count = 1000);
// The next page of the offline board from index (advanced); restarts at 0 when not loading more.
std::vector<LeaderboardEntry> MockPage(const std::vector<LeaderboardEntry>& all, int& index, bool restart,
                                       int pageSize = 100);

}  // namespace leaderboard
