/*
 * Builds the signed body of a redemption request, reads the reply and hands out its rewards.
 * RequestBody signs the same timestamp and nonce that it sends; the reply then goes through
 * ConvertToResult or FailureResult, depending on its status. The resulting GiftReward list feeds
 * Grant, which changes the player and the two inventories directly and the no-ads time through a
 * callback. A reply field of the wrong type falls back to a default without rejecting the whole
 * reply.
 */
#include "online/model/gift_code.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/model/shared_random.hpp"
#include "core/player/player_info.hpp"
#include "engine/base/codec.hpp"
#include "items/model/inventory.hpp"
#include "items/model/inventory_utility.hpp"

namespace gift_code {

namespace {

constexpr engine::json::ReadLimits kReplyLimits{1u << 20, 16};

// The result includes its surrounding quotes, so callers add none.
std::string Quote(std::string_view s) { return engine::Json(std::string(s)).dump(); }

// A missing key, a fraction or a number inside a string gives 0. Values too large for int are held
// at its limits: 3000000000 becomes 2147483647 instead of wrapping.
int IntOf(const engine::Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return 0;
    const auto v = it->get<std::int64_t>();
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// The parts are joined without separators, in this order: 1700, "12345" and "abc" hash the text
// "170012345abc".
std::string GetSign(std::int64_t timestamp, std::string_view nonce, std::string_view clientId) {
    std::string text = std::to_string(timestamp);
    text += nonce;
    text += clientId;
    return engine::codec::Sha1Hex(text);
}

std::string GenerateNonce() { return std::to_string(SharedRandom::Range(10000, 99999)); }

// Assembled by hand to fix the key order. The timestamp goes out as a bare number, while the nonce
// is a string.
std::string RequestBody(std::string_view clientId, std::string_view giftCode, std::string_view characterId,
                        std::string_view nonce, std::int64_t timestamp) {
    std::string body = "{\"client_id\":" + Quote(clientId);
    body += ",\"gift_code\":" + Quote(giftCode);
    body += ",\"character_id\":" + Quote(characterId);
    body += ",\"nonce_str\":" + Quote(nonce);
    body += ",\"timestamp\":" + std::to_string(timestamp);
    body += ",\"sign\":" + Quote(GetSign(timestamp, nonce, clientId)) + "}";
    return body;
}

std::optional<GiftCodeResult> ConvertToResult(std::string_view body) {
    engine::Json j = engine::json::ParseBounded(body, kReplyLimits);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GiftCodeResult r;
    auto ok = j.find("success");
    // Only a JSON true counts; 1 or "true" reads as failure.
    r.success = ok != j.end() && ok->is_boolean() && ok->get<bool>();
    r.error = IntOf(j, "error");
    r.message = r.success ? "成功" : "失败";
    // The list is read whatever success says, so callers must look at success before granting it.
    if (auto list = j.find("content_obj"); list != j.end() && list->is_array())
        for (const auto& item : *list) {
            if (!item.is_object()) continue;
            GiftReward reward;
            // A reward without a usable name is kept with an empty one, which Grant later skips
            // because ItemCode refuses it.
            if (auto n = item.find("name"); n != item.end() && n->is_string())
                reward.name = n->get<std::string>();
            reward.number = IntOf(item, "number");
            r.rewards.push_back(std::move(reward));
        }
    r.raw = std::move(j);
    return r;
}

// Accepts an empty or non-JSON body: the result then has error 0 and the kUnavailable message.
// success stays false even if the body claims otherwise.
GiftCodeResult FailureResult(std::string_view body) {
    GiftCodeResult r;
    engine::Json j = engine::json::ParseBounded(body, kReplyLimits);
    if (j.is_object()) {
        r.error = IntOf(j, "error");
        if (auto m = j.find("message"); m != j.end() && m->is_string()) r.message = m->get<std::string>();
        r.raw = std::move(j);
    }
    if (r.message.empty()) r.message = kUnavailable;
    return r;
}

std::optional<int> ItemCode(std::string_view name) {
    // Nine digits are at most 999999999, which fits an int. Below, "12a" fails because parsing
    // stops early, and "-5" because the code must be positive.
    if (name.empty() || name.size() > 9) return std::nullopt;
    int code = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), code);
    if (ec != std::errc() || ptr != name.data() + name.size() || code <= 0) return std::nullopt;
    return code;
}

// Totals are gathered over the whole list first and applied afterwards, so addNoAdsDays is called
// at most once, with the sum.
Granted Grant(const std::vector<GiftReward>& rewards, PlayerInfo& player, Inventory& backpack,
              Inventory& warehouse, const std::function<bool(int)>& itemExists,
              const std::function<void(int)>& addNoAdsDays) {
    Granted g;
    // No grant can place more units than the two grids have cells.
    const long long cells = static_cast<long long>(backpack.width) * backpack.height +
                            static_cast<long long>(warehouse.width) * warehouse.height;
    for (const GiftReward& r : rewards) {
        if (r.number <= 0) continue;
        if (r.name == "coin") {
            g.coins += r.number;
        } else if (r.name == "ad") {
            // Capping both the reward and the sum keeps the addition within 7300, so it cannot
            // overflow. Rewards of 3000 and 1000 days give 3650.
            g.noAdsDays = std::min(kMaxNoAdsDays, g.noAdsDays + std::min(r.number, kMaxNoAdsDays));
        } else if (auto code = ItemCode(r.name); code && itemExists && itemExists(*code)) {
            // The limit covers the whole list, not one reward: with 60 cells, a first reward of 50
            // units leaves room for 10 of the next.
            for (int i = 0; i < r.number && static_cast<long long>(g.itemCodes.size()) < cells; ++i)
                g.itemCodes.push_back(*code);
        }
    }
    player.coin += static_cast<float>(g.coins);
    if (g.noAdsDays > 0 && addNoAdsDays) addNoAdsDays(g.noAdsDays);
    if (!g.itemCodes.empty()) InventoryUtility::PlaceAllItem(g.itemCodes, backpack, warehouse);
    return g;
}

}  // namespace gift_code
