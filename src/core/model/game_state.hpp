#pragma once
// Process-wide flags of an advert in progress: set from the request until the advert closes or
// fails. While IsInAd, task redraws and container opening do nothing; while IsPauseGame, the
// poison circle stops shrinking. Main thread only.
struct GameState {
    static inline bool IsInAd = false;
    static inline bool IsPauseGame = false;

    static void Reset() {
        IsInAd = false;
        IsPauseGame = false;
    }
};
