#pragma once
// Shared helpers of the game: weighted choice, probability tests, Gaussian draws, random picks,
// grid keys and text compression. Draws come from SharedRandom unless stated otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/config_rows.hpp"
#include "core/model/shared_random.hpp"
#include "engine/base/log.hpp"

// A ruins cell as parsed from its key "x_y" (z is always 0).
struct CellPos {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

class Utility {
  public:
    // An entry with probability proportional to its weight; nullptr when the weights sum to 0.
    // Entries of weight 0 (or below) are never chosen.
    template <IWeighted T>
    static const T* SelectItemByWeight(const std::vector<T>& items) {
        long long total = 0;
        for (const auto& e : items)
            if (e.weight() > 0) total += e.weight();
        if (total <= 0) return nullptr;
        long long r = DrawBelow(total);
        long long running = 0;
        for (const auto& e : items) {
            if (e.weight() <= 0) continue;
            running += e.weight();
            if (running > r) return &e;
        }
        return nullptr;
    }

    // True with the given probability (clamped to [0, 1]); uses a fresh generator.
    static bool CheckProbability(double probability);
    // A normally distributed float.
    static float RandomGaussian(float mean, float standardDeviation);
    // 1 (55 %), 2 (20 %), 3 (15 %) or 4 (10 %).
    static int RollAffixCount();

    // A uniformly chosen element of a list or set; T{} for an empty one.
    template <class T>
    static T GetRandomElement(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(SharedRandom::Range(0, static_cast<int>(list.size())))];
    }
    template <class Set>
    requires requires(const Set& s) {
        typename Set::key_type;
        s.begin();
        s.size();
    }
    static typename Set::value_type GetRandomElement(const Set& set) {
        if (set.empty()) return typename Set::value_type{};
        int n = SharedRandom::Range(0, static_cast<int>(set.size()));
        auto it = set.begin();
        while (n-- > 0) ++it;
        return *it;
    }
    // The array form: the caller's generator (anything with Next(min, maxExclusive), such as the
    // seeded ruins source) makes the pick reproducible; without one a fresh generator is used.
    template <class T, class Rng>
    static T GetRandomElement(const std::vector<T>& array, Rng& random) {
        if (array.empty()) return T{};
        return array[static_cast<size_t>(random.Next(0, static_cast<int>(array.size())))];
    }
    template <class T>
    static T GetRandomArrayElement(const std::vector<T>& array) {
        FreshRandom fresh;
        return GetRandomElement(array, fresh);
    }

    // "x_y" into (x, y, 0); false and (0, 0, 0) for any other shape.
    static bool TryParseGridPos(std::string_view gridPos, CellPos& cellPos);
    // The key of a cell, "x_y".
    static std::string GridKey(int x, int y) { return std::to_string(x) + "_" + std::to_string(y); }

    // GZip of the UTF-8 text; and back (nothing when the bytes are not GZip).
    static std::vector<std::uint8_t> CompressString(std::string_view text);
    static std::optional<std::string> DecompressString(const std::vector<std::uint8_t>& bytes);

    // The list stored under key, created empty first when absent.
    template <class Map, class Key>
    static auto& GetOrAdd(Map& dict, const Key& key) {
        auto it = dict.find(key);
        if (it == dict.end()) it = dict.emplace(key, typename Map::mapped_type{}).first;
        return it->second;
    }

    // Length in seconds of a view's named skeletal animation; 0 without a view or a name, and 0
    // with a warning naming it when the view has no such animation. Any view whose animator
    // holds a figure with Clip(name) serves (engine::FigureAnimation in the game).
    template <class View>
    static float GetAnimationDuration(const View* view, std::string_view animationName) {
        if (!view || animationName.empty()) return 0;
        const auto& figure = view->animator.figure;
        const auto* clip = figure ? figure->Clip(animationName) : nullptr;
        if (!clip) {
            engine::Log::WarningF("找不到动画: {0}", std::string(animationName));
            return 0;
        }
        return clip->length;
    }

    // Rounding to whole numbers or two decimals sends halves to the even neighbour.
    static double RoundHalfEven(double value);
    static double RoundHalfEven(double value, int decimals);

  private:
    static long long DrawBelow(long long bound);  // uniform in [0, bound)
};
