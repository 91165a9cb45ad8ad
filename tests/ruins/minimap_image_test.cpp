// The minimap's pixels: colours per cell, the bottom row of cells at the image's bottom, the
// markers drawn on top, and fewer pixels per cell for maps beyond the texture limit.
#include "ruins/model/minimap_image.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MiniMapImage, CellsPaintBottomUpWithMarkersOnTop) {
    RuinsGrid grid(45, 60, RuinsCell::Wall);
    grid(0, 0) = RuinsCell::Floor;
    grid(44, 59) = RuinsCell::Exit;
    grid(10, 20) = RuinsCell::Void;
    MiniMapImage img = minimap::Paint(grid, 32);
    ASSERT_EQ(img.width, 1440);
    ASSERT_EQ(img.height, 1920);
    EXPECT_EQ(img.At(0, 0), minimap::kWalkable);
    // Row 0 of the texture (top-down) is the map's top row of cells.
    EXPECT_EQ(img.pixels[0], minimap::kWall);
    EXPECT_EQ(img.pixels[static_cast<size_t>(img.height - 1) * img.width], minimap::kWalkable);
    EXPECT_EQ(img.At(44 * 32 + 31, 59 * 32 + 31), minimap::kWalkable);
    EXPECT_EQ(img.At(10 * 32 + 5, 20 * 32 + 5), minimap::kWall);

    MiniMapMarker m;
    m.width = 40;  // wider than a cell: reaches into the neighbour
    m.height = 2;
    m.pixels.assign(80, MiniMapRgba{255, 0, 0, 255});
    m.pixels[0].a = 0;  // a see-through pixel leaves the floor
    minimap::DrawMarker(img, m, 0, 0);
    EXPECT_EQ(img.At(0, 0), (MiniMapRgba{255, 0, 0, 255}));
    EXPECT_EQ(img.At(0, 1), minimap::kWalkable);
    EXPECT_EQ(img.At(39, 0), (MiniMapRgba{255, 0, 0, 255}));
    EXPECT_EQ(img.At(40, 0), minimap::kWall);
    // Off the image's edge nothing is written (and nothing breaks).
    minimap::DrawMarker(img, m, 44, 59);
    minimap::DrawMarker(img, m, -3, 70);
}

TEST(MiniMapImage, LargeMapsUseFewerPixelsPerCell) {
    struct Case {
        int w, h, limit, cellPx;
    } cases[] = {
        {60, 70, 0, 32}, {60, 70, 16384, 32}, {60, 70, 2048, 29}, {300, 300, 4096, 13}, {9000, 5, 4096, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(minimap::CellPixelsFor(c.w, c.h, c.limit), c.cellPx) << c.w << "x" << c.h;
}

}  // namespace
