#pragma once
// Pictures for the platform's generated avatars ("avatar://OPENID"): a round portrait of a
// little seal on a coloured ground, its colours and markings chosen by the identifier alone.
#include <string_view>

#include "engine/render/texture.hpp"

namespace avatar_art {

inline constexpr std::string_view kScheme = "avatar://";
bool IsGenerated(std::string_view url);
// sizePx square, transparent outside the circle. The same seed always gives the same picture.
engine::TexturePtr AvatarPicture(std::string_view seed, int sizePx);

}  // namespace avatar_art
