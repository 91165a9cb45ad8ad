/*
 * Checks the layout arithmetic on plain numbers, with no scene, canvas or runtime behind it.
 * Rectangles come from anchors, pivot and size, the canvas scale from screen and reference sizes,
 * and rows, columns and grids from settings and child sizes. In the linear and grid cases y grows
 * from the first row to the last, while ChildRect works with y up. The expected values are worked
 * out by hand, so a change to the rules shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/layout_math.hpp"

namespace engine {
namespace {

// Index 0 is the horizontal axis and 1 the vertical. Each axis takes its minimum, preferred and
// flexible size in that order.
LayoutSizes Child(float minW, float prefW, float flexW, float minH, float prefH, float flexH) {
    LayoutSizes s;
    s.min[0] = minW, s.preferred[0] = prefW, s.flexible[0] = flexW;
    s.min[1] = minH, s.preferred[1] = prefH, s.flexible[1] = flexH;
    return s;
}

// The sizes are compared first because the loop indexes both lists. A mismatch leaves only this
// helper, and the calling test goes on.
void ExpectRects(const std::vector<RectF>& got, const std::vector<RectF>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.01f) << "child " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.01f) << "child " << i;
        EXPECT_NEAR(got[i].w, want[i].w, 0.01f) << "child " << i;
        EXPECT_NEAR(got[i].h, want[i].h, 0.01f) << "child " << i;
    }
}

// In the first case the anchor is (500, 1000), the offset moves the pivot to (600, 1000), and half
// of 200 by 50 comes off to give (500, 975). With stretched anchors the size is added to the
// anchored span, so 1000 - 20 = 980. In the last case the top edge sits at 2000 - 120 = 1880 and
// the bottom at 1760.
TEST(RectMath, ChildRectFromAnchorsPivotAndSize) {
    RectF parent{0, 0, 1000, 2000};
    // Centred fixed-size box moved right.
    EXPECT_EQ(ChildRect(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 50}),
              (RectF{500, 975, 200, 50}));
    // Stretched to the parent with a 10-unit inset all round.
    EXPECT_EQ(ChildRect(parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}),
              (RectF{10, 10, 980, 1980}));
    // Top-left anchored, pivot at its own top-left, hanging down from the top edge (y up).
    EXPECT_EQ(ChildRect(parent, {0, 1}, {0, 1}, {0, 1}, {0, -120}, {300, 120}), (RectF{0, 1760, 300, 120}));
}

TEST(RectMath, CanvasScaleMatchesWidthHeightOrBoth) {
    EXPECT_FLOAT_EQ(CanvasScale({540, 960}, {1080, 1920}, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(CanvasScale({1080, 960}, {1080, 1920}, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(CanvasScale({1080, 960}, {1080, 1920}, 1.0f), 0.5f);
    // Width gives a ratio of 1 and height 0.5. Halfway is their geometric mean, the root of 0.5,
    // and not the average 0.75.
    EXPECT_NEAR(CanvasScale({1080, 960}, {1080, 1920}, 0.5f), 0.7071f, 1e-4f);
    // A screen without size yields 1 instead of 0.
    EXPECT_FLOAT_EQ(CanvasScale({0, 0}, {1080, 1920}, 0.5f), 1.0f);
}

TEST(LinearLayout, VerticalStackWithPaddingSpacingAndAlignment) {
    LinearLayoutSettings s;
    s.vertical = true;
    s.padding = {10, 10, 20, 0};
    s.spacing = 5;
    s.forceExpandWidth = true;
    s.forceExpandHeight = false;
    s.childAlignment = TextAnchor::UpperCenter;
    std::vector<LayoutSizes> kids = {Child(0, 50, 0, 0, 30, 0), Child(0, 80, 0, 0, 40, 0)};
    // The width left is 200 - 10 - 10 = 180, and both children expand to it. The second starts at
    // 20 + 30 + 5 = 55.
    ExpectRects(LinearLayout({200, 300}, s, kids), {{10, 20, 180, 30}, {10, 55, 180, 40}});
    // Along the stack the sizes add up; across it only the widest child counts.
    LayoutSizes own = LinearLayoutSize(s, kids);
    EXPECT_FLOAT_EQ(own.preferred[1], 20 + 30 + 5 + 40);
    EXPECT_FLOAT_EQ(own.preferred[0], 10 + 80 + 10);
}

TEST(LinearLayout, SurplusGoesToFlexibleChildrenOrToAlignment) {
    LinearLayoutSettings s;
    s.forceExpandWidth = false;
    s.forceExpandHeight = false;
    std::vector<LayoutSizes> kids = {Child(0, 100, 1, 0, 50, 0), Child(0, 100, 3, 0, 50, 0)};
    // 200 spare units split 1:3.
    ExpectRects(LinearLayout({400, 50}, s, kids), {{0, 0, 150, 50}, {150, 0, 250, 50}});
    // No flexible child: the row sits at the right edge for right alignment, middle vertically.
    kids = {Child(0, 100, 0, 0, 20, 0), Child(0, 100, 0, 0, 20, 0)};
    s.childAlignment = TextAnchor::MiddleRight;
    ExpectRects(LinearLayout({400, 50}, s, kids), {{200, 15, 100, 20}, {300, 15, 100, 20}});
}

TEST(LinearLayout, ShrinksTowardsMinimumWhenCrowded) {
    LinearLayoutSettings s;
    s.forceExpandWidth = false;
    std::vector<LayoutSizes> kids = {Child(50, 150, 0, 0, 10, 0), Child(50, 150, 0, 0, 10, 0)};
    // 200 available between min total 100 and preferred total 300: halfway.
    auto r = LinearLayout({200, 10}, s, kids);
    // Each width is 50 + 0.5 * (150 - 50) = 100.
    EXPECT_FLOAT_EQ(r[0].w, 100);
    EXPECT_FLOAT_EQ(r[1].x, 100);
    // Never below the minimum, even when that overflows.
    r = LinearLayout({60, 10}, s, kids);
    EXPECT_FLOAT_EQ(r[0].w, 50);
    EXPECT_FLOAT_EQ(r[1].x, 50);
}

TEST(LinearLayout, UncontrolledSizesAreKept) {
    LinearLayoutSettings s;
    // Without size control the preferred size stands, even with flexible weight 5 and room to
    // spare.
    s.controlWidth = s.controlHeight = false;
    std::vector<LayoutSizes> kids = {Child(0, 70, 5, 0, 33, 5)};
    ExpectRects(LinearLayout({500, 500}, s, kids), {{0, 0, 70, 33}});
}

// columns, rows and last are the expected results. last is the rectangle of the final cell and
// isn't checked when count is 0.
struct GridCase {
    const char* name;
    GridLayoutSettings::Constraint constraint;
    int constraintCount;
    bool verticalFirst;
    int count;
    int columns, rows;
    RectF last;
};

class GridLayoutTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLayoutTest, PlacesCells) {
    const GridCase& c = GetParam();
    GridLayoutSettings s;
    s.padding = {10, 10, 10, 10};
    s.cellSize = {100, 50};
    s.spacing = {10, 5};
    s.constraint = c.constraint;
    s.constraintCount = c.constraintCount;
    s.verticalFirst = c.verticalFirst;
    Vec2 size{350, 400};  // room for 3 columns of 100 with 10 between, inside 10 padding
    GridShape shape = GridLayoutShape(size, s, c.count);
    EXPECT_EQ(shape.columns, c.columns) << c.name;
    EXPECT_EQ(shape.rows, c.rows) << c.name;
    auto rects = GridLayout(size, s, c.count);
    ASSERT_EQ(static_cast<int>(rects.size()), c.count);
    // back() must not be called on an empty vector.
    if (c.count > 0) {
        EXPECT_EQ(rects.back(), c.last) << c.name;
    }
}

using C = GridLayoutSettings::Constraint;
// Of seven flexible cells the last opens the third row: x = 10, y = 10 + 2 * 55 = 120. With two
// rows filled column by column, the fifth cell tops the third column, at x = 10 + 2 * 110 = 230.
// Two cells give two columns although three would fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayoutTest,
    ::testing::Values(GridCase{"flexible", C::Flexible, 0, false, 7, 3, 3, {10, 120, 100, 50}},
                      GridCase{"two columns", C::FixedColumnCount, 2, false, 5, 2, 3, {10, 120, 100, 50}},
                      GridCase{"two rows", C::FixedRowCount, 2, true, 5, 3, 2, {230, 10, 100, 50}},
                      GridCase{"fewer than a row", C::Flexible, 0, false, 2, 2, 1, {120, 10, 100, 50}},
                      GridCase{"empty", C::Flexible, 0, false, 0, 0, 0, {}}));

TEST(GridLayout, PreferredSizeFitsRowsAndColumns) {
    GridLayoutSettings s;
    s.cellSize = {100, 50};
    s.spacing = {10, 5};
    s.constraint = C::FixedColumnCount;
    s.constraintCount = 4;
    // Nine cells in four columns need three rows, which gives 430 by 160.
    EXPECT_EQ(GridLayoutPreferred(s, 9, 0), (Vec2{4 * 100 + 3 * 10, 3 * 50 + 2 * 5}));
    EXPECT_EQ(GridLayoutPreferred(s, 0, 0), (Vec2{0, 0}));
}

}  // namespace
}  // namespace engine
