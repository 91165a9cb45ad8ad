// The imported-table loader on any text: the first byte picks the table, the rest is its JSON file.
#include "core/model/config_manager.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietSetUp(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kFiles[] = {
        ConfigManager::kBoxFile,     ConfigManager::kItemFile,    ConfigManager::kMapFile,
        ConfigManager::kPlayerFile,  ConfigManager::kTaskFile,    ConfigManager::kBoothFile,
        ConfigManager::kCuratorFile, ConfigManager::kMonsterFile, ConfigManager::kAffixFile,
        ConfigManager::kRewardFile,  ConfigManager::kDialogueFile};
    const auto dir = fuzz::ScratchDir() / "tables";
    // Runs once per process. Each table starts as an empty list, so the loader finds all its files
    // and only one carries fuzz input.
    static bool made = [&] {
        std::filesystem::create_directories(dir);
        for (const char* f : kFiles) engine::files::WriteText(dir / f, "{\"list\":[]}");
        return true;
    }();
    (void)made;
    // There are eleven names, so byte 13 selects index 2, the map file.
    const char* file = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
    if (!engine::files::WriteText(dir / file, fuzz::Text(data + 1, size - 1))) return 0;
    engine::LogCapture quiet;
    // A local manager, not the shared instance, so nothing loaded from one input stays for the
    // next.
    ConfigManager tables;
    tables.LoadFromDirectory(dir);
    // Lookups on whatever loaded must not fault either.
    for (const auto& item : tables.ItemConfigs.list) tables.ItemConfigs.GetItemDetailsByCode(item.code);
    // Puts the empty list back. Otherwise later inputs would meet several altered tables, and a
    // failure would depend on the inputs before it.
    engine::files::WriteText(dir / file, "{\"list\":[]}");
    return 0;
}
