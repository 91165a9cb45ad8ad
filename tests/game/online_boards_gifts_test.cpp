// The leaderboard screen and the gift-code service: pages of the offline board with the own row
// "未上榜", results of a board no longer shown are dropped, one avatar download serves every row,
// and the signed gift request against the peer (redeemed, used, an unreadable reply).
#include <gtest/gtest.h>

#include "core/model/platform_utils.hpp"
#include "core/model/shared_random.hpp"
#include "online/cloud_save_manager.hpp"
#include "online/gift_ui.hpp"
#include "online/leaderboard_services.hpp"
#include "online/leaderboard_ui.hpp"
#include "online_fixture.hpp"

namespace {

// Pages answered by the test, each row named after the board it was asked for.
class HeldBoards : public ILeaderboardService {
  public:
    // Holds one unanswered request. The test completes it through this copy of the task while the
    // screen waits on the returned copy, so both must share one state.
    struct Pending {
        std::string board;
        engine::Task<std::optional<std::vector<LeaderboardEntry>>> task;
    };
    std::vector<Pending> pending;
    engine::Task<bool> SubmitScore(const std::string&, std::int64_t) override {
        return engine::Task<bool>::FromResult(true);
    }
    void ShowUserProfile(const std::string&) override {}
    // Answers at once with no score, so opening a screen leaves only list requests in pending.
    engine::Task<std::optional<LeaderboardEntry>> LoadCurrentPlayerScore(const std::string&, bool) override {
        return engine::Task<std::optional<LeaderboardEntry>>::FromResult(std::nullopt);
    }
    // Hands back an unfinished task: nothing arrives until the test calls SetResult, which lets it
    // choose the order in which boards answer.
    engine::Task<std::optional<std::vector<LeaderboardEntry>>> LoadLeaderboardScores(const std::string& board,
                                                                                     bool, bool) override {
        pending.push_back({board, {}});
        return pending.back().task;
    }
    // Every row carries the board id as its player name, so a shown row reveals which request it
    // came from. Ranks run from 1 to n.
    static std::vector<LeaderboardEntry> Rows(const std::string& board, int n) {
        std::vector<LeaderboardEntry> rows;
        for (int i = 1; i <= n; ++i) {
            LeaderboardEntry e;
            e.Rank = i;
            e.PlayerName = board;
            rows.push_back(e);
        }
        return rows;
    }
};

}  // namespace

class LeaderboardScreenTest : public OnlineFixture {
  protected:
    // The loaders keep static state, so both are reset before the services start. CreateNewGame
    // comes last because Start creates the SaveLoadManager it is called on.
    void SetUp() override {
        OnlineFixture::SetUp();
        PlatformUtils::SetAndroidTapTap(false);
        CloudSaveManager::OperatingDaysBoard() = "sealmuseumdays0001";
        CloudSaveManager::EquipmentScoreBoard() = "sealmuseumscore001";
        LeaderboardManager::Reset();
        AvatarLoader::Reset();
        if (!engine::Resources::Exists(LeaderboardUI::kPrefabPath)) LeaderboardUI::RegisterPrefab();
        Start();
        SaveLoadManager::Instance()->CreateNewGame(false);
    }
    // Resets the static managers before the base shuts the services down, so a service set by one
    // test does not reach the next.
    void TearDown() override {
        LeaderboardManager::Reset();
        AvatarLoader::Reset();
        OnlineFixture::TearDown();
    }
    LeaderboardUI& Open() {
        engine::GameObject* screen = GlobalHintManager::Instance()->OpenLeaderboardUI();
        rt->Step(2);
        return *screen->GetComponent<LeaderboardUI>();
    }
    // Looks the label up by its full scene path. A missing object gives "(none)", so the
    // comparison fails with readable text instead of dereferencing null.
    static std::string OwnRank() {
        auto* o =
            engine::GameObject::Find("Persistent/GlobalHintManager/Screens/LeaderboardUI/OwnRow/RankText");
        return o ? o->GetComponent<engine::Text>()->text : "(none)";
    }
};

TEST_F(LeaderboardScreenTest, OfflineBoardPagesAndTheOwnRow) {
    // A fixed seed makes any draw from the shared random source repeatable. The last line of the
    // test reseeds from the clock, so the fixed sequence does not carry on into later tests.
    SharedRandom::Seed(5);
    LeaderboardUI& ui = Open();
    rt->RunFor(0.6);
    ASSERT_EQ(ui.allEntries.size(), 100u);
    EXPECT_EQ(ui.allEntries.front().Rank, 1);
    EXPECT_EQ(OwnRank(), "未上榜");
    ui.LoadMore(true);
    rt->RunFor(0.6);
    ASSERT_EQ(ui.allEntries.size(), 200u);
    // Pages hold 100 rows and are appended: index 99 ends the first page with rank 100, so index
    // 100 must be rank 101.
    EXPECT_EQ(ui.allEntries[100].Rank, 101);
    // From 200 rows, eight calls reach 1000. The last two must add nothing and must leave hasMore
    // false.
    for (int i = 0; i < 10; ++i) {
        ui.LoadMore(true);
        rt->RunFor(0.6);
    }
    EXPECT_EQ(ui.allEntries.size(), 1000u);
    EXPECT_FALSE(ui.hasMore);
    SharedRandom::SeedFromClock();
}

