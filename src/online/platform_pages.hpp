#pragma once
// The store platform's own pages, drawn by the game over the current scene, as the platform's
// app would show them: sign-in with an account name, the rating page, the community forum with
// its share action, and a player's profile. They live in the persistent scene under
// "Persistent/PlatformPages" and tell the platform when they close.
#include <functional>
#include <optional>
#include <string>

#include "core/singleton_component.hpp"

namespace engine {
class InputField;
class Text;
class Image;
}  // namespace engine

namespace platform {
class HttpStorePlatform;
}

class PlatformPages : public SingletonComponent<PlatformPages> {
  public:
    static constexpr int kSortingOrder = 950;

    // Builds the pages under parent (hidden) and wires them to the platform, when it is one the
    // game draws pages for.
    static PlatformPages* Create(engine::GameObject* parent);

    // The sign-in page: the answer is the name typed, or none when the player cancelled.
    void OpenSignIn(std::function<void(std::optional<std::string>)> answer);
    void OpenReview();
    void OpenForum();
    void OpenProfile(const std::string& openId);
    // Any page closed; the game's sound comes back.
    static std::function<void()>& OnPageClosed();

    bool AnyOpen() const;

  protected:
    void OnSingletonAwake() override;

  private:
    void Wire(platform::HttpStorePlatform* platform);
    void ClosePage(engine::GameObject* page);
    void Confirm();
    void Cancel();

    engine::Ref<engine::GameObject> login_, review_, forum_, profile_;
    engine::Ref<engine::InputField> nameInput_;
    engine::Ref<engine::Text> loginNotice_, profileName_, profileId_, forumUnread_;
    engine::Ref<engine::Image> profileAvatar_;
    std::function<void(std::optional<std::string>)> answer_;
    platform::HttpStorePlatform* platform_ = nullptr;
    int stars_ = 0;
    std::vector<engine::Ref<engine::Text>> starLabels_;
    friend struct PlatformPagesBuilder;
};
