#pragma once
// The no-ads countdown. NoAdHintUI is the label (…/NoAdText): once a second it shows the time
// left as "HH:MM:SS" (hours may run past 99) and, at the end, "免广告特权已结束" and raises
// OnPrivilegeChanged. NoAdNotice sits on the badge behind it (…/NoAdBadge), shows both while
// the privilege runs and re-tests on OnPrivilegeChanged.
#include <cstdint>
#include <string>

#include "engine/runtime/object.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/ui/graphic.hpp"

class NoAdHintUI : public engine::Component {
  public:
    static constexpr const char* kEndedText = "免广告特权已结束";
    // "{0:D2}:{1:D2}:{2:D2}" of hours, minutes and seconds.
    static std::string CountdownText(std::int64_t remainSeconds);

    // Stops a running countdown and counts down to `remainTimestamp` (Unix seconds, UTC).
    void Init(std::int64_t remainTimestamp);

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    engine::Routine Countdown();
    engine::RoutineHandle routine_;
    std::int64_t expireTime_ = 0;
};

class NoAdNotice : public engine::Component {
  public:
    // Seconds the ended text stays before the notice hides.
    static constexpr float kEndedShowSeconds = 3.0f;

    // Where the badge hangs: a corner of its parent ({0, 1} top-left, {1, 1} top-right) and the
    // offset from that corner to the badge's own same corner, in reference units.
    struct Placement {
        engine::Vec2 corner;
        engine::Vec2 offset;
    };
    // The museum's: left of the map's name plate, under the hall's top strip, clear of the side
    // buttons. The ruins': under the map and settings buttons, clear of the log.
    static constexpr Placement kMuseumPlacement{{0, 1}, {20, -232}};
    static constexpr Placement kRuinsPlacement{{1, 1}, {-36, -430}};
    static constexpr engine::Vec2 kBadgeSize{290, 112};

    // Adds "NoAdBadge" and "NoAdText" to parent: the advert icon and "免广告" over the countdown.
    static NoAdNotice* Create(engine::GameObject* parent, Placement at);
    // Finds the object at `parentPath` (e.g. "MuseumScene/Canvas/MuseumUI") once the scene has
    // been built, creating it under its own parent when no screen made it, and adds the notice.
    static void MountLater(engine::GameObject* anchor, std::string parentPath, Placement at);

    engine::Ref<engine::GameObject> label;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Refresh();
    void SetShown(bool shown);
    engine::Routine HideLater();
    engine::RoutineHandle hide_;
};
