#pragma once
// Which story dialogues have played: one mark file "Dialogue_" + trigger name holding "1".
#include <string>

#include "core/model/config_enums.hpp"

class DialogueSave {
  public:
    static bool IsPlayed(DialogueTriggerType type);
    // Logs "NeedPlayed" with the file's text, then the same test as IsPlayed.
    static bool NeedPlayed(DialogueTriggerType type);
    static void MarkPlayed(DialogueTriggerType type);
    static void DeletePlayed(DialogueTriggerType type);
    // At game over: the first-exploration and after-death marks go, the others stay.
    static void Clear();

    static const char* TriggerName(DialogueTriggerType type);
    static std::string FileName(DialogueTriggerType type);
};
