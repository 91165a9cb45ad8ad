/*
 * Plays the click effect whenever the button on the same object is clicked; without a button it
 * does nothing.
 */
#include "ui/button_sound.hpp"

#include "engine/ui/widgets.hpp"
#include "ui/audio_manager.hpp"

void ButtonSound::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    listener_ = button->onClick.AddListener([] {
        if (auto* audio = AudioManager::Instance()) audio->PlaySFX("dianji");
    });
}
