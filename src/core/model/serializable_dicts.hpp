#pragma once
// The saved dictionaries of the game's records. Each is written as two parallel arrays, "keys"
// and "values"; the value types are only needed complete where a dictionary is used.
#include <string>

#include "core/model/int_array_wrapper.hpp"
#include "engine/base/serializable_dictionary.hpp"

class Inventory;
class BoxData;
class BoothItem;

class SerializableStringInventoryDict : public engine::SerializableDictionary<std::string, Inventory> {};
class SerializableStringBoxDataDict : public engine::SerializableDictionary<std::string, BoxData> {};
class SerializableStringIntDict : public engine::SerializableDictionary<std::string, int> {};
class SerializableIntIntDict : public engine::SerializableDictionary<int, int> {};
class SerializableIntBoothItemDict : public engine::SerializableDictionary<int, BoothItem> {};
class SerializableIntIntArrDict : public engine::SerializableDictionary<int, IntArrayWrapper> {};
