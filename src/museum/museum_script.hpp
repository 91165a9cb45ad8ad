#pragma once
// Script commands of the museum: "long-press-drag PATH TARGET SECONDS" presses on a widget,
// holds it, carries it to a widget or world object and releases there.
void RegisterMuseumScriptCommands();
