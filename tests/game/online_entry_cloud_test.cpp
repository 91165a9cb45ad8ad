// Sign-in, the age check and the cloud save against the local platform in process and against
// the HTTP peer over loopback: the compliance answers (early, joined, timed out, late), the
// upload throttle, create-then-update, version handling, refusing an unusable archive, and the
// restore with the later privilege expiry.
#include <gtest/gtest.h>

#include "core/model/local_storage.hpp"
#include "core/model/settings.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/runtime/time.hpp"
#include "online/model/cloud_game_data.hpp"
#include "online/online_features.hpp"
#include "online_fixture.hpp"

namespace fs = std::filesystem;

namespace {

struct LogLines {
    engine::LogCapture capture;
    bool Has(std::string_view s) const { return capture.Contains(s); }
    int Count(std::string_view s) const { return capture.Count(s); }
};

}  // namespace

class OnlineEntryTest : public OnlineFixture {};

TEST_F(OnlineEntryTest, AnAnswerBeforeTheWaitIsKept) {
    Start();
    auto signedIn = Entry().LoginTapTapAsync();  // starts the check at once
    ASSERT_TRUE(Finish(signedIn));
    // Let the answer (0.3 s on the local platform) arrive before anyone waits for it.
    LogLines log;
    ASSERT_TRUE(Until([&] { return log.Has("AntiAddiction Callback: 500"); }));
    auto passed = Entry().WaitComplianceAsync(5);
    ASSERT_TRUE(passed.IsDone());
    EXPECT_TRUE(passed.Result());
    EXPECT_TRUE(log.Has("认证通过"));
}

TEST_F(OnlineEntryTest, TwoWaitsShareOneAnswer) {
    Start();
    auto signedIn = Entry().LoginTapTapAsync();
    ASSERT_TRUE(Finish(signedIn));
    auto first = Entry().WaitComplianceAsync(5);
    auto second = Entry().WaitComplianceAsync(5);
    EXPECT_EQ(Toast(), "已有实名认证流程在进行");
    ASSERT_TRUE(Finish(second));
    ASSERT_TRUE(first.IsDone());
    EXPECT_TRUE(first.Result());
    EXPECT_TRUE(second.Result());
}

TEST_F(OnlineEntryTest, ATimedOutCheckIsDroppedAndTheNextOneWaitsForItsOwn) {
    Start();
    ASSERT_TRUE(Local().SetSwitch("compliance", "never"));
    auto signedIn = Entry().LoginTapTapAsync();
    ASSERT_TRUE(Finish(signedIn));
    auto timedOut = Entry().WaitComplianceAsync(1);
    ASSERT_TRUE(Finish(timedOut, 4));
    EXPECT_FALSE(timedOut.Result());
    EXPECT_EQ(Toast(), "实名认证超时，请检查网络后重新登陆！");
    // The next attempt: a fresh check that answers.
    ASSERT_TRUE(Local().SetSwitch("compliance", "ok"));
    Entry().StartCompliance(Entry().LastAccount()->unionId);
    auto again = Entry().WaitComplianceAsync(5);
    ASSERT_TRUE(Finish(again));
    EXPECT_TRUE(again.Result());
}

TEST_F(OnlineEntryTest, ARefusedCheckAsksToQuit) {
    Start();
    ASSERT_TRUE(Local().SetSwitch("compliance", "400"));
    LogLines log;
    auto signedIn = Entry().LoginTapTapAsync();
    ASSERT_TRUE(Finish(signedIn));
    auto passed = Entry().WaitComplianceAsync(5);
    ASSERT_TRUE(Finish(passed));
    EXPECT_FALSE(passed.Result());
    EXPECT_TRUE(log.Has("认证失败 code: 400"));
    auto* message = engine::GameObject::Find("Persistent/GlobalHintManager/BoxPopupUI/Panel/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<engine::Text>()->text, "未满 18 岁，禁止进入游戏");
}

TEST_F(OnlineEntryTest, SignInAnswersCancelAndErrorWithTheirHints) {
    Start();
    struct Case {
        const char* mode;
        const char* hint;
        const char* log;
    } cases[] = {{"cancel", "取消登陆", "用户取消登录"},
                 {"error", "登录失败，出现异常", "登录失败，出现异常："}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Local().SetSwitch("login", c.mode));
        LogLines log;
        auto r = Entry().LoginTapTapAsync();
        ASSERT_TRUE(Finish(r));
        EXPECT_FALSE(r.Result()) << c.mode;
        EXPECT_FALSE(Entry().IsLoggedIn);
        EXPECT_EQ(Toast(), c.hint);
        EXPECT_TRUE(log.Has(c.log)) << c.mode;
    }
}

