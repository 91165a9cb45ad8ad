#pragma once
// The curator in the museum: ends the day by resting or lying flat. One press ends one day: a
// second call before the museum has reloaded is refused.
#include "core/player/player_info.hpp"
#include "core/singleton_component.hpp"

class LobbyPlayer : public SingletonComponent<LobbyPlayer> {
  public:
    static constexpr const char* kRestText = "确认休整？";
    static constexpr const char* kLayFlatText = "今日献祭任务未完成，躺平将会-30封印值，邪神复苏近在眼前！";

    // The confirmation for today's way of ending the day; "确定" runs DoRest.
    void AskRest();
    // False when refused (a day end already under way, or no save).
    bool DoRest(SettleType settleType, int cost);
    bool DayEnding() const { return dayEnding_; }

  private:
    bool dayEnding_ = false;
};
