#pragma once
// Gift codes: the publisher's signed redemption request, its replies read as outside input, and
// the grant of what a redeemed code gives (coins, item units, no-ads days), done here so that a
// reward the server consumed is granted even when no screen is open any more.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json_record.hpp"

struct GiftReward {
    std::string name;  // "coin", "ad", or an item code in decimal digits
    int number = 0;
};

struct GiftCodeResult {
    bool success = false;
    int error = 0;
    std::string message;
    std::vector<GiftReward> rewards;
    engine::Json raw;
};

class Inventory;
class PlayerInfo;

namespace gift_code {

inline constexpr const char* kPath = "/api/v1.0/cdk/game/submit-simple";
inline constexpr const char* kUnavailable = "未登录或服务不可用";
inline constexpr int kMaxNoAdsDays = 3650;

// Lower-case hex SHA-1 of the decimal timestamp, the nonce and the client id, joined.
std::string GetSign(std::int64_t timestamp, std::string_view nonce, std::string_view clientId);
// A random integer in [10000, 99999), in decimal.
std::string GenerateNonce();
// The request body, keys in the publisher's order, strings JSON-escaped.
std::string RequestBody(std::string_view clientId, std::string_view giftCode, std::string_view characterId,
                        std::string_view nonce, std::int64_t timestamp);

// A success-status reply; none when the body is not a JSON object (the screen then says the
// service failed). message is "成功" or "失败", never the reply's own wording.
std::optional<GiftCodeResult> ConvertToResult(std::string_view body);
// A failure-status reply (or none at all): the reply's error and message when it has them.
GiftCodeResult FailureResult(std::string_view body);

// What a grant gave, for the reward page.
struct Granted {
    std::int64_t coins = 0;
    int noAdsDays = 0;
    std::vector<int> itemCodes;  // one entry per unit placed or offered
};
// Grants the rewards: coins and no-ads days always (numbers <= 0 give nothing, days capped),
// item units of known codes, at most as many as the two grids have cells, placed into the
// backpack and then the warehouse (a unit that fits nowhere is lost).
Granted Grant(const std::vector<GiftReward>& rewards, PlayerInfo& player, Inventory& backpack,
              Inventory& warehouse, const std::function<bool(int code)>& itemExists,
              const std::function<void(int days)>& addNoAdsDays);

// The name as an item code, or none.
std::optional<int> ItemCode(std::string_view name);

}  // namespace gift_code
