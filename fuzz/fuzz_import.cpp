// One CSV importer on any text; SEAL_FUZZ_TABLE picks which (built once per importer).
#include "core/model/table_import.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The parsers run on the input text alone, without the shipped tables loaded first.
    fuzz::QuietSetUp(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view csv = fuzz::Text(data, size);
    engine::LogCapture quiet;
    // The name is fixed at build time, so each binary exercises one branch. Parse results are not
    // checked: what counts is that the parser survives the text.
    const std::string_view table = SEAL_FUZZ_TABLE;
    if (table == "ruins") {
        BuildRuinsConfig::ParseRuinsConfig(csv);
    } else if (table == "player") {
        BuildPlayerConfig::ParsePlayerConfig(csv);
    } else if (table == "curator") {
        BuildCuratorConfig::ParseCuratorConfig(csv);
    } else if (table == "reward") {
        BuildRewardConfig::ParseRewardConfig(csv);
    } else if (table == "item" || table == "prop") {
        // The item table with its prop file: the first half of the input is one, the rest the other.
        BuildItemConfig b;
        // The split is at the first form feed, wherever it falls: "a\fb\fc" gives file "a" and
        // prop file "b\fc". Without one, find returns npos, substr takes the whole text, and
        // hasPropFile is not set here.
        const size_t half = csv.find('\f');
        b.file = std::string(csv.substr(0, half));
        if (half != std::string_view::npos) {
            b.propFile = std::string(csv.substr(half + 1));
            b.hasPropFile = true;
        }
        b.ParseItemConfig();
    } else if (table == "map") {
        BuildMapConfig b;
        // Same split as for items; without a form feed the whole input is the map file and
        // stageFile is left as constructed.
        const size_t half = csv.find('\f');
        b.mapFile = std::string(csv.substr(0, half));
        if (half != std::string_view::npos) b.stageFile = std::string(csv.substr(half + 1));
        b.ParseMapConfig();
    } else if (table == "monster") {
        BuildMonsterConfig::ParseMonsterConfig(csv);
    } else if (table == "affix") {
        BuildAffixConfig::ParseAffixConfig(csv);
    } else if (table == "task") {
        BuildTaskConfig::ParseTaskConfig(csv);
    } else if (table == "dialogue") {
        BuildDialogueConfig::ParseDialogueConfig(csv);
    } else if (table == "booth") {
        BuildBoothConfig::ParseBoothConfig(csv);
    }
    return 0;
}
