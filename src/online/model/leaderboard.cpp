/*
 * Turns scores and ranks into what a board row shows, and produces random rows that are served
 * page by page for the offline board.
 */
#include "online/model/leaderboard.hpp"

#include <algorithm>

#include "core/model/shared_random.hpp"

namespace leaderboard {

std::string BuildScoreSpriteText(std::int64_t score) {
    std::string out;
    // The minus sign is dropped too, so -120 shows the same pictures as 120.
    for (char c : std::to_string(score))
        if (c >= '0' && c <= '9') out += "<sprite=" + std::string(1, c) + ">";
    return out;
}

std::optional<int> MedalIndex(std::int64_t rank, int medalCount) {
    if (rank >= 1 && rank <= 3 && rank <= medalCount) return static_cast<int>(rank - 1);
    return std::nullopt;
}

std::vector<LeaderboardEntry> MockEntries(int count) {
    std::vector<LeaderboardEntry> all;
    // A negative count would turn into a huge size here; as 0 it gives an empty board.
    all.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 1; i <= count; ++i) {
        LeaderboardEntry e;
        e.Rank = i;
        e.PlayerName = "Player_" + std::to_string(i);
        e.Score = SharedRandom::Range(0, 10000);
        all.push_back(std::move(e));
    }
    return all;
}

std::vector<LeaderboardEntry> MockPage(const std::vector<LeaderboardEntry>& all, int& index, bool restart,
                                       int pageSize) {
    if (restart) index = 0;
    std::vector<LeaderboardEntry> page;
    // The caller's index is the only paging state. With 250 rows, pages of 100 give 100, 100 and
    // 50 rows, then empty pages with index staying at 250.
    const int end = std::min<int>(static_cast<int>(all.size()), index + std::max(0, pageSize));
    for (; index < end; ++index) page.push_back(all[static_cast<std::size_t>(index)]);
    return page;
}

}  // namespace leaderboard
