#pragma once
// The store platform entry: sign-in, the age check, and the three engagement stages (rate the
// game, share it, visit the forum) with their rewards. A persistent-scene singleton; every
// platform answer reaches it on the main thread.
#include <optional>
#include <string>
#include <vector>

#include "core/singleton_component.hpp"
#include "engine/runtime/routine.hpp"
#include "online/model/taptap_entry.hpp"
#include "platform/store_platform.hpp"

struct RewardDetails;

class TapTapEntryManager : public SingletonComponent<TapTapEntryManager> {
  public:
    static constexpr int REVIEW_TIME = taptap_entry::REVIEW_TIME;
    static constexpr int SHARE_TIME = taptap_entry::SHARE_TIME;
    static constexpr int kComplianceOk = 500;

    TapTapEntrySaveData _data;
    int messageCount = 0;
    float _onlineTimeAccumulator = 0;
    bool IsLoggedIn = false;
    std::vector<std::string> loginScopes{"public_profile"};

    void Init();
    // Interactive sign-in. While one runs, a second call gets the same answer.
    engine::Task<bool> LoginTapTapAsync();
    engine::Task<std::optional<platform::Account>> GetCurrentTapAccount();
    engine::Task<bool> CheckLoginStatus();
    // The age check's answer, or false after timeoutSeconds (real time: it waits on the network).
    engine::Task<bool> WaitComplianceAsync(int timeoutSeconds);
    void OnComplianceCallback(int code, const std::string& extra);
    // Starts an age check; its pending answer exists from here on, so an early answer is kept.
    void StartCompliance(const std::string& unionId);

    void LoadTaptapEntryData();
    void SaveLocalTaptapEntryData();
    void RestoreOfflineTime();
    void TickOnlineTime(float frameSeconds);
    void TryAdvanceStage();
    void SetStage(TapTapEntryStage stage);
    void RefreshUI();

    void OnClickReview();
    bool ClaimReviewReward(const RewardDetails& reward);
    void OnClickShare();
    bool ClaimShareReward(const RewardDetails& reward);
    void OnClickForum();
    void OnForumCallback(int code, const std::string& message);

    // The last account the platform named (sign-in or account query).
    const std::optional<platform::Account>& LastAccount() const { return account_; }
    // Sound muted by a platform page comes back (a close notice, the window's focus).
    void RestoreAudio();
    bool SignInRunning() const { return signIn_.has_value() && !signIn_->IsDone(); }

  protected:
    void OnSingletonAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool ClaimReward(const RewardDetails& reward, bool finished, bool& claimed);
    void MuteForPage();
    void OnCloudRestored();
    engine::Routine RaceCompliance(engine::Task<bool> answer, int timeoutSeconds, engine::Task<bool> out);

    std::optional<engine::Task<bool>> _complianceTcs;
    int complianceWaiters_ = 0;
    std::optional<engine::Task<bool>> signIn_;
    std::optional<platform::Account> account_;
    bool mutedByPage_ = false;
    int focusHook_ = 0;
};
