#pragma once
// The ruins test panel of the debug build ("Prefabs/TestFillRuinsUI", from the HUD's test-fill
// button): a list of items that every newly opened container gets, San and HP changes, the gaze,
// the way home and a fresh run.
#include <string>

#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

class TestFillRuinsUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/TestFillRuinsUI";
    engine::Ref<engine::Button> fillBtn, clearBtn, closeBtn, addSanBtn, reduceHpBtn, reduceSanBtn,
        shrinkCoilBtn, backBtn, createMapBtn;
    engine::Ref<engine::InputField> inputText;
    engine::Ref<engine::Text> statusText;

    void Fill();
    void Clear();
    void RefreshStatus();
    void CreateMap();

    static engine::GameObject* Build(engine::GameObject* parent);
    static void RegisterPrefab();

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    void Close();
    bool bound_ = false;
};
