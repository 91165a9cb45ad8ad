// The art kit: pictures have the sizes and marks the screens rely on, every table row that needs
// a figure or tiles gets one, and the whole look matches the reviewed contact sheet.
#include "ui/art_kit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "core/model/config_manager.hpp"
#include "core/model/config_rows.hpp"
#include "engine/base/reset.hpp"
#include "game/screen_compare.hpp"

namespace fs = std::filesystem;

namespace {

// Each test loads the config tables afresh and drops them afterwards, so no test depends on what
// another one drew or loaded.
class ArtKit : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // The tables come from the build directory, so they must have been built before the tests
        // run. A failed load is fatal, and gtest then skips the test body.
        ASSERT_TRUE(
            ConfigManager::Instance().LoadFromDirectory(fs::path(SEAL_BINARY_DIR) / "content/tables", &error))
            << error;
    }
    void TearDown() override { engine::ResetAll(); }
};

// Averages the absolute channel differences, first over the four channels of a pixel and then over
// the pixels. A picture whose red alone is off by 8 everywhere gives 8 / 4 = 2. The loop indexes b
// by a's size, so both pictures must have the same dimensions, and a must not be empty.
double MeanDifference(const engine::Texture& a, const engine::Texture& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.Pixels().size(); ++i) {
        const auto &p = a.Pixels()[i], &q = b.Pixels()[i];
        sum += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a)) / 4.0;
    }
    return sum / static_cast<double>(a.Pixels().size());
}

// Width and height count grid cells and cellPx is the side of one cell, so {1, 3, 96} must give a
// picture of 96 by 288 pixels.
struct ShapeCase {
    int w, h, cellPx;
};

TEST_F(ArtKit, ItemPicturesFitTheirGridShape) {
    for (ShapeCase c : {ShapeCase{1, 1, 96}, {1, 3, 96}, {3, 1, 64}, {2, 2, 48}, {3, 3, 120}}) {
        art::ItemLook look{"锈蚀的铁锚", ItemType::垃圾, ItemQuality::非凡道具, c.w, c.h};
        auto t = art::ItemPicture(look, c.cellPx);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Width(), c.w * c.cellPx) << c.w << "x" << c.h;
        EXPECT_EQ(t->Height(), c.h * c.cellPx) << c.w << "x" << c.h;
        // Drawn once: asking again returns the cached texture.
        EXPECT_EQ(art::ItemPicture(look, c.cellPx), t);
    }
}

TEST_F(ArtKit, QualityTypeNameAndPollutionEachChangeThePicture) {
    const art::ItemLook base{"守望者之眼", ItemType::展品, ItemQuality::圣级物品, 1, 1};
    // The base and the variants are drawn at the same default cell size and shape, which
    // MeanDifference needs to compare them pixel by pixel.
    auto baseTex = art::ItemPicture(base);
    struct Case {
        const char* what;
        art::ItemLook look;
    };
    // Each copy differs from the base in one field, so a failure points at the one input that the
    // drawing ignores.
    art::ItemLook otherQuality = base, otherType = base, otherName = base, polluted = base;
    otherQuality.quality = ItemQuality::普通物品;
    otherType.type = ItemType::材料;
    otherName.name = "门之钥";
    polluted.polluted = true;
    for (const Case& c : {Case{"quality", otherQuality}, Case{"type", otherType},
                          Case{"name glyph", otherName}, Case{"pollution", polluted}}) {
        auto t = art::ItemPicture(c.look);
        // A bare inequality would pass on a few stray pixels; the limit asks for a change that
        // shows when averaged over the whole picture.
        EXPECT_GT(MeanDifference(*baseTex, *t), 2.0) << c.what << " leaves the picture unchanged";
    }
}

