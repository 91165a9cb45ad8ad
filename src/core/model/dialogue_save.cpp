/*
 * Keeps one small stored text per dialogue trigger, where "1" means the dialogue has played. Every
 * read, write and delete builds its name through FileName, so they all reach the same entry.
 * Nothing is cached here, and each query loads the text again.
 */
#include "core/model/dialogue_save.hpp"

#include "core/model/local_storage.hpp"
#include "engine/base/log.hpp"

// These strings become part of the stored names; changing one would orphan the marks already saved
// under it.
const char* DialogueSave::TriggerName(DialogueTriggerType type) {
    switch (type) {
        case DialogueTriggerType::FirstEnterGame:
            return "FirstEnterGame";
        case DialogueTriggerType::FirstEnterExplore:
            return "FirstEnterExplore";
        case DialogueTriggerType::ReturnAfterDeath:
            return "ReturnAfterDeath";
        case DialogueTriggerType::FirstHasBeenExplored:
            return "FirstHasBeenExplored";
        case DialogueTriggerType::ItemFirstPollute:
            return "ItemFirstPollute";
    }
    return "Unknown";
}

std::string DialogueSave::FileName(DialogueTriggerType type) {
    return std::string(SideStoreNames::DialoguePrefix) + TriggerName(type);
}

bool DialogueSave::IsPlayed(DialogueTriggerType type) {
    return LocalStorage::LoadString(FileName(type)) == "1";
}

bool DialogueSave::NeedPlayed(DialogueTriggerType type) {
    std::string text = LocalStorage::LoadString(FileName(type));
    engine::Log::Info("NeedPlayed" + text);
    return text == "1";
}

void DialogueSave::MarkPlayed(DialogueTriggerType type) { LocalStorage::SaveString("1", FileName(type)); }

void DialogueSave::DeletePlayed(DialogueTriggerType type) { LocalStorage::Delete(FileName(type)); }

// Only these two dialogues can play again afterwards; a new trigger that should repeat must be
// added here.
void DialogueSave::Clear() {
    DeletePlayed(DialogueTriggerType::FirstEnterExplore);
    DeletePlayed(DialogueTriggerType::ReturnAfterDeath);
}
