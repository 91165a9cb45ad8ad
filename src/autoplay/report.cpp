/*
 * Turns a finished autoplay run into indented JSON text and a PNG chart, both read from the same
 * Report, which stays unchanged. One serializer handles the starting state and the played days, so
 * day 0 carries the same fields as later days. The chart is painted back to front on a single
 * texture: panel, grid with axis labels, death marks, curves, then title and legend, so later
 * shapes cover earlier ones. The image is saved only after all drawing is done.
 */
#include "autoplay/report.hpp"

#include <algorithm>
#include <cmath>

#include "engine/art/canvas.hpp"
#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/text_render.hpp"

namespace autoplay {

namespace {

// Two decimals are all the game shows; fixed rounding keeps the text stable.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

std::string Report::ToJson() const {
    engine::Json j;
    j["policy"] = policy;
    j["seed"] = seed;
    j["daysAsked"] = daysAsked;
    // Taken from the recorded days, so a run that stopped early shows a smaller number here than
    // in daysAsked.
    j["daysPlayed"] = static_cast<int>(days.size());
    j["ok"] = ok();
    j["failures"] = failures;
    // The key is present even when the game did not end; it then holds null, so readers need not
    // test for a missing field.
    j["gameOverDay"] = gameOverDay ? engine::Json(*gameOverDay) : engine::Json(nullptr);
    engine::Json cs = engine::Json::array();
    for (const CuratorRecord& c : curators)
        cs.push_back({{"ordinal", c.ordinal}, {"daysSurvived", c.daysSurvived}, {"died", c.died}});
    j["curators"] = cs;
    // Seal, coins and HP are rounded before they enter the text: 12.3456 is written as 12.35. San
    // is an integer and needs no rounding.
    auto day = [](const DayRecord& d) {
        return engine::Json{{"day", d.day},        {"seal", Round2(d.seal)}, {"coins", Round2(d.coins)},
                            {"san", d.san},        {"hp", Round2(d.hp)},     {"curator", d.curator},
                            {"deaths", d.deaths},  {"gameOver", d.gameOver}, {"settlement", d.settlement},
                            {"actions", d.actions}};
    };
    j["start"] = day(start);
    engine::Json ds = engine::Json::array();
    for (const DayRecord& d : days) ds.push_back(day(d));
    j["days"] = ds;
    j["checks"] = {{"actions", actions},   {"savePoints", savePoints},   {"unitsIn", unitsIn},
                   {"unitsOut", unitsOut}, {"coinsIn", Round2(coinsIn)}, {"coinsOut", Round2(coinsOut)}};
    j["skipped"] = skipped;
    // The replace handler substitutes invalid UTF-8 in strings such as failures or skipped; the
    // default handler would throw and lose the report.
    return j.dump(2, ' ', false, engine::Json::error_handler_t::replace) + "\n";
}

bool WriteReport(const Report& report, const std::filesystem::path& path, std::string* error) {
    return engine::files::WriteText(path, report.ToJson(), error);
}

namespace {

using engine::Color;
using engine::RectF;
using engine::Vec2;

const Color kInk = Color::Hex("#1d1711");
const Color kPanel = Color::Hex("#3a2f23");
const Color kBone = Color::Hex("#e3d4b9");
const Color kGrid = Color::Hex("#5a4a38");
const Color kSeal = Color::Hex("#e0a458");   // lamp amber
const Color kSan = Color::Hex("#8fb3c9");    // cold blue
const Color kCoins = Color::Hex("#b7c97a");  // verdigris
const Color kDeath = Color::Hex("#c0504d");

// Draws one line of text with its top at y. Depending on align, x is the left edge, the centre or
// the right edge, so the text has to be rendered first to learn its width. If rendering yields no
// texture, nothing is drawn.
void Label(engine::Texture& t, const std::string& text, float x, float y, Color c, float size,
           engine::HAlign align = engine::HAlign::Left) {
    engine::TextStyle st;
    st.fontSize = size;
    st.color = Color::White();
    st.wrap = false;
    st.rich = false;
    auto block = engine::RenderText(text, st, 1.0f, 0);
    if (!block || !block->texture) return;
    float w = block->size.x;
    if (align == engine::HAlign::Center) x -= w / 2;
    if (align == engine::HAlign::Right) x -= w;
    engine::art::StampScaled(t, *block->texture, {x, y, block->size.x, block->size.y}, c, true);
}

}  // namespace

bool WritePlot(const Report& report, const std::filesystem::path& path, std::string* error) {
    constexpr int W = 960, H = 540;
    const RectF chart{90, 70, W - 180.0f, H - 150.0f};
    engine::Texture t(W, H, kInk);
    engine::art::FillRoundedRect(t, {12, 12, W - 24.0f, H - 24.0f}, 14, kPanel);

    // The starting state goes in front as day 0, so the curves begin before the first played day.
    std::vector<DayRecord> points{report.start};
    points.insert(points.end(), report.days.begin(), report.days.end());
    const int n = static_cast<int>(report.days.size());
    // The right axis starts from a floor of 100 and is rounded up to a full hundred: a peak of
    // 1234 coins gives 1300. The floor also keeps the division in yAt away from zero.
    double maxCoins = 100;
    for (const DayRecord& d : points) maxCoins = std::max(maxCoins, d.coins);
    maxCoins = std::ceil(maxCoins / 100.0) * 100.0;

    // Day 0 sits on the left edge and day n on the right: with n = 10, day 5 lands at 90 + 780 * 5
    // / 10 = 480. Without played days the guard avoids dividing by zero.
    auto xAt = [&](int day) {
        return chart.x + (n < 1 ? 0.0f : chart.w * static_cast<float>(day) / static_cast<float>(n));
    };
    // Pixel rows grow downwards, so the value is subtracted from the bottom edge. Values outside 0
    // to max are clamped and stay on the chart's border.
    auto yAt = [&](double v, double max) {
        return chart.y + chart.h - static_cast<float>(std::clamp(v / max, 0.0, 1.0)) * chart.h;
    };

    // Five grid lines serve both scales, top to bottom: 100 to 0 on the left, and for a maximum of
    // 1300 the right reads 1300, 975, 650, 325, 0.
    for (int i = 0; i <= 4; ++i) {
        const float y = chart.y + chart.h * static_cast<float>(i) / 4.0f;
        engine::art::Line(t, {chart.x, y}, {chart.Right(), y}, 1, kGrid);
        Label(t, std::to_string(100 - i * 25), chart.x - 10, y - 11, kBone, 18, engine::HAlign::Right);
        Label(t, std::to_string(static_cast<long long>(maxCoins * (4 - i) / 4)), chart.Right() + 10, y - 11,
              kCoins, 18);
    }
    // Thins the day labels on long runs: 30 days give a step of 3. The minimum of 1 keeps the loop
    // advancing when there are fewer than 8 days.
    const int step = std::max(1, n / 8);
    for (int day = 0; day <= n; day += step)
        Label(t, std::to_string(day), xAt(day), chart.y + chart.h + 8, kBone, 18, engine::HAlign::Center);

    // Deaths as red marks under the curve.
    int deaths = 0;
    for (const DayRecord& d : points) {
        // The deaths field is a running total, so only a rise marks a death; a day that loses two
        // curators still gets one line.
        if (d.deaths > deaths)
            engine::art::Line(t, {xAt(d.day), chart.y}, {xAt(d.day), chart.y + chart.h}, 2, kDeath);
        deaths = d.deaths;
    }

    // The value argument picks the field to plot, which lets the three curves share this code. The
    // first point has no predecessor and gets only its dot.
    auto series = [&](auto value, double max, Color c) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const DayRecord& d = points[i];
            Vec2 p{xAt(d.day), yAt(value(d), max)};
            if (i > 0) {
                const DayRecord& prev = points[i - 1];
                engine::art::Line(t, {xAt(prev.day), yAt(value(prev), max)}, p, 3, c);
            }
            engine::art::FillCircle(t, p, 4, c);
        }
    };
    series([](const DayRecord& d) { return d.seal; }, 100, kSeal);
    series([](const DayRecord& d) { return static_cast<double>(d.san); }, 100, kSan);
    series([](const DayRecord& d) { return d.coins; }, maxCoins, kCoins);

    std::string title = "自动游玩 " + report.policy + "，种子 " + std::to_string(report.seed) + "，" +
                        std::to_string(report.days.size()) + " 天";
    if (report.gameOverDay) title += "，第 " + std::to_string(*report.gameOverDay) + " 天游戏结束";
    Label(t, title, 30, 24, kBone, 24);
    float lx = chart.x;
    for (auto [name, c] :
         {std::pair{"封印值", kSeal}, {"San", kSan}, {"金币（右轴）", kCoins}, {"死亡", kDeath}}) {
        engine::art::FillRect(t, {lx, H - 44.0f, 22, 8}, c);
        Label(t, name, lx + 30, H - 54.0f, kBone, 18);
        lx += 170;
    }
    t.Apply();
    if (!t.SavePng(path.string())) {
        // The error pointer may be null; the return value alone then reports the failure.
        if (error) *error = "无法写入图表 " + path.string();
        return false;
    }
    return true;
}

}  // namespace autoplay