TEST_F(OnlineEntryTest, TheMuseumsLoginCheckSignsInAgainOnlyWhenSignedOut) {
    Start();
    struct Case {
        const char* mode;
        const char* hint;
    } cases[] = {{"cancel", "登陆失败，请稍后重试"}, {"ok", "登陆成功"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Local().SetSwitch("login", c.mode));
        LogLines log;
        OnlineFeatures::CheckMuseumLogin();
        ASSERT_TRUE(Until([&] { return Toast() == c.hint; })) << c.mode << ": " << Toast();
        EXPECT_TRUE(log.Has("尚未登录")) << c.mode;
    }
    // Signed in now: the check finds the account and asks for no sign-in.
    LogLines log;
    OnlineFeatures::CheckMuseumLogin();
    ASSERT_TRUE(Until([&] { return log.Has("已登录, 用户 openId: "); }));
    rt->Step(5);
    EXPECT_FALSE(log.Has("登录成功，当前用户 ID："));
    // A build without the store platform asks nothing at all.
    PlatformUtils::SetAndroidTapTap(false);
    LogLines quiet;
    OnlineFeatures::CheckMuseumLogin();
    rt->Step(5);
    EXPECT_FALSE(quiet.Has("登录"));
    EXPECT_FALSE(quiet.Has("已登录"));
}

TEST_F(OnlineEntryTest, ForumNoticesAndADamagedRecord) {
    engine::files::SetDataDir(rt->dataDir());
    engine::files::WriteText(rt->dataDir() / SideStoreNames::TapTapEntryFile, "{not json");
    Start();
    // The damaged record went aside, a fresh one is in its place.
    bool aside = false;
    for (const auto& e : fs::directory_iterator(rt->dataDir()))
        aside |= e.path().filename().string().rfind("taptap_entry.json.damaged-", 0) == 0;
    EXPECT_TRUE(aside);
    Entry().OnForumCallback(20000, "3");
    EXPECT_EQ(Entry().messageCount, 3);
    Entry().OnForumCallback(20000, "x");
    EXPECT_EQ(Entry().messageCount, 3);
    Entry().OnForumCallback(20000, "-1");
    EXPECT_EQ(Entry().messageCount, 0);
}

class CloudSaveTest : public OnlineFixture,
                      public ::testing::WithParamInterface<bool> {  // true: through the HTTP peer
  protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        if (GetParam()) peer = std::make_unique<TestPeer>();
        Start(peer ? peer->Url() : "");
        SaveLoadManager::Instance()->CreateNewGame(false);
        SaveLoadManager::Instance()->SaveCurrentGame();
        user = SignIn();
        ASSERT_FALSE(user.empty());
    }
    void TearDown() override {
        OnlineFixture::TearDown();
        peer.reset();
    }
    std::vector<platform::Archive> List() {
        std::optional<platform::Result<std::vector<platform::Archive>>> out;
        OnlineServices::Platform()->ListArchives([&](auto r) { out.emplace(std::move(r)); });
        EXPECT_TRUE(Until([&] { return out.has_value(); }));
        return out && out->Ok() ? out->Value() : std::vector<platform::Archive>{};
    }
    bool Upload() {
        AllowUpload();
        auto t = Cloud().UploadAsync(user);
        EXPECT_TRUE(Finish(t));
        return t.IsDone() && t.Result();
    }
    bool Download() {
        auto t = Cloud().Download(user);
        EXPECT_TRUE(Finish(t));
        return t.IsDone() && t.Result();
    }
    // An archive with this summary and these bytes, made behind the game's back.
    void PlantArchive(const std::string& summary, const std::string& bytes) {
        const fs::path file = rt->dataDir() / "planted.gz";
        engine::files::WriteText(file, bytes);
        std::optional<bool> done;
        OnlineServices::Platform()->CreateArchive({"museumArchive", summary, "", 0}, file.string(),
                                                  [&](auto r) { done = r.Ok(); });
        ASSERT_TRUE(Until([&] { return done.has_value(); }));
        ASSERT_TRUE(*done);
    }
    std::unique_ptr<TestPeer> peer;
    std::string user;
};

