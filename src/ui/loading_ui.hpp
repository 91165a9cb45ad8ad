#pragma once
// The "loading" notice: a small panel with a text that closes by itself 2 s after the last Open.
#include <string>

#include "engine/runtime/object.hpp"
#include "engine/ui/graphic.hpp"

// A notice that closes itself a fixed time after the latest Open.
class TimedNotice : public engine::Component {
  public:
    explicit TimedNotice(float closeAfter) : closeAfter_(closeAfter) {}
    engine::Ref<engine::Text> text;

    void Open(const std::string& message);
    void CloseImmediately();
    float closeAfter() const { return closeAfter_; }

  protected:
    // Lays out the notice (a panel with a spinner mark and the text) on this object.
    void BuildLayout();

  private:
    engine::Routine CloseLater();
    float closeAfter_;
    engine::RoutineHandle closing_;
};

class LoadingUI : public TimedNotice {
  public:
    LoadingUI() : TimedNotice(2.0f) {}
    static LoadingUI* Create(engine::GameObject* parent);
};
