/*
 * Declares the row component and the screen that drives it. The screen holds the entries, the
 * paging flags and the generation counters, while a row keeps just the entry it was last given and
 * can be handed another player at any time. The public references are filled by the code that
 * builds the objects, before Start and the bind calls use them.
 */
#pragma once
// The leaderboard screen ("Prefabs/Leaderboard/LeaderboardUI"): two boards (operating days,
// equipment score) as one endless list loaded page by page, and the player's own row.
// Loads carry their board and a generation: a result that arrives after a tab switch is dropped.
#include <string>
#include <vector>

#include "engine/base/types.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/routine.hpp"
#include "online/model/leaderboard.hpp"
#include "ui/virtual_scroll_list.hpp"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class LeaderboardRankItem : public engine::Component {
  public:
    engine::Ref<engine::Image> oneselfAvatarImage, top3Image;
    engine::Ref<engine::Text> oneselfNameText, rankText, type0ScoreText, type1ScoreText;
    engine::Ref<engine::GameObject> type0Group, type1Group;
    // Medal pictures by index; the size also limits which ranks get one.
    std::vector<engine::SpritePtr> top3Sprite;

    void SetData(const LeaderboardEntry& entry, const std::string& currentLeaderboardId);
    engine::Routine SetSelfData(std::optional<LeaderboardEntry> entry, std::string currentLeaderboardId);
    void OnTap();
    const std::string& CurrentAvatarUrl() const { return currentAvatarUrl_; }

  private:
    void Fill(const LeaderboardEntry& entry, const std::string& board);
    void ShowScore(std::int64_t score, const std::string& board);
    // Stock pictures for rows without an avatar of their own.
    static constexpr std::size_t kStockAvatars = 6;
    void SetAvatar(std::string url);
    // The picture wanted now; a finished load for any other url is ignored.
    std::string currentAvatarUrl_;
    std::string curOpenId_;
    // Empty until the row is given a board entry, which the player's own row may never get.
    std::optional<LeaderboardEntry> leaderboardEntry_;
};

class LeaderboardUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/Leaderboard/LeaderboardUI";
    static constexpr const char* COLOR_Enable = "#e3d4b9";
    static constexpr const char* COLOR_Disabel = "#3a2f23";
    // Paging stops once at least this many entries are held.
    static constexpr int max = 1000;

    engine::Ref<LeaderboardRankItem> oneselfLeaderboardRankItem;
    engine::Ref<VirtualScrollListOf<LeaderboardEntry>> virtualList;
    engine::Ref<engine::Button> backBtn, equipmentRankBtn, businessDayRankBtn;
    // Runs parallel to typeImages: the same index means the same tab.
    std::vector<engine::Ref<engine::Text>> typeBtnTexts;
    std::vector<engine::Ref<engine::Image>> typeImages;
    bool isLoading = false;
    // Goes false on an empty or failed page or at the entry limit, and returns to true in Refresh.
    bool hasMore = true;
    std::string currentLeaderboardId;
    // The source for BindItem, so it has to be kept in step with what virtualList was given.
    std::vector<LeaderboardEntry> allEntries;

    static engine::GameObject* Build(engine::GameObject* parent);
    static void RegisterPrefab();

    void SwitchLeaderboard(const std::string& leaderboardId);
    void LoadMyself();
    void Refresh();
    void LoadMore(bool isAppend);
    void OnScrollChanged(engine::Vec2 pos);
    void BindItem(engine::GameObject* row, int index);
    void UpdateTypeUI(int index);

  protected:
    void Start() override;

  private:
    engine::Routine FirstDisplay();
    engine::Routine LoadPage(bool isAppend, int generation, std::string board);
    // Raised by Refresh; page loads carrying an older number give up.
    int generation_ = 0;
    // Counted separately, so reloading the list does not discard a pending answer for the player's
    // own row.
    int selfGeneration_ = 0;
    bool shown_ = false;
};
