#pragma once
// Cloud save: the save, the death leaderboard and the two side files packed into one archive
// ("cloud_temp.gz") and kept on the store platform's cloud, uploaded every 70 seconds while a
// player is signed in, and brought back at sign-in on a new device or after a reinstall.
//
// Guards beyond the plain loop: a fresh game never replaces a real archive (a user whose check
// failed is checked again instead of uploaded; the create path adopts an archive of this
// version), one upload at a time, an archive is validated whole before any file is written,
// local files that a restore replaces are copied aside first, and side records only rise.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/singleton_component.hpp"
#include "engine/runtime/routine.hpp"
#include "online/model/cloud_game_data.hpp"
#include "platform/store_platform.hpp"

class ICloudSaveService {
  public:
    virtual ~ICloudSaveService() = default;
    virtual engine::Task<bool> UploadAsync(const std::string& localFilePath, const std::string& userId) = 0;
    virtual engine::Task<bool> DownloadAsync(const std::string& localFilePath, const std::string& userId) = 0;
    virtual engine::Task<bool> DeleteAsync(const std::string& userId) = 0;
    // The last check of this user's archive ended in an error: uploads wait for a check that passes.
    virtual bool NeedsCheck(const std::string&) const { return false; }
    virtual void MarkNeedsCheck(const std::string&) {}
};

// Every operation succeeds at once and nothing leaves the device.
class LocalMockCloudService : public ICloudSaveService {
  public:
    engine::Task<bool> UploadAsync(const std::string&, const std::string&) override;
    engine::Task<bool> DownloadAsync(const std::string&, const std::string&) override;
    engine::Task<bool> DeleteAsync(const std::string&) override;
};

class TapTapCloudService : public ICloudSaveService {
  public:
    static constexpr const char* kArchiveName = "museumArchive";
    static constexpr const char* kArchiveKeyPrefix = "cloud_archive_uuid_";

    // The platform is looked up at each call (it may be set up after the service).
    explicit TapTapCloudService(std::function<platform::StorePlatform*()> platform);
    ~TapTapCloudService() override;
    static std::string CurrentVersion();
    // Format versions compared as dotted numbers: below 0, equal 0, above 1.
    static int CompareVersions(const std::string& a, const std::string& b);

    engine::Task<bool> UploadAsync(const std::string& localFilePath, const std::string& userId) override;
    engine::Task<bool> DownloadAsync(const std::string& localFilePath, const std::string& userId) override;
    engine::Task<bool> DeleteAsync(const std::string& userId) override;
    bool NeedsCheck(const std::string& userId) const override { return needsCheck_.count(userId) > 0; }
    void MarkNeedsCheck(const std::string& userId) override { needsCheck_.insert(userId); }
    // A newer archive version is in the cloud: this game does not replace it.
    bool UploadsPaused(const std::string& userId) const { return paused_.count(userId) > 0; }

  private:
    struct State;
    std::function<platform::StorePlatform*()> platform_;
    std::set<std::string> needsCheck_, paused_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class CloudSaveManager : public SingletonComponent<CloudSaveManager> {
  public:
    static constexpr float UploadInterval = 60.0f;
    static constexpr float AutoUploadInterval = 70.0f;
    static constexpr const char* CloudPath = "cloud_temp.gz";

    // The service for the build: the store platform's, or the offline stand-in.
    static std::unique_ptr<ICloudSaveService> MakeService();
    // Board submissions after an upload: (board, score) -> success. Set by the leaderboards.
    static std::function<engine::Task<bool>(const std::string& board, std::int64_t score)>& ScoreSubmitter();
    // The two board identifiers (settings).
    static std::string& OperatingDaysBoard();
    static std::string& EquipmentScoreBoard();

    std::unique_ptr<ICloudSaveService> cloudService;
    float lastUploadTime = -999.0f;
    engine::RoutineHandle autoUploadRoutine;
    std::string currentUserId;

    void StartAutoUpload(const std::string& userId);
    engine::Task<bool> Download(const std::string& userId);
    engine::Task<bool> UploadAsync(const std::string& userId);
    engine::Task<bool> UploadAndSubmitLeaderboard(const std::string& userId);
    engine::Task<bool> DeleteAsync(const std::string& userId);
    std::string BuildCloudJson() const;
    CloudGameData BuildLocalData() const;
    void RestoreToLocal(const std::optional<CloudGameData>& data);
    static std::string ReadIfExist(const std::string& fileName);
    static void WriteIfNotNull(const std::string& fileName, const std::string& content);
    static std::filesystem::path PathOf(const std::string& fileName);
    bool Uploading() const { return uploading_; }

  protected:
    void OnSingletonAwake() override;

  private:
    engine::Routine AutoUploadLoop();
    engine::Routine RunUpload(std::string userId, engine::Task<bool> out);
    engine::Routine RunUploadAndSubmit(std::string userId, engine::Task<bool> out);
    engine::Routine RunDownload(std::string userId, engine::Task<bool> out);
    engine::Routine RunCheckAgain(std::string userId);
    bool uploading_ = false;
    bool checking_ = false;
};
