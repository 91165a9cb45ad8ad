#pragma once
// The look of the two title screens, "LoginScene" and "StartGameScene" (after the game is over):
// the art kit's backdrop behind "封印博物馆", the start button and the version.
namespace title_screens {
// Adds the look to both scenes; call before the scenes are registered.
void Register();
}  // namespace title_screens
