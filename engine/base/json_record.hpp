#pragma once
// JSON records: a record lists its persisted fields once with SM_JSON_FIELDS(...) and gets
// WriteJson / ReadJson that follow the save-file rules:
//  - fields are written by name, in the order listed;
//  - absent values are written in their empty form (optional records as a fresh record);
//  - reading is lenient: absent fields keep their starting values, unknown fields are ignored,
//    a value of the wrong JSON type is ignored too;
//  - enumerations are integers; floats are written in the shortest text that reads back.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

template <class T>
concept JsonRecord = requires(T& t, const T& ct, Json& j, const Json& cj) {
    ct.WriteJson(j);
    t.ReadJson(cj);
};

namespace json {

// A float keeps the digits that read back to the same float, not the digits of its double.
inline Json FloatValue(float f) {
    if (!std::isfinite(f)) return Json(0.0);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), f);
    *res.ptr = '\0';
    return Json(std::strtod(buf, nullptr));
}

// Limits of one kind of file, checked before the text is parsed: nothing recurses on a depth or
// allocates for a size that came from outside.
struct ReadLimits {
    std::size_t maxBytes = 1u << 20;
    int maxDepth = 32;
};
// What a record read from outside may hold; beyond these the whole text is unreadable.
inline constexpr std::size_t kMaxListLength = 20000;
inline constexpr std::size_t kMaxStringLength = 64u << 10;

// Thrown by a record's reader when the text holds what no writer could have made (a grid too big
// to allocate, a list past kMaxListLength); Parse turns it into an unreadable text.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The nesting depth of a JSON text, found without recursion and stopping past maxDepth; brackets
// inside strings do not count. Returns false when the text nests deeper than maxDepth.
bool DepthWithin(std::string_view text, int maxDepth);
// Parses text within limits. Sets error and returns a discarded value when the text is too big,
// too deep or not JSON.
Json ParseBounded(std::string_view text, const ReadLimits& limits, std::string* error = nullptr);
// One warning for a field whose value was not taken.
void WarnField(std::string_view field, std::string_view why);

template <class T>
void Write(Json& j, const T& v);
template <class T>
void Read(const Json& j, T& v, std::string_view field = {});

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// An enumeration read from a file names its valid values with SM_JSON_ENUM_RANGE next to it.
template <class E>
concept HasEnumRange = requires(long long v) {
    { SmJsonEnumValid(E{}, v) } -> std::same_as<bool>;
};

// A number that fits T exactly: an integer in range, or a float with an integral value in range.
template <class T>
bool IntegerValue(const Json& j, T& out) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(L::max())) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(L::max())) return false;
        } else {
            if (i < static_cast<std::int64_t>(L::min()) || i > static_cast<std::int64_t>(L::max()))
                return false;
        }
        out = static_cast<T>(i);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 2^bits (or 2^(bits-1)) as an exact double: the first value past the range.
        constexpr double kPastMax = static_cast<double>(L::max() / 2 + 1) * 2.0;
        if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(L::min()) || d >= kPastMax)
            return false;
        out = static_cast<T>(d);
        return true;
    }
    return false;
}

template <class T>
void Write(Json& j, const T& v) {
    if constexpr (JsonRecord<T>) {
        v.WriteJson(j);
    } else if constexpr (std::is_same_v<T, bool>) {
        j = v;
    } else if constexpr (std::is_same_v<T, float>) {
        j = FloatValue(v);
    } else if constexpr (std::is_enum_v<T>) {
        j = static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
        j = v;
    } else if constexpr (std::is_same_v<T, std::string>) {
        j = v;
    } else if constexpr (IsVector<T>::value) {
        j = Json::array();
        for (const auto& e : v) {
            Json item;
            Write(item, static_cast<const typename T::value_type&>(e));
            j.push_back(std::move(item));
        }
    } else if constexpr (IsOptional<T>::value) {
        if (v)
            Write(j, *v);
        else
            Write(j, typename T::value_type{});
    } else {
        static_assert(sizeof(T) == 0, "type cannot be written as JSON");
    }
}

// A value that cannot be taken keeps the field's starting value (one warning names the field); a
// record of the wrong type reads as an absent one; a list or text past its bound is unreadable.
template <class T>
void Read(const Json& j, T& v, std::string_view field) {
    if constexpr (JsonRecord<T>) {
        if (j.is_object()) {
            v.ReadJson(j);
        } else {
            WarnField(field, "不是记录，按新记录读取");
            v = T{};
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            WarnField(field, "不是布尔值，保留原值");
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(HasEnumRange<T>, "declare the valid values with SM_JSON_ENUM_RANGE");
        std::underlying_type_t<T> raw{};
        if (IntegerValue(j, raw) && SmJsonEnumValid(T{}, static_cast<long long>(raw)))
            v = static_cast<T>(raw);
        else
            WarnField(field, "不是有效的枚举值，保留原值");
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = j.is_number() ? j.get<double>() : std::nan("");
        if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))
            v = static_cast<T>(d);
        else
            WarnField(field, "不是有限的数，保留原值");
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!IntegerValue(j, v)) WarnField(field, "不是范围内的整数，保留原值");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) {
            WarnField(field, "不是文本，保留原值");
            return;
        }
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > kMaxStringLength) throw Unreadable("字段 " + std::string(field) + " 的文本过长");
        v = s;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) {
            WarnField(field, "不是列表，保留原值");
            return;
        }
        if (j.size() > kMaxListLength) throw Unreadable("字段 " + std::string(field) + " 的列表过长");
        v.clear();
        v.reserve(j.size());
        for (const auto& e : j) {
            typename T::value_type item{};
            Read(e, item, field);
            v.push_back(std::move(item));
        }
    } else if constexpr (IsOptional<T>::value) {
        // A record in the file is always present after reading, as the writer never omits it; one
        // of the wrong type is left absent for the owner to fill with a new record's values.
        if (!j.is_object()) {
            if (!j.is_null()) WarnField(field, "不是记录，按新记录读取");
            return;
        }
        if (!v) v.emplace();
        Read(j, *v, field);
    } else {
        static_assert(sizeof(T) == 0, "type cannot be read from JSON");
    }
}

