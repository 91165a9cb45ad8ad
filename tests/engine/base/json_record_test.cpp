/*
 * Pins down how records are turned into JSON and back. Two nested structs list their fields
 * through a macro, and the tests dump them, parse partial or broken text into them and compare the
 * results with their starting values, so the member defaults below are part of the expectations.
 * The pair-list form of the dictionary and the check on which links count as web pages are covered
 * as well.
 */
#include "engine/base/json_record.hpp"

#include <gtest/gtest.h>

#include "engine/base/serializable_dictionary.hpp"
#include "engine/base/web_link.hpp"

namespace {

enum class Colour { Red = 0, Green = 1, Blue = 2 };
SM_JSON_ENUM_RANGE(Colour, Red, Blue)

struct Inner {
    // The non-zero default shows whether a field missing from the text kept its starting value or
    // was reset to zero.
    int count = 3;
    std::string label;
    SM_JSON_FIELDS(count, label)
};

struct Outer {
    std::string name;
    float ratio = 0.1f;
    Colour colour = Colour::Green;
    std::vector<int> values;
    std::optional<Inner> maybe;
    Inner inner;
    engine::Vector3 pos;
    engine::SerializableDictionary<std::string, int> dict;
    // Left out of the field list below, so it is neither written nor read.
    int notPersisted = 7;
    // The order given here is the order of the keys in the output, which the tests compare as
    // exact text.
    SM_JSON_FIELDS(name, ratio, colour, values, maybe, inner, pos, dict)
};

TEST(JsonRecord, WritesFieldsInDeclarationOrderWithEmptyForms) {
    Outer o;
    // An unset optional is written as a default Inner, not as null or left out. An enum is written
    // as its number, so Green becomes 1, and a dictionary as two parallel lists.
    EXPECT_EQ(
        engine::json::Dump(o, false),
        R"({"name":"","ratio":0.1,"colour":1,"values":[],"maybe":{"count":3,"label":""},)"
        R"("inner":{"count":3,"label":""},"pos":{"x":0.0,"y":0.0,"z":0.0},"dict":{"keys":[],"values":[]}})");
}

TEST(JsonRecord, FloatsUseShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"},
                 {2.0f, "2.0"},
                 {1.0f / 3.0f, "0.3333333432674408"},
                 {-7.25f, "-7.25"},
                 {1e-7f, "1e-07"}};
    for (auto& c : cases) {
        engine::Json j;
        engine::json::Write(j, c.value);
        std::string text = j.dump();
        float back = 0;
        engine::json::Read(engine::Json::parse(text), back);
        // Exact equality is intended: the text must lead back to the very same float. For example,
        // 0.3333333432674408 is one third as a float, and reading it gives that float again.
        EXPECT_EQ(back, c.value) << text;
    }
    engine::Json j;
    engine::json::Write(j, 0.1f);
    // Simply widening 0.1f to double would print 0.10000000149011612, so the writer has to find
    // the shorter text.
    EXPECT_EQ(j.dump(), "0.1");
}

TEST(JsonRecord, ReadingIsLenient) {
    Outer o;
    // Set to something other than its default of 7, so that a parse which rebuilt the whole object
    // would be noticed.
    o.notPersisted = 9;
    std::string text =
        R"({"name":"馆长","unknown":{"a":1},"ratio":"wrong type","values":[1,2],"inner":{"label":"x"}})";
    // An unknown key and a value of the wrong type do not make the parse fail, and the fields
    // around them are still read.
    ASSERT_TRUE(engine::json::Parse(text, o));
    EXPECT_EQ(o.name, "馆长");
    EXPECT_FLOAT_EQ(o.ratio, 0.1f);  // wrong type keeps the starting value
    EXPECT_EQ(o.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(o.inner.count, 3);  // absent field keeps its starting value
    EXPECT_EQ(o.inner.label, "x");
    EXPECT_FALSE(o.maybe.has_value());
    EXPECT_EQ(o.notPersisted, 9);
}

TEST(JsonRecord, ParseReportsGarbageAndNull) {
    Outer o;
    std::string error;
    bool isNull = false;
    EXPECT_FALSE(engine::json::Parse("{not json", o, &error, &isNull));
    EXPECT_FALSE(error.empty());
    // A null document and blank text both count as successful parses, and the flag tells the
    // caller that there was no object to read.
    EXPECT_TRUE(engine::json::Parse("null", o, &error, &isNull));
    EXPECT_TRUE(isNull);
    EXPECT_TRUE(engine::json::Parse("  ", o, &error, &isNull));
    EXPECT_TRUE(isNull);
}

TEST(SerializableDictionary, ShorterListWinsAndRepeatedKeyKeepsLaterValue) {
    engine::SerializableDictionary<std::string, int> d;
    // Keys and values pair up by position: a=1, b=2, then a=3 replaces the first. The fourth key
    // has no partner and is dropped.
    d.ReadJson(engine::Json::parse(R"({"keys":["a","b","a","c"],"values":[1,2,3]})"));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.at("a"), 3);
    EXPECT_EQ(d.at("b"), 2);
    EXPECT_FALSE(d.contains("c"));
}

TEST(JsonRecord, RoundTripKeepsEverything) {
    Outer o;
    o.name = "遗迹";
    o.ratio = 3.75f;
    o.colour = Colour::Blue;
    o.values = {5, -1};
    o.maybe = Inner{8, "有"};
    o.pos = {1.5f, -2.25f, 0};
    o.dict["k1"] = 4;
    o.dict["k0"] = 6;
    std::string text = engine::json::Dump(o);
    Outer back;
    ASSERT_TRUE(engine::json::Parse(text, back));
    // Comparing the two dumps covers every listed field at once, including the nested record, the
    // vector and the dictionary.
    EXPECT_EQ(engine::json::Dump(back), text);
    EXPECT_EQ(back.maybe->label, "有");
}

}  // namespace

namespace {

TEST(WebLink, OnlyHttpAndHttpsPagesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://www.taptap.cn/app/1", true},
        {"HTTP://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a b", false},
        {"ftp://example.com", false},
        {"/usr/bin/xterm", false},
        {"https://x\n--flag", false},
    };
    // The scheme may be in capitals, but a host must follow the slashes, and a space or line break
    // in the address rejects it.
    for (const Case& c : cases) EXPECT_EQ(engine::IsWebLink(c.url), c.opened) << c.url;
}

}  // namespace
