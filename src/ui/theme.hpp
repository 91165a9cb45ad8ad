#pragma once
// The shell's colours: ink-dark panels, parchment text, warm lamp highlights, a cold red for danger.
#include "engine/base/types.hpp"

namespace theme {

inline constexpr engine::Color kInk{0x1b, 0x16, 0x11};
inline constexpr engine::Color kPanel{0x3a, 0x2f, 0x23};
inline constexpr engine::Color kPanelDeep{0x2a, 0x22, 0x19};
inline constexpr engine::Color kPanelLight{0x4b, 0x3d, 0x2d};
inline constexpr engine::Color kEdge{0x8c, 0x6b, 0x3e};
inline constexpr engine::Color kParchment{0xe3, 0xd4, 0xb9};
inline constexpr engine::Color kParchmentDim{0xb3, 0xa2, 0x86};
inline constexpr engine::Color kWarm{0xd9, 0xa3, 0x5b};
inline constexpr engine::Color kWarmDeep{0x9a, 0x5e, 0x2b};
inline constexpr engine::Color kDanger{0xc4, 0x45, 0x36};
inline constexpr engine::Color kDangerDeep{0x5c, 0x1c, 0x18};
inline constexpr engine::Color kShade{0x0a, 0x08, 0x06, 0xa0};

// Sizes in reference units (1080 x 1920).
inline constexpr float kBodySize = 40;
inline constexpr float kTitleSize = 54;
inline constexpr float kButtonTextSize = 42;
inline constexpr float kCorner = 22;
inline constexpr float kEdgeWidth = 3;

}  // namespace theme