TEST_P(CloudSaveTest, UploadsAreThrottledAndUpdateOneArchive) {
    LogLines log;
    ASSERT_TRUE(Upload());
    EXPECT_TRUE(log.Has("开始上传"));
    auto list = List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].summary, Settings::ARCHIVE_VER);
    EXPECT_EQ(list[0].name, "museumArchive");
    EXPECT_EQ(engine::prefs::GetString("cloud_archive_uuid_" + user), list[0].archiveId);
    // Thirty seconds later: skipped.
    Cloud().lastUploadTime = engine::Time::unscaledTime() - 30;
    auto soon = Cloud().UploadAsync(user);
    ASSERT_TRUE(Finish(soon));
    EXPECT_FALSE(soon.Result());
    EXPECT_TRUE(log.Has("云存档上传太频繁，已跳过"));
    // Later: the same archive is updated.
    ASSERT_TRUE(Upload());
    list = List();
    ASSERT_EQ(list.size(), 1u);
    // A device that forgot the archive id adopts the archive instead of making a second one.
    engine::prefs::DeleteKey("cloud_archive_uuid_" + user);
    ASSERT_TRUE(Upload());
    EXPECT_EQ(List().size(), 1u);
}

TEST_P(CloudSaveTest, DownloadRestoresWithTheLaterPrivilegeExpiry) {
    PrivilegeManager::Instance().KeepLaterExpireTime(2'000'000'000);
    ASSERT_TRUE(Upload());
    const std::string uploaded = Read(SaveStore::SAVE_FILE);
    // The local state moves on: another save, a shorter and then a longer privilege.
    engine::files::WriteText(CloudSaveManager::PathOf(SaveStore::SAVE_FILE), "{\"changed\":true}");
    PrivilegeManager::ResetInstance();
    PrivilegeManager::Instance().KeepLaterExpireTime(1'900'000'000);
    LogLines log;
    ASSERT_TRUE(Download());
    EXPECT_TRUE(log.Has("存档版本匹配，下载成功"));
    EXPECT_EQ(Read(SaveStore::SAVE_FILE), uploaded);
    EXPECT_EQ(PrivilegeManager::Instance().NoAdsExpireTime(), 2'000'000'000);
    // The replaced local save was kept aside.
    bool kept = false;
    for (const auto& e : fs::directory_iterator(rt->dataDir()))
        kept |= e.path().filename().string().rfind("game_save.json.before-cloud-", 0) == 0 &&
                Read(e.path().string()) == "{\"changed\":true}";
    EXPECT_TRUE(kept);
    // A longer local privilege is not shortened by the archive.
    PrivilegeManager::Instance().KeepLaterExpireTime(2'100'000'000);
    ASSERT_TRUE(Download());
    EXPECT_EQ(PrivilegeManager::Instance().NoAdsExpireTime(), 2'100'000'000);
}

TEST_P(CloudSaveTest, AnOlderVersionIsReplacedAndANewerOneKept) {
    LogLines log;
    PlantArchive("1.1", "old bytes");
    EXPECT_FALSE(Download());
    EXPECT_TRUE(log.Has("未找到匹配版本存档，删除旧存档"));
    EXPECT_TRUE(List().empty());
    ASSERT_TRUE(Upload());
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].summary, Settings::ARCHIVE_VER);

    auto deleted = Cloud().DeleteAsync(user);
    ASSERT_TRUE(Finish(deleted));
    EXPECT_TRUE(deleted.Result());
    EXPECT_TRUE(List().empty());
    PlantArchive("9.0", "a newer game's bytes");
    EXPECT_FALSE(Download());
    ASSERT_EQ(List().size(), 1u);
    EXPECT_FALSE(Upload());  // paused for this user
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].summary, "9.0");
}

TEST_P(CloudSaveTest, AnUnusableArchiveLeavesEveryFileAlone) {
    engine::files::WriteText(CloudSaveManager::PathOf(SideStoreNames::AdUnlockFile), "{\"tasks\":[]}");
    const std::string save = Read(SaveStore::SAVE_FILE), unlock = Read(SideStoreNames::AdUnlockFile);
    for (const std::string& bytes : {std::string("garbage, not gzip"), std::string("\x1f\x8b\x08 cut", 7)}) {
        auto d = Cloud().DeleteAsync(user);
        ASSERT_TRUE(Finish(d));
        PlantArchive(Settings::ARCHIVE_VER, bytes);
        LogLines log;
        EXPECT_FALSE(Download());
        EXPECT_TRUE(log.Has("云存档无法使用"));
        EXPECT_EQ(Read(SaveStore::SAVE_FILE), save);
        EXPECT_EQ(Read(SideStoreNames::AdUnlockFile), unlock);
        // Until a check passes, this user's archive is not replaced.
        EXPECT_TRUE(Cloud().cloudService->NeedsCheck(user));
    }
}

TEST_P(CloudSaveTest, AFailedCheckHoldsUploadsUntilOnePasses) {
    if (GetParam())
        peer->Fault("status", 4, 500,  // a GET is sent twice
                    "{\"code\":500,\"message\":\"busy\"}");
    else
        ASSERT_TRUE(Local().SetSwitch("cloud-error", "500 2"));
    LogLines log;
    EXPECT_FALSE(Download());
    EXPECT_TRUE(log.Has("TapTap 下载失败: "));
    EXPECT_TRUE(Cloud().cloudService->NeedsCheck(user));
    // The automatic loop checks again instead of uploading; the check passes (no archive).
    Cloud().StartAutoUpload(user);
    rt->RunFor(70.2);
    ASSERT_TRUE(Until([&] { return log.Count("TapTap 下载失败: ") >= 2; }));
    EXPECT_TRUE(Cloud().cloudService->NeedsCheck(user));
    rt->RunFor(70.2);
    ASSERT_TRUE(Until([&] { return !Cloud().cloudService->NeedsCheck(user); }));
    EXPECT_TRUE(log.Has("云端无存档，视为新用户"));
    EXPECT_FALSE(log.Has("开始上传"));
}

TEST_P(CloudSaveTest, TheDebugPanelsDeleteTakesTheAccountsArchivesOnce) {
    ASSERT_TRUE(Upload());
    ASSERT_EQ(List().size(), 1u);
    // The platform fails, at the account (local) or at the archive list (peer): logged, no toast,
    // the archive stays.
    if (GetParam())  // a GET is sent twice
        peer->router.SetFault({"status", 2, 500, "{\"code\":500,\"message\":\"busy\"}", 0, "/v1/archives"});
    else
        ASSERT_TRUE(Local().SetSwitch("cloud-error", "500 1"));
    LogLines log;
    auto failed = OnlineFeatures::DeleteCloudArchives();
    ASSERT_TRUE(Finish(failed));
    EXPECT_FALSE(failed.Result());
    EXPECT_TRUE(log.Has(GetParam() ? "TapTap 删除失败: 500" : "获取登录状态异常: "));
    EXPECT_NE(Toast(), OnlineFeatures::kDeleteDoneText);
    EXPECT_EQ(List().size(), 1u);
    // Two presses: one delete, one answer for both.
    auto first = OnlineFeatures::DeleteCloudArchives();
    auto second = OnlineFeatures::DeleteCloudArchives();
    ASSERT_TRUE(Finish(second));
    ASSERT_TRUE(first.IsDone());
    EXPECT_TRUE(first.Result());
    EXPECT_TRUE(second.Result());
    EXPECT_EQ(Toast(), OnlineFeatures::kDeleteDoneText);
    EXPECT_EQ(log.Count(OnlineFeatures::kDeleteDoneText), 1);
    EXPECT_TRUE(List().empty());
    EXPECT_FALSE(engine::prefs::HasKey("cloud_archive_uuid_" + user));
    // Without the store platform there is nothing to delete, and it says so.
    PlatformUtils::SetAndroidTapTap(false);
    LogLines quiet;
    auto none = OnlineFeatures::DeleteCloudArchives();
    ASSERT_TRUE(none.IsDone());
    EXPECT_FALSE(none.Result());
    EXPECT_EQ(Toast(), OnlineFeatures::kNoCloudText);
    EXPECT_TRUE(quiet.Has(OnlineFeatures::kNoCloudText));
}

INSTANTIATE_TEST_SUITE_P(LocalAndPeer, CloudSaveTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Peer" : "Local"; });
