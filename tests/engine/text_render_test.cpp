// Rasterised text: a CJK face is found, wrapping keeps blocks inside their width, colours and
// sprites from markup land in the block, and the cache hands back the same block.
#include "engine/text/text_render.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/fonts.hpp"

namespace engine {
namespace {

TEST(TextRender, FindsBothCjkFaces) {
    for (FontFace face : {FontFace::Sans, FontFace::Serif}) {
        FontFile f = Fonts::Locate(face);
        EXPECT_FALSE(f.path.empty());
        EXPECT_NE(Fonts::Get(face, 32), nullptr);
    }
}

TEST(TextRender, WrapsInsideTheWidthAndGrowsDownwards) {
    TextStyle st;
    st.fontSize = 40;
    const std::string text = "今日献祭任务未完成，躺平将会-30封印值，邪神复苏近在眼前！";
    auto one = RenderText(text, st, 1.0f, 0);
    auto wrapped = RenderText(text, st, 1.0f, 400);
    ASSERT_TRUE(one->texture && wrapped->texture);
    EXPECT_EQ(one->lineCount, 1);
    EXPECT_GT(wrapped->lineCount, 1);
    EXPECT_LE(wrapped->size.x, 400);
    EXPECT_GT(wrapped->size.y, one->size.y * 1.5f);
    // Half the scale, about half the size: layout units stay put across window sizes.
    auto half = RenderText(text, st, 0.5f, 0);
    EXPECT_NEAR(half->size.x, one->size.x / 2, one->size.x * 0.05f);
    EXPECT_EQ(RenderText("", st, 1.0f, 0)->texture, nullptr);
}

TEST(TextRender, MarkupColoursGlyphsAndPlacesSprites) {
    TextStyle st;
    st.fontSize = 40;
    st.color = Color{255, 255, 255};
    auto sheet = std::make_shared<TextSpriteSheet>();
    sheet->sprites.push_back(Sprite::Whole(Texture::Create(10, 10, Color{0, 255, 0})));
    st.sprites = sheet;
    auto block = RenderText("<color=#FF0000>危</color><sprite=0>", st, 1.0f, 0);
    ASSERT_TRUE(block->texture);
    ASSERT_EQ(block->sprites.size(), 1u);
    EXPECT_EQ(block->sprites[0].index, 0);
    EXPECT_GT(block->sprites[0].rect.x, 0);
    // Somewhere in the glyph there is strong red and no strong green.
    bool red = false;
    for (const Color& c : block->texture->Pixels())
        if (c.a > 200 && c.r > 200 && c.g < 60) red = true;
    EXPECT_TRUE(red);
}

bool SamePixels(const RenderedText& a, const RenderedText& b) {
    return a.size.x == b.size.x && a.size.y == b.size.y && a.texture && b.texture &&
           a.texture->Pixels() == b.texture->Pixels();
}

// Sizes and styles share a few fonts per file, each set up again for the size in use: text drawn
// after many other sizes, bold and outlined runs is the same, pixel for pixel, as drawn first.
TEST(TextRender, SizesSharingFontsDrawAsTheirOwn) {
    const std::string text = "封印值+3，<b>金币</b>不足";
    TextStyle outlined;
    outlined.outlineWidth = 2;
    outlined.fontSize = 30;
    // Each reference drawn with fonts freshly opened for it alone.
    std::vector<std::shared_ptr<const RenderedText>> first;
    for (float size : {20.0f, 36.0f, 52.0f}) {
        TextStyle st;
        st.fontSize = size;
        Fonts::Shutdown();
        first.push_back(RenderText(text, st, 1.0f, 0));
    }
    Fonts::Shutdown();
    auto firstOutlined = RenderText(text, outlined, 1.0f, 0);
    for (int round = 0; round < 2; ++round) {
        for (float size : {52.0f, 20.0f, 36.0f}) {
            TextStyle st;
            st.fontSize = size;
            st.face = round == 0 ? FontFace::Serif : FontFace::Sans;
            RenderText(text, st, 1.0f, 0);
            st.face = FontFace::Sans;
            auto again = RenderText(text, st, 1.0f, 0);
            const int at = size == 20.0f ? 0 : size == 36.0f ? 1 : 2;
            EXPECT_TRUE(SamePixels(*again, *first[at])) << "size " << size << " round " << round;
        }
        EXPECT_TRUE(SamePixels(*RenderText(text, outlined, 1.0f, 0), *firstOutlined)) << "round " << round;
    }
    // Metrics stay the ones of each size.
    const Font* small = Fonts::Get(FontFace::Sans, 20);
    const Font* large = Fonts::Get(FontFace::Sans, 52);
    ASSERT_TRUE(small && large);
    EXPECT_LT(small->ascent, large->ascent);
    EXPECT_LT(Fonts::Advance(small, U'封'), Fonts::Advance(large, U'封'));
}

TEST(TextRender, CacheHandsBackTheSameBlockUntilSomethingChanges) {
    TextCache::Clear();
    TextStyle st;
    auto a = TextCache::Get("封印值", st, 1.0f, 0);
    auto b = TextCache::Get("封印值", st, 1.0f, 0);
    EXPECT_EQ(a, b);
    st.color = Color{255, 0, 0};
    EXPECT_NE(TextCache::Get("封印值", st, 1.0f, 0), a);
    EXPECT_NE(TextCache::Get("封印值", TextStyle{}, 0.5f, 0), a);
    TextCache::Stats s = TextCache::GetStats();
    EXPECT_EQ(s.hits, 1u);
    EXPECT_EQ(s.misses, 3u);
    // Over budget the least recently used blocks go; blocks still held stay valid.
    TextCache::SetBudgetBytes(1);
    EXPECT_EQ(TextCache::GetStats().entries, 0u);
    EXPECT_TRUE(a->texture);
    TextCache::SetBudgetBytes(96u << 20);
}

}  // namespace
}  // namespace engine