TEST_F(ArtKit, EveryQualityFrameShowsItsOwnColour) {
    std::set<std::uint32_t> seen;
    // The cast needs the qualities to be numbered 0 to 4 without gaps; the size check after the
    // loop counts on the same five.
    for (int q = 0; q <= 4; ++q) {
        auto quality = static_cast<ItemQuality>(q);
        auto t = art::QualityFrame(quality, 1, 1, 96);
        // The middle of the top edge is the frame.
        engine::Color c = t->GetPixel(48, 3);
        engine::Color want = art::QualityColors(quality).frame;
        // The drawn edge may be shaded a little, so each channel may stray up to 24 from the table
        // colour.
        EXPECT_NEAR(c.r, want.r, 24) << q;
        EXPECT_NEAR(c.g, want.g, 24) << q;
        EXPECT_NEAR(c.b, want.b, 24) << q;
        // Packs the table colour, not the drawn pixel, into one number so that a set can count
        // distinct colours: 0x4a, 0x3a, 0x2a becomes 0x4a3a2a. The tolerance above therefore
        // cannot hide two equal entries.
        seen.insert(static_cast<std::uint32_t>(want.r << 16 | want.g << 8 | want.b));
    }
    EXPECT_EQ(seen.size(), 5u) << "two qualities share a frame colour";
}

TEST_F(ArtKit, DigitSheetHasTenDigitsAndTheHiddenOne) {
    auto sheet = art::DigitSheet();
    // A wrong count stops the test here, since the loops below index the sprites directly.
    ASSERT_EQ(sheet->sprites.size(), 11u);
    for (std::size_t i = 0; i < sheet->sprites.size(); ++i) {
        ASSERT_NE(sheet->sprites[i], nullptr);
        ASSERT_NE(sheet->sprites[i]->texture, nullptr);
        EXPECT_EQ(sheet->sprites[i]->texture->Height(), art::kDigitHeight);
    }
    // The hidden sprite must lie outside 0 to 9. Inside that range it would be compared with
    // itself, give a difference of 0 and fail.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_GT(MeanDifference(*sheet->sprites[i]->texture, *sheet->sprites[art::kHiddenDigit]->texture),
                  2.0)
            << i;
    EXPECT_EQ(art::MedalSprites().size(), 3u);
}

TEST_F(ArtKit, EveryMonsterRowHasAFigureWithTheFightClips) {
    const auto& rows = ConfigManager::Instance().monsterConfigs.list;
    ASSERT_FALSE(rows.empty());
    for (const MonsterDetails& m : rows) {
        // A monster is looked up by two paths, and the figure behind either one must carry all
        // four clips.
        for (const std::string& path : {m.prefabPath, m.combatPrefabPath}) {
            auto f = art::MonsterFigure(path);
            ASSERT_NE(f, nullptr) << m.name << " " << path;
            // A clip counts as present when its length is above zero, so a clip that exists but is
            // empty fails as well.
            for (const char* clip : {"idle", "hit", "attack", "die"})
                EXPECT_GT(f->ClipLength(clip), 0) << m.name << " lacks " << clip;
        }
    }
}

TEST_F(ArtKit, RolesHaveTheirNamedClips) {
    struct Case {
        engine::FigureRecipePtr figure;
        std::vector<std::string> clips;
    };
    std::vector<std::string> curatorClips;
    // Three states times four base names give twelve clips. The names are built with the kit's own
    // SanSuffix, so changing a suffix there does not break this list.
    for (auto state : {PlayerSanState::Good, PlayerSanState::Confused, PlayerSanState::NearBreakdown})
        for (const char* base : {"idle", "move", "attack", "die"})
            curatorClips.push_back(base + std::string(art::SanSuffix(state)));
    std::vector<Case> cases = {{art::CuratorFigure(), curatorClips},
                               {art::WatcherFigure(), {"idle", "appear"}}};
    // With fewer than two variants the wrap check at the end would compare a figure with itself.
    ASSERT_GE(art::TouristVariantCount(), 2);
    for (int i = 0; i < art::TouristVariantCount(); ++i)
        cases.push_back({art::TouristFigure(i), {"idle", "move"}});
    for (art::Effect e : art::kAllEffects)
        if (e != art::Effect::Fog) cases.push_back({art::EffectFigure(e), {"animation"}});
    for (const Case& c : cases) {
        ASSERT_NE(c.figure, nullptr);
        for (const auto& clip : c.clips)
            EXPECT_GT(c.figure->ClipLength(clip), 0) << c.figure->name << " " << clip;
    }
    // An index below zero wraps round, so -1 is the last variant; with three variants it equals
    // index 2.
    EXPECT_EQ(art::TouristFigure(-1), art::TouristFigure(art::TouristVariantCount() - 1));
}

