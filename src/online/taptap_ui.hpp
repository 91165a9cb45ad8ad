#pragma once
// The museum's engagement button: exactly the button of the current stage (rate, share, forum),
// the forum's red dot for unread messages, and the one-time sign-in check when the museum first
// opens. Hidden entirely outside the store-platform build. Also the share result listener.
#include <string>

#include "core/singleton_component.hpp"
#include "engine/runtime/routine.hpp"

enum class TapTapEntryStage : int;

class TaptapUI : public engine::Component {
  public:
    static constexpr const char* kPath = "MuseumScene/Canvas/TaptapUI";

    engine::Ref<engine::GameObject> ReviewBtn, ShareBtn, ForumBtn, RedPoint;

    // Adds the buttons to the museum's canvas.
    static TaptapUI* Build(engine::GameObject* canvas);
    void UpdateUI();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    void OnStage(TapTapEntryStage) { UpdateUI(); }
    void OnForum(int) { UpdateUI(); }
};

class TapTapShareListener {
  public:
    // The platform's share result: "SUCCESS", "ERROR_NOT_INSTALL" or another failure.
    static void OnTapTapShareResult(const std::string& result);
    // Listens to the platform's share results.
    static void Attach();
};
