#pragma once
#include <string>

// A new random identifier in the 36-character hyphenated lower-case form
// ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx").
std::string NewGuidString();
