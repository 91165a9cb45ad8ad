#pragma once
// The sacrifice task panel of the hall: three level cards with the items each asks for, the
// submit, fill and redraw buttons, and the completed panel that replaces them once the day's
// task is done. It hears the advert's redraw reward for as long as the museum scene lives.
#include <array>
#include <string>
#include <vector>

#include "core/model/config_rows.hpp"
#include "core/singleton_component.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

class MuseumInfo;
class Inventory;

class TaskItemUI : public engine::Component {
  public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::Text> itemName;

    // "{0}/{1}": held in the warehouse and the backpack, asked.
    void Show(int code, int have, int quantity);
};

class TaskDetailsUI : public engine::Component {
  public:
    int index = 1;  // its task level
    engine::Ref<engine::Button> selectBtn;
    engine::Ref<engine::Image> frame;
    engine::Ref<engine::GameObject> selectMark;
    engine::Ref<engine::GameObject> sanBadge, sealBadge;
    engine::Ref<engine::Text> sanText, sealText;
    engine::Ref<engine::GameObject> itemsParent;
    std::vector<engine::Ref<TaskItemUI>> items;

    void Show(const TaskDetails* task, const std::vector<TaskConditionDetails>& conditions,
              const Inventory* backpack, const Inventory* warehouse);
    void SetSelected(bool selected);
};

class TaskUI : public SingletonComponent<TaskUI> {
  public:
    static constexpr const char* kName = "TaskUI";
    static constexpr const char* kCompleteText = "今日献祭已完成";

    engine::Ref<engine::GameObject> taskPanel, completePanel, body;
    std::array<engine::Ref<TaskDetailsUI>, 3> cards;
    engine::Ref<engine::Button> submitBtn, fillBtn, refreshBtn, foldBtn;

    void UpdateTask(MuseumInfo& museumInfo);
    void TodayTaskUpdateEvent();
    void RewardRefreshTask();
    void SelectEvent(int index);
    void SubmitTaskBtnEvent();
    void FillBtnEvent();
    void RefreshBtnEvent();
    // Folds the panel down to its tab, or opens it again. It starts folded so the hall shows.
    void ToggleFold();
    bool IsFolded() const { return folded_; }

    // Builds the panel under the museum canvas.
    static TaskUI* Build(engine::GameObject* canvas);
    // The panel in every museum scene, and the task marks of the inventory screens.
    static void Register();

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;
    void Start() override { Refresh(); }
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnUpdateTask(MuseumInfo& museumInfo) { UpdateTask(museumInfo); }
    void Refresh();
    bool folded_ = true;
};
