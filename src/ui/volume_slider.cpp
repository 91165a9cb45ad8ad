/*
 * Ties a slider to one of two volumes: Start attaches the listener and then sets the slider to the
 * current volume, and OnDestroy detaches the listener.
 */
#include "ui/volume_slider.hpp"

#include "engine/base/prefs.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/audio_manager.hpp"

void VolumeSlider::Start() {
    if (!slider) slider = GetComponent<engine::Slider>();
    engine::Slider* s = slider.get();
    if (!s) return;
    listener_ = s->onValueChanged.AddListener([this](float v) {
        auto* audio = AudioManager::Instance();
        if (!audio) return;
        if (kind == Kind::BGM)
            audio->SetBGMVolume(v);
        else
            audio->SetSFXVolume(v);
    });
    float value;
    if (auto* audio = AudioManager::Instance()) {
        value = kind == Kind::BGM ? audio->GetBGMVolume() : audio->GetSFXVolume();
    } else {
        // Without an audio manager the stored preference is shown, or the default when nothing is
        // stored.
        value =
            engine::prefs::GetFloat(kind == Kind::BGM ? "BGMVol" : "SFXVol", AudioManager::kDefaultVolume);
    }
    s->SetValue(value);
}

void VolumeSlider::OnDestroy() {
    // A listener_ of 0 means Start attached nothing.
    if (engine::Slider* s = slider.get(); s && listener_) s->onValueChanged.RemoveListener(listener_);
}