TEST_F(LeaderboardScreenTest, AResultForTheOtherBoardIsDropped) {
    auto held = std::make_unique<HeldBoards>();
    // The raw pointer is taken before the move, since the manager owns the service from then on.
    // It is valid only while that service stays set.
    HeldBoards* boards = held.get();
    LeaderboardManager::SetService(std::move(held));
    LeaderboardUI& ui = Open();
    ASSERT_EQ(boards->pending.size(), 1u);
    // Switches while the first request is still open, leaving two requests in flight: index 0 for
    // the days board, index 1 for the score board.
    ui.SwitchLeaderboard(CloudSaveManager::EquipmentScoreBoard());
    rt->Step(2);
    ASSERT_EQ(boards->pending.size(), 2u);
    // The days board answers late: dropped. The score board's answer is shown.
    boards->pending[0].task.SetResult(HeldBoards::Rows(boards->pending[0].board, 5));
    rt->Step(2);
    // The late answer has five rows and the wanted one three, so a leaked result would also show
    // in the size checked below.
    EXPECT_TRUE(ui.allEntries.empty());
    boards->pending[1].task.SetResult(HeldBoards::Rows(boards->pending[1].board, 3));
    rt->Step(2);
    ASSERT_EQ(ui.allEntries.size(), 3u);
    EXPECT_EQ(*ui.allEntries[0].PlayerName, CloudSaveManager::EquipmentScoreBoard());
    EXPECT_FALSE(ui.isLoading);
    // An empty page ends the list and clears the loading flag.
    ui.LoadMore(true);
    rt->Step(2);
    // LoadMore has added a third request by now, so back() is the new page and not the one already
    // answered. The reply is nullopt, no list at all.
    boards->pending.back().task.SetResult(std::nullopt);
    rt->Step(2);
    EXPECT_FALSE(ui.isLoading);
    EXPECT_FALSE(ui.hasMore);
}

TEST_F(LeaderboardScreenTest, OneDownloadPerAvatarUrl) {
    auto a = AvatarLoader::Load("avatar://o1");
    auto b = AvatarLoader::Load("avatar://o1");
    ASSERT_TRUE(a.IsDone());
    EXPECT_EQ(a.Result(), b.Result());
    EXPECT_EQ(AvatarLoader::CacheSize(), 1u);
    EXPECT_FALSE(AvatarLoader::Load("").Result());
    // Outside input: no file or other scheme, and plain http only to loopback.
    auto refused = AvatarLoader::Load("file:///etc/passwd");
    ASSERT_TRUE(Finish(refused));
    EXPECT_FALSE(refused.Result());
    // Still the single entry for o1: neither the empty address nor the refused one was cached.
    EXPECT_EQ(AvatarLoader::CacheSize(), 1u);
}

class GiftServiceTest : public OnlineFixture {
  protected:
    // The peer must exist before Start, which needs its address, and the code is registered before
    // any request can ask for it.
    void SetUp() override {
        OnlineFixture::SetUp();
        peer = std::make_unique<TestPeer>();
        peer->service->AddGiftCode("museumgift001",
                                   R"([{"name":"coin","number":500},{"name":"ad","number":3}])", 0, 10);
        Start(peer->Url());
    }
    // The services go first, while the peer they talk to is still running; only then is its server
    // destroyed.
    void TearDown() override {
        OnlineFixture::TearDown();
        peer.reset();
    }
    // Waits for the routine to end, not for the callback. An empty return therefore means the
    // service finished without reporting a result, which differs from a result with success false.
    std::optional<GiftCodeResult> Redeem(const std::string& code) {
        // The first argument is the same id that TestPeer gives its router.
        TapTapGiftCodeService service("sealmuseumlocal01", "union-1", peer->Url());
        std::optional<GiftCodeResult> out;
        auto done = engine::Routines::StartDetached(
            service.RedeemGiftCode(code, [&](GiftCodeResult r) { out.emplace(std::move(r)); }));
        EXPECT_TRUE(Until([&] { return !done.IsRunning(); }, 15));
        return out;
    }
    std::unique_ptr<TestPeer> peer;
};

TEST_F(GiftServiceTest, RedeemedThenUsedThenAnUnreadableReply) {
    auto first = Redeem("museumgift001");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->success);
    ASSERT_EQ(first->rewards.size(), 2u);
    EXPECT_EQ(first->rewards[0].number, 500);
    // The same account redeems the same code again, so the refusal must carry a message for the
    // player.
    auto again = Redeem("museumgift001");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->success);
    EXPECT_FALSE(again->message.empty());
    auto unknown = Redeem("nosuchcode");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->success);
    // A success status whose body is not the reply: no result (the screen says the service failed).
    peer->Fault("garbage");
    EXPECT_FALSE(Redeem("museumgift001"));
    // No connection: the notice.
    peer->Fault("drop");
    // Unlike the garbage reply, a lost connection does reach the callback, with the fixed notice
    // as its message.
    auto dropped = Redeem("museumgift001");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->message, gift_code::kUnavailable);
}
