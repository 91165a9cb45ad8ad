#pragma once
// Screens and dialogues that hold the world's input off while they are shown: the hall camera
// asks HallCameraHeld(). Each holder takes and gives back its own hold, so two screens over one
// another never give the camera back early.
#include <set>

class InputLock {
  public:
    static void Hold(const void* owner, bool held) {
        if (held)
            Owners().insert(owner);
        else
            Owners().erase(owner);
    }
    static bool HallCameraHeld() { return !Owners().empty(); }
    static bool IsHeldBy(const void* owner) { return Owners().contains(owner); }
    static void Clear() { Owners().clear(); }

  private:
    static std::set<const void*>& Owners() {
        static std::set<const void*> owners;
        return owners;
    }
};
