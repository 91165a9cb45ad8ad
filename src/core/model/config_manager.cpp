/*
 * Keeps the game's tables in one shared object, fills them from JSON files and makes the random
 * rolls for a new item. Each file is parsed into a fresh table that replaces the old one only on
 * success, and a bad file does not stop the others from loading. The rolls look items up in these
 * tables, so loading has to come first; an unknown id gives a log line and 0 or no result.
 */
#include "core/model/config_manager.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/model/file_limits.hpp"
#include "core/model/run_flags.hpp"
#include "core/model/settings.hpp"
#include "core/model/shared_random.hpp"
#include "core/model/utility.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

ConfigManager& ConfigManager::Instance() {
    static ConfigManager instance;
    return instance;
}

// Assigns over the one instance, so references from Instance() stay valid; pointers to table rows
// must not be kept across this call.
void ConfigManager::Reset() { Instance() = ConfigManager{}; }

int ConfigManager::RandomItemSealValue(int itemId) const {
    const ItemDetails* item = ItemConfigs.GetItemDetailsByCode(itemId);
    if (!item) {
        engine::Log::ErrorF("找不到物品ID:{0}", itemId);
        return 0;
    }
    // The integer Range leaves out its upper bound, hence the + 1: limits 10 and 12 call Range(10,
    // 13) and give 10, 11 or 12.
    return SharedRandom::Range(item->minSealValue, item->maxSealValue + 1);
}

namespace {

// ValueBonus keeps a fraction of two decimals; the other effects roll whole numbers. For those the
// limits are rounded before the roll, so 1.6 and 4.4 become 2 and 4 and the result is 2, 3 or 4.
float RollAffixValue(const AffixDetails& affix) {
    if (affix.affixEffect == AffixEffect::ValueBonus) {
        float v = SharedRandom::Range(affix.minValue, affix.maxValue);
        return static_cast<float>(Utility::RoundHalfEven(v, 2));
    }
    int lo = static_cast<int>(Utility::RoundHalfEven(affix.minValue));
    int hi = static_cast<int>(Utility::RoundHalfEven(affix.maxValue));
    return static_cast<float>(SharedRandom::Range(lo, hi + 1));
}

}  // namespace

std::optional<std::vector<AffixData>> ConfigManager::RollAffix(int itemId,
                                                               const std::vector<AppearAffix>& pool) const {
    const ItemDetails* item = ItemConfigs.GetItemDetailsByCode(itemId);
    if (!item) {
        engine::Log::Error("找不到物品");
        return std::nullopt;
    }
    if (!item->authenticate) {
        engine::Log::Warning("只有神话品质可以鉴定");
        return std::nullopt;
    }
    if (pool.empty()) {
        engine::Log::Warning("词条池为空");
        return std::nullopt;
    }
    size_t target = std::min(static_cast<size_t>(Utility::RollAffixCount()), pool.size());
    std::vector<AffixData> result;
    std::unordered_set<int> picked;
    // Draws can repeat, so the attempt limit is what ends the loop when the pool has too few
    // usable codes. With a target of 2 and two entries of the same code, the result holds one
    // affix after 100 attempts. Callers must accept fewer than the target, even an empty list.
    for (int attempt = 0; attempt < 100 && result.size() < target; ++attempt) {
        const AppearAffix* entry = Utility::SelectItemByWeight(pool);
        // The code is marked as picked before its row is looked up, so a code without a row is
        // looked up just once.
        if (!entry || !picked.insert(entry->code).second) continue;
        const AffixDetails* affix = affixConfigs.GetById(entry->code);
        if (!affix) continue;
        result.push_back(AffixData{entry->code, RollAffixValue(*affix)});
    }
    return result;
}

namespace {

template <class Table>
bool LoadTable(const std::filesystem::path& dir, const char* name, Table& table, std::string& errors) {
    std::string err;
    auto text = engine::files::ReadText(dir / name, &err, FileLimits::Table.maxBytes);
    if (!text) {
        errors += fmt::format("配置表 {0} 读取失败: {1}\n", (dir / name).string(), err);
        return false;
    }
    Table fresh;
    bool isNull = false;
    // A null document is refused here, so it cannot replace the table with an empty one. After any
    // failure the table keeps what it held before the call.
    if (!engine::json::Parse(*text, fresh, &err, &isNull, FileLimits::Table) || isNull) {
        errors += fmt::format("配置表 {0} 解析失败: {1}\n", (dir / name).string(), isNull ? "空文件" : err);
        return false;
    }
    table = std::move(fresh);
    return true;
}

}  // namespace

bool ConfigManager::LoadFromDirectory(const std::filesystem::path& dir, std::string* error) {
    std::string errors;
    bool ok = true;
    // &= does not short-circuit, so each table is tried and one message gathers all the failures.
    ok &= LoadTable(dir, kBoxFile, BoxConfigs, errors);
    ok &= LoadTable(dir, kItemFile, ItemConfigs, errors);
    ok &= LoadTable(dir, kMapFile, MapConfigs, errors);
    ok &= LoadTable(dir, kPlayerFile, PlayerConfigs, errors);
    ok &= LoadTable(dir, kTaskFile, TaskConfigs, errors);
    ok &= LoadTable(dir, kBoothFile, boothConfig, errors);
    ok &= LoadTable(dir, kCuratorFile, curatorConfigs, errors);
    ok &= LoadTable(dir, kMonsterFile, monsterConfigs, errors);
    ok &= LoadTable(dir, kAffixFile, affixConfigs, errors);
    ok &= LoadTable(dir, kRewardFile, rewardConfigs, errors);
    ok &= LoadTable(dir, kDialogueFile, dialogueConfig, errors);
    if (!errors.empty()) {
        if (errors.back() == '\n') errors.pop_back();
        engine::Log::Error(errors);
    }
    // Written on success too, as an empty string, so an old message does not remain.
    if (error) *error = errors;
    return ok;
}

std::filesystem::path ConfigManager::DefaultContentDir(const std::filesystem::path& exePath) {
    return exePath.parent_path() / "content" / "tables";
}

std::filesystem::path ConfigManager::ResolveContentDir(std::string_view contentDirFlag,
                                                       std::string_view argv0) {
    if (!contentDirFlag.empty()) return std::filesystem::path(std::string(contentDirFlag));
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Fallback when the link cannot be read: argv0 is resolved against the current directory, so
    // "bin/game" started in /opt leads to /opt/bin/content/tables.
    if (ec || exe.empty()) exe = std::filesystem::absolute(std::filesystem::path(std::string(argv0)), ec);
    return DefaultContentDir(exe);
}

namespace {
[[maybe_unused]] const bool kReset = engine::AddResetHook(engine::ResetStage::Game, [] {
    ConfigManager::Reset();
    // The run flags live in a header; they go back with the tables, which every game program links.
    RunFlags::ResetFlags();
    // These switches live outside ConfigManager, so Reset() alone would leave them set.
    Settings::triggerGaze = false;
    Settings::invincible = false;
    Settings::debug = false;
});
}  // namespace
