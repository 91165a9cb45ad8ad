#pragma once
// A list of integers made a record, so that it can be the value of a saved dictionary.
#include <vector>

#include "engine/base/json_record.hpp"

class IntArrayWrapper {
  public:
    std::vector<int> values;

    SM_JSON_FIELDS(values)
    friend bool operator==(const IntArrayWrapper&, const IntArrayWrapper&) = default;
};
