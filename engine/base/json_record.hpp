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
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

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

template <class T>
void Write(Json& j, const T& v);
template <class T>
void Read(const Json& j, T& v);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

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
        if (v) Write(j, *v);
        else Write(j, typename T::value_type{});
    } else {
        static_assert(sizeof(T) == 0, "type cannot be written as JSON");
    }
}

template <class T>
void Read(const Json& j, T& v) {
    if constexpr (JsonRecord<T>) {
        if (j.is_object()) v.ReadJson(j);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) v = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_number()) v = static_cast<T>(j.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number()) v = static_cast<T>(j.get<double>());
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (j.is_number_integer()) v = j.get<T>();
        else if (j.is_number_float()) v = static_cast<T>(j.get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) v = j.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return;
        v.clear();
        v.reserve(j.size());
        for (const auto& e : j) {
            typename T::value_type item{};
            Read(e, item);
            v.push_back(std::move(item));
        }
    } else if constexpr (IsOptional<T>::value) {
        // A record in the file is always present after reading, as the writer never omits it.
        if (!j.is_object()) return;
        if (!v) v.emplace();
        Read(j, *v);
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

// Parses text into a record. Returns false (and sets error) when the text is not JSON.
// "null" or an empty text parses to nothing: *isNull is set and the record is untouched.
template <class T>
bool Parse(std::string_view text, T& out, std::string* error = nullptr, bool* isNull = nullptr) {
    if (isNull) *isNull = false;
    bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (blank) {
        if (isNull) *isNull = true;
        return true;
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "invalid JSON";
        return false;
    }
    if (j.is_null()) {
        if (isNull) *isNull = true;
        return true;
    }
    Read(j, out);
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
        if (auto it = j.find("x"); it != j.end()) json::Read(*it, x);
        if (auto it = j.find("y"); it != j.end()) json::Read(*it, y);
        if (auto it = j.find("z"); it != j.end()) json::Read(*it, z);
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
    if (auto smIt = smJson.find(#f); smIt != smJson.end()) ::engine::json::Read(*smIt, f);

// Inside a record's body: SM_JSON_FIELDS(field1, field2, ...) in declaration order.
#define SM_JSON_FIELDS(...)                                         \
    void WriteJson(::engine::Json& smJson) const {                  \
        smJson = ::engine::Json::object();                          \
        SM_JSON_FOR_EACH(SM_JSON_WRITE_FIELD, __VA_ARGS__)          \
    }                                                               \
    void ReadJson(const ::engine::Json& smJson) {                   \
        if (!smJson.is_object()) return;                            \
        SM_JSON_FOR_EACH(SM_JSON_READ_FIELD, __VA_ARGS__)           \
    }
