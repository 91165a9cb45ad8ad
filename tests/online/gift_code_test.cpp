// The gift-code request and replies: the signature, the body's key order and escaping, reading
// replies as outside input, and the grant's checks of server numbers.
#include "online/model/gift_code.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/model/shared_random.hpp"
#include "core/player/player_info.hpp"
#include "items/model/inventory.hpp"

using namespace gift_code;

// The arguments are the timestamp, the nonce and the client id. The body test below passes the
// same three values, so both tests must show the same digest.
TEST(GiftCodeTest, SignMatchesTheTestVector) {
    EXPECT_EQ(GetSign(1700000000, "12345", "abcdefghijklmnopqr"), "90db6d55a6d278f2bc83dd2cabbb661bafdea17a");
}

TEST(GiftCodeTest, BodyKeepsTheKeyOrderAndEscapes) {
    // The body is compared as whole text because a parsed object would not reveal a changed key
    // order. The quote inside the code checks escaping, and the Chinese characters must stay as
    // they are.
    const std::string body = RequestBody("abcdefghijklmnopqr", "礼包\"码", "union-1", "12345", 1700000000);
    EXPECT_EQ(
        body,
        "{\"client_id\":\"abcdefghijklmnopqr\",\"gift_code\":\"礼包\\\"码\",\"character_id\":\"union-1\","
        "\"nonce_str\":\"12345\",\"timestamp\":1700000000,\"sign\":"
        "\"90db6d55a6d278f2bc83dd2cabbb661bafdea17a\"}");
    auto j = nlohmann::json::parse(body);
    EXPECT_EQ(j["gift_code"], "礼包\"码");
    // A timestamp past 32 bits is written whole.
    EXPECT_NE(RequestBody("c", "g", "u", "12345", 5'000'000'000).find("\"timestamp\":5000000000"),
              std::string::npos);
}

TEST(GiftCodeTest, NonceStaysInItsRange) {
    SharedRandom::Seed(7);
    // The range is half open: 10000 can come up and 99999 cannot. The fixed seed above gives the
    // same 2000 draws on every run.
    for (int i = 0; i < 2000; ++i) {
        const int n = std::stoi(GenerateNonce());
        ASSERT_GE(n, 10000);
        ASSERT_LT(n, 99999);
    }
    // The generator is shared by the whole process, so it goes back to a clock seed and later
    // tests do not inherit the fixed sequence.
    SharedRandom::SeedFromClock();
}

TEST(GiftCodeTest, RepliesAreReadAsOutsideInput) {
    auto ok = ConvertToResult(
        R"({"success":true,"error":0,"content_obj":[{"name":"coin","number":500},{"name":"ad","number":3}]})");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->success);
    EXPECT_EQ(ok->message, "成功");
    ASSERT_EQ(ok->rewards.size(), 2u);
    EXPECT_EQ(ok->rewards[1].name, "ad");
    EXPECT_EQ(ok->rewards[1].number, 3);
    // A successful reply without content_obj is still a success, just with no rewards.
    auto noContent = ConvertToResult(R"({"success":true,"error":0})");
    ASSERT_TRUE(noContent);
    EXPECT_TRUE(noContent->rewards.empty());
    // Here the fixed text replaces the server's own message "used", while the error number is
    // kept.
    auto refused = ConvertToResult(R"({"success":false,"error":7,"message":"used"})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "失败");
    EXPECT_EQ(refused->error, 7);
    // Text that is not JSON gives an empty result, not an exception.
    EXPECT_FALSE(ConvertToResult(""));
    EXPECT_FALSE(ConvertToResult("<html>"));
    // In contrast to ConvertToResult, this path passes the server's message on, and falls back to
    // kUnavailable when the body cannot be read.
    const GiftCodeResult bad = FailureResult(R"({"error":403,"message":"签名错误"})");
    EXPECT_FALSE(bad.success);
    EXPECT_EQ(bad.message, "签名错误");
    EXPECT_EQ(bad.error, 403);
    EXPECT_EQ(FailureResult("").message, kUnavailable);
    EXPECT_EQ(FailureResult("<html>").message, kUnavailable);
}

TEST(GiftCodeTest, GrantChecksTheServersNumbers) {
    PlayerInfo player;
    Inventory backpack, warehouse;
    // The grids hold 2 x 2 = 4 and 2 x 1 = 2 cells, which makes the six cells that cap the items
    // below.
    backpack.Init(2, 2, "背包");
    warehouse.Init(2, 1, "仓库");
    int days = 0;
    auto known = [](int code) { return code == 3101; };
    auto addDays = [&](int d) { days += d; };
    // The negative coins add nothing, so the sum stays 500. The ad days are cut to kMaxNoAdsDays.
    // Code 3101 stops after six pieces, code 9999 is refused by known, and the entry with number 0
    // adds nothing.
    auto g = Grant({{"coin", 500}, {"coin", -9}, {"ad", 999999}, {"3101", 1000000}, {"9999", 2}, {"3101", 0}},
                   player, backpack, warehouse, known, addDays);
    EXPECT_EQ(g.coins, 500);
    EXPECT_FLOAT_EQ(player.coin, 500);
    EXPECT_EQ(days, kMaxNoAdsDays);
    EXPECT_EQ(g.itemCodes.size(), 6u) << "capped by the six cells";
}
