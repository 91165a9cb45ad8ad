#pragma once
// The screens of the day's records: the sacrifice task panel of the hall, the archives, the
// player details, the wish screen and the story dialogues with their moments.
//
//   open-screen archives|player-info|wish   opens the screen as the museum's buttons do
//   story on|off                            the scenes' story dialogues (off in scripted runs)
namespace record_screens {

// Prefabs, the task panel and dialogue canvases of the content scenes, the inventory's task marks.
// A scripted run starts with the story dialogues' moments off.
void Register(bool scripted = false);
// The `open-screen` command; before the script is read.
void RegisterScriptCommands();
// Opens a screen by its short name; false for an unknown name.
bool OpenScreen(const char* name);

}  // namespace record_screens