// Text of a record: indented one field per line (the save files) or compact.
template <class T>
std::string Dump(const T& v, bool indented = true) {
    Json j;
    Write(j, v);
    return j.dump(indented ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

// Parses text into a record within limits. Returns false (and sets error) when the text is not
// JSON, is over a limit, or holds what the record's reader refuses; out may then be half read, so
// callers read into a fresh record. "null" or an empty text parses to nothing: *isNull is set and
// the record is untouched.
template <class T>
bool Parse(std::string_view text, T& out, std::string* error = nullptr, bool* isNull = nullptr,
           const ReadLimits& limits = ReadLimits{}) {
    if (isNull) *isNull = false;
    bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (blank) {
        if (isNull) *isNull = true;
        return true;
    }
    Json j = ParseBounded(text, limits, error);
    if (j.is_discarded()) return false;
    if (j.is_null()) {
        if (isNull) *isNull = true;
        return true;
    }
    try {
        Read(j, out);
    } catch (const Unreadable& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

}  // namespace json

// Position in the world, written as {x, y, z}.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    void WriteJson(Json& j) const {
        j = Json::object();
        json::Write(j["x"], x);
        json::Write(j["y"], y);
        json::Write(j["z"], z);
    }
    void ReadJson(const Json& j) {
        if (auto it = j.find("x"); it != j.end()) json::Read(*it, x, "x");
        if (auto it = j.find("y"); it != j.end()) json::Read(*it, y, "y");
        if (auto it = j.find("z"); it != j.end()) json::Read(*it, z, "z");
    }
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace engine

// ---- field list macro ---------------------------------------------------------------------
#define SM_JSON_PARENS ()
#define SM_JSON_EXPAND(...) SM_JSON_EXPAND4(SM_JSON_EXPAND4(SM_JSON_EXPAND4(SM_JSON_EXPAND4(__VA_ARGS__))))
#define SM_JSON_EXPAND4(...) SM_JSON_EXPAND3(SM_JSON_EXPAND3(SM_JSON_EXPAND3(SM_JSON_EXPAND3(__VA_ARGS__))))
#define SM_JSON_EXPAND3(...) SM_JSON_EXPAND2(SM_JSON_EXPAND2(SM_JSON_EXPAND2(SM_JSON_EXPAND2(__VA_ARGS__))))
#define SM_JSON_EXPAND2(...) SM_JSON_EXPAND1(SM_JSON_EXPAND1(SM_JSON_EXPAND1(SM_JSON_EXPAND1(__VA_ARGS__))))
#define SM_JSON_EXPAND1(...) __VA_ARGS__
#define SM_JSON_FOR_EACH(macro, ...) __VA_OPT__(SM_JSON_EXPAND(SM_JSON_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define SM_JSON_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(SM_JSON_FOR_EACH_AGAIN SM_JSON_PARENS(macro, __VA_ARGS__))
#define SM_JSON_FOR_EACH_AGAIN() SM_JSON_FOR_EACH_HELPER

#define SM_JSON_WRITE_FIELD(f) ::engine::json::Write(smJson[#f], f);
#define SM_JSON_READ_FIELD(f) \
    if (auto smIt = smJson.find(#f); smIt != smJson.end()) ::engine::json::Read(*smIt, f, #f);

// Inside a record's body: SM_JSON_FIELDS(field1, field2, ...) in declaration order.
#define SM_JSON_FIELDS(...)                                \
    void WriteJson(::engine::Json& smJson) const {         \
        smJson = ::engine::Json::object();                 \
        SM_JSON_FOR_EACH(SM_JSON_WRITE_FIELD, __VA_ARGS__) \
    }                                                      \
    void ReadJson(const ::engine::Json& smJson) {          \
        if (!smJson.is_object()) return;                   \
        SM_JSON_FOR_EACH(SM_JSON_READ_FIELD, __VA_ARGS__)  \
    }

// Next to an enumeration that records hold: its values run from first to last, both included.
// A number outside them read from a file keeps the field's starting value.
#define SM_JSON_ENUM_RANGE(E, first, last)                                                                \
    [[maybe_unused]] constexpr bool SmJsonEnumValid(E, long long smValue) {                               \
        return smValue >= static_cast<long long>(E::first) && smValue <= static_cast<long long>(E::last); \
    }
