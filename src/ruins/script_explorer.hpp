#pragma once
// The curator in the ruins as automation scripts steer it (walk-to, teleport): the script's
// steering reaches Player through its scripted movement input, the same path the joystick takes.
namespace ScriptExplorer {
void Register();
}
