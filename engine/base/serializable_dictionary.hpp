#pragma once
// A map that reaches the file as two parallel arrays, "keys" and "values".
// Iteration follows insertion order, as the pairs are written in that order.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/json_record.hpp"

namespace engine {

template <class K, class V>
class SerializableDictionary {
  public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    iterator find(const K& key) {
        return std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }
    V* TryGet(const K& key) {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    const V* TryGet(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        items_.emplace_back(key, V{});
        return items_.back().second;
    }
    V& at(const K& key) { return *TryGet(key); }
    const V& at(const K& key) const { return *TryGet(key); }
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        items_.erase(it);
        return true;
    }

    // keys[i] belongs to values[i]; both are filled from the map just before writing.
    void WriteJson(Json& j) const {
        Json keys = Json::array(), values = Json::array();
        for (const auto& [k, v] : items_) {
            Json jk, jv;
            json::Write(jk, k);
            json::Write(jv, v);
            keys.push_back(std::move(jk));
            values.push_back(std::move(jv));
        }
        j = Json::object();
        j["keys"] = std::move(keys);
        j["values"] = std::move(values);
    }
    // Rebuilt from the lists: the shorter list wins and a repeated key keeps the later value.
    void ReadJson(const Json& j) {
        std::vector<K> keys;
        std::vector<V> values;
        if (auto it = j.find("keys"); it != j.end()) json::Read(*it, keys, "keys");
        if (auto it = j.find("values"); it != j.end()) json::Read(*it, values, "values");
        items_.clear();
        size_t n = std::min(keys.size(), values.size());
        for (size_t i = 0; i < n; ++i) (*this)[keys[i]] = std::move(values[i]);
    }

  private:
    std::vector<value_type> items_;
};

}  // namespace engine
