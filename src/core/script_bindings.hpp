#pragma once
// What automation scripts reach of the game: the shared random source (seed), the save as it
// would be written now (expect-save), the developer switch (teleport), the events of the bus
// that a script may raise (raise-event NAME [ARG]), and add-san / add-hp / add-coins.
// Call once at start, before the script loads; again after a runtime reset.
namespace ScriptBindings {
void Register(bool debug);
}
