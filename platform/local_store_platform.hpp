#pragma once
// The default store platform: the platform service in this process, on a database in the
// platform directory, reached through the reserved local host so that every call takes the
// same path as against the real peer. Switches let scripts and tests make it misbehave.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/http_store_platform.hpp"
#include "platform/platform_router.hpp"
#include "platform/platform_service.hpp"

namespace platform {

class LocalStorePlatform : public HttpStorePlatform {
  public:
    // None (and the reason) when the platform directory's database cannot be opened.
    static std::unique_ptr<LocalStorePlatform> Open(const std::filesystem::path& platformDir,
                                                    std::string clientId, std::string* error = nullptr);
    ~LocalStorePlatform() override;

    // Script switches: login ok|cancel|error, compliance ok|never|CODE, forum-unread N,
    // cloud-error CODE [N]. False (with why) for an unknown switch or value.
    bool SetSwitch(const std::string& key, const std::string& value, std::string* why = nullptr);

    // Signs the named account in without a page, as a platform app that remembers its player.
    bool Remember(const std::string& name);

    PlatformService& Service() { return *service_; }
    PlatformRouter& Router() { return *router_; }

  protected:
    std::optional<PlatformError> SignInOverride() override;
    double ComplianceDelay() const override { return 0.3; }

  private:
    LocalStorePlatform(const std::filesystem::path& dir, std::unique_ptr<PlatformService> service,
                       std::string clientId);
    std::unique_ptr<PlatformService> service_;
    std::unique_ptr<PlatformRouter> router_;
    std::string login_ = "ok";
};

}  // namespace platform
