#pragma once
// The "uploading" notice: like the loading notice, closing 5 s after the last Open.
#include "ui/loading_ui.hpp"

class UploadingUI : public TimedNotice {
  public:
    UploadingUI() : TimedNotice(5.0f) {}
    static UploadingUI* Create(engine::GameObject* parent);
};
