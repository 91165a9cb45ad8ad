/*
 * Runs the real login scene and checks how its audio parts are wired: the music track, the
 * settings button and the manager that must exist behind them. One test builds the persistent
 * scene with its audio manager, the other leaves it empty so that the login scene has to supply
 * one. Services and scenes are registered before the login scene is loaded, and a few steps then
 * let its components start. Both tests point the content directory at the source tree through the
 * environment and undo that at the end.
 */
#include "ui/audio_services.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/content_scenes.hpp"
#include "engine/audio/audio.hpp"
#include "engine/base/prefs.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/audio_manager.hpp"
#include "ui/setting_ui.hpp"

namespace {

// The login scene as the game builds it: music starts and the settings screen opens from it.
TEST(AudioServicesTest, LoginPlaysMusicAndOpensTheSettings) {
    // The path is joined from two string literals at compile time, and the last argument replaces
    // a value that is already set.
    setenv("SEAL_CONTENT_DIR", SEAL_SOURCE_DIR "/content", 1);
    auto rt = std::make_unique<engine::TestRuntime>();
    engine::prefs::Reload();
    AudioServices::Register();
    engine::SceneManager::SetupPersistentScene("Persistent", &AudioServices::BuildPersistent);
    ContentScenes::RegisterAll();
    ASSERT_NE(rt->LoadScene("LoginScene"), nullptr);
    // Music starts from the scene's components as they run, so frames must pass before the source
    // is checked.
    rt->Step(2);

    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->BackgroundSource().clip);
    EXPECT_EQ(audio->BackgroundSource().clip->Name(), "BGM_zhanting");
    EXPECT_TRUE(audio->BackgroundSource().IsPlaying());

    auto* button = engine::GameObject::Find("LoginScene/SettingsCanvas/SettingsBtn");
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->Press();
    rt->Step();
    // Looked up only after the press and a step, when the screen must be present and active.
    auto* screen = engine::GameObject::Find("LoginScene/SettingsCanvas/SettingUI");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->activeInHierarchy());
    screen->GetComponent<SettingUI>()->Close();
    button->GetComponent<engine::Button>()->Press();
    // Checked through the pointer from the first opening, so closing has to hide the screen and
    // not destroy it.
    EXPECT_TRUE(screen->activeSelf()) << "the same screen opens again";

    // The runtime is ended by hand so that it is gone before the device closes and the variable is
    // cleared for later tests in this process.
    rt.reset();
    engine::AudioDevice::Close();
    unsetenv("SEAL_CONTENT_DIR");
}

// Without the persistent scene's manager the login scene makes one and keeps it.
TEST(AudioServicesTest, LoginMakesTheManagerWhenThePersistentSceneHasNone) {
    setenv("SEAL_CONTENT_DIR", SEAL_SOURCE_DIR "/content", 1);
    auto rt = std::make_unique<engine::TestRuntime>();
    AudioServices::Register();
    // No build function is passed, so the persistent scene starts without a manager.
    engine::SceneManager::SetupPersistentScene("Persistent");
    ContentScenes::RegisterAll();
    engine::Scene* login = rt->LoadScene("LoginScene");
    ASSERT_NE(login, nullptr);
    rt->Step(2);
    ASSERT_NE(AudioManager::Instance(), nullptr);
    // The manager has to live in the persistent scene, since an object left in the login scene
    // would go away with it.
    EXPECT_TRUE(AudioManager::Instance()->gameObject()->scene()->isPersistent());
    rt->UnloadScene(login);
    // Removal may take effect only as frames run, so the check waits for two of them.
    rt->Step(2);
    EXPECT_NE(AudioManager::Instance(), nullptr) << "survives the login scene";

    rt.reset();
    engine::AudioDevice::Close();
    unsetenv("SEAL_CONTENT_DIR");
}

}  // namespace