// Colour steps of a tile: across its wrap (last column to first, last row to first) and between
// neighbouring columns and rows inside it.
struct Steps {
    // Running sums of the mean step per pixel. They keep growing over the tiles passed to Add, so
    // Ratio speaks for the whole set and not for a single tile.
    double wrap = 0, inside = 0;
    // Ratio divides by both counts, so at least one tile wider than one pixel has to be added
    // first. A tile n pixels wide adds 2 wraps and 2 * (n - 1) inner steps.
    int wraps = 0, insides = 0;
    // The width serves as the length in both directions, so the tile has to be square.
    void Add(const engine::Texture& t) {
        const int n = t.Width();
        for (bool horizontal : {true, false}) {
            // Swapping the coordinates lets the same code walk columns in the first pass and rows
            // in the second.
            auto at = [&](int i, int j) { return horizontal ? t.GetPixel(i, j) : t.GetPixel(j, i); };
            // Mean colour distance between two whole lines, summed over red, green and blue; alpha
            // is left out.
            auto step = [&](int a, int b) {
                double s = 0;
                for (int j = 0; j < n; ++j) {
                    auto p = at(a, j), q = at(b, j);
                    s += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                }
                return s / n;
            };
            for (int i = 0; i + 1 < n; ++i, ++insides) inside += step(i, i + 1);
            wrap += step(n - 1, 0);
            ++wraps;
        }
    }
    // About 1 for tiles that repeat seamlessly; a seam makes the wrap a stronger edge than the rest.
    double Ratio() const { return (wrap / wraps) / std::max(1e-9, inside / insides); }
};

TEST_F(ArtKit, EveryMapHasSeamlessFloorTilesAndItsMarkers) {
    const auto& maps = ConfigManager::Instance().MapConfigs.list;
    ASSERT_FALSE(maps.empty());
    // Textures are told apart by address, so a picture reused for a second map or variant is
    // counted once and the total falls short.
    std::set<engine::Texture*> floors;
    Steps steps;
    for (const MapDetails& map : maps) {
        const art::MapTiles& tiles = art::TilesForMap(map.code);
        // The palette must carry the code that was asked for; an entry with another code means the
        // map was given someone else's colours.
        EXPECT_EQ(art::MapColors(map.code).code, map.code) << map.mapName << " has no palette of its own";
        ASSERT_EQ(tiles.floors.size(), static_cast<std::size_t>(art::kFloorVariants));
        ASSERT_EQ(tiles.walls.size(), static_cast<std::size_t>(art::kWallVariants));
        ASSERT_NE(tiles.entrance, nullptr);
        ASSERT_NE(tiles.exit, nullptr);
        for (const auto& s : tiles.floors) {
            EXPECT_EQ(s->texture->Width(), art::kTilePx);
            EXPECT_EQ(s->pixelsPerUnit, static_cast<float>(art::kTilePx));
            steps.Add(*s->texture);
            floors.insert(s->texture.get());
        }
    }
    EXPECT_EQ(floors.size(), maps.size() * art::kFloorVariants) << "maps share floor tiles";
    // The wrap may be at most a quarter stronger than an ordinary inner step: with inner steps of
    // 8, a wrap of 9 gives 1.125 and passes, while 11 gives 1.375 and fails.
    EXPECT_LT(steps.Ratio(), 1.25) << "floor tiles show seams where they repeat";
}

TEST_F(ArtKit, ContactSheetLooksLikeTheReference) {
    auto sheet = art::RenderContactSheet(1080);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Width(), 1080);
    fs::path out = fs::path(SEAL_BINARY_DIR) / "screens";
    // The folder has to exist before the picture can be saved into it.
    fs::create_directories(out);
    const fs::path shot = out / "art_sheet.png";
    ASSERT_TRUE(sheet->SavePng(shot.string()));
    // Both sides are reduced by eight, 1080 / 8 = 135, and the height follows the sheet as drawn.
    // The picture is saved beforehand, so it is there to look at when the comparison fails.
    screens::ExpectLikeReference(sheet->AsSurface(), "art_sheet", 135, sheet->Height() / 8, shot.string());
}

}  // namespace
