/*
 * Declares the components behind the archives screen. ArchivesUI owns the page switching and
 * drives the slide through a routine, while CollectedUI and CuratorUI each fill their own page
 * from config and save data. The public references are assigned from outside, by
 * ArchivesUI::Build, before the components start. Init on either page may be called early or
 * repeatedly, since a private flag lets the work happen once.
 */
#pragma once
// The archives: the collection catalogue with silhouettes of what is still missing, and the
// line of fallen curators, two pages that slide into each other. Opened through
// GlobalHintManager::OpenArchivesUI ("Prefabs/ArchivesUI"); the close button only hides it.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/model/config_rows.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

// Data for one quality tab. CollectedUI reads the quality on a click and uses the other references
// to draw the selected state.
class QualityButtonUI : public engine::Component {
  public:
    std::optional<ItemQuality> quality;  // empty: the "全部" tab
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> unSelectGO;
};

class CollectedUI : public engine::Component {
  public:
    static constexpr engine::Color selectClassifyLabColor{251, 193, 153};
    static constexpr engine::Color unSelectClassifyLabColor{148, 136, 114};

    engine::Ref<engine::GameObject> itemParent, classifyBtnParent;
    engine::Ref<engine::RectTransform> sliderImageRectTransform;
    engine::Ref<engine::Text> percentageValueText;
    engine::Ref<engine::Button> notCollectBtn;
    engine::Ref<engine::GameObject> notCollectBtnMark;

    // Points at config rows without owning them, so it depends on the config data staying loaded.
    std::vector<const ItemDetails*> allItems;
    // A copy taken from the museum data; call RefreshAfterCollect after the save changes to bring
    // it up to date.
    std::set<int> collectedIds;
    bool showingOnlyNotCollected = false;
    std::optional<ItemQuality> currentQualityFilter;
    std::vector<engine::Ref<QualityButtonUI>> qualityButtonUIs;

    void Init();
    void RefreshAfterCollect();
    void OnQualityButtonClicked(QualityButtonUI* clickedUI);
    void OnNotCollectedBtnClicked();
    // Redraws with the given quality but does not remember it; currentQualityFilter is what later
    // refreshes use.
    void ShowItemsByFilter(std::optional<ItemQuality> qualityFilter);
    void UpdateProgressBar();
    // The entries now shown, in order.
    std::vector<engine::GameObject*> Entries() const;

  protected:
    void Start() override { Init(); }
    void OnEnable() override;

  private:
    void ReadCollected();
    void CreateQualityButtons();
    QualityButtonUI* CreateQualityButton(const std::string& displayName, std::optional<ItemQuality> quality);
    void UpdateQualityButtonVisual(QualityButtonUI* selectedUI);
    void CreateItemUI(const ItemDetails& item);
    bool initialised_ = false;
};

class CuratorUI : public engine::Component {
  public:
    engine::Ref<engine::GameObject> listParent, emptyHint;

    // Built once per screen object: one entry per fallen curator, in order of death.
    void Init();

  protected:
    void Start() override { Init(); }

  private:
    bool built_ = false;
};

class ArchivesUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/ArchivesUI";
    static constexpr const char* kMissingRefsError = "ArchivesUI 缺少必要引用，请在 Inspector 中赋值";

    engine::Ref<engine::RectTransform> collectedPage;
    engine::Ref<engine::RectTransform> curatorPage;
    engine::Ref<engine::Button> CollectBtn, CuratorBtn, closeBtn;
    // Slide length in seconds; SlidePanel divides by it, so it must stay above zero.
    float animTime = 0.3f;
    // Extra distance, in canvas units, that pushes the leaving page ahead in mid-slide and fades
    // to nothing by the end.
    float overshoot = 20;
    // The page being shown or slid in; empty until Start picks the first one.
    engine::Ref<engine::RectTransform> currentPanel;

    void SwitchToCollected();
    void SwitchToCurator();
    static void SetButtonActive(engine::Button* btn, bool isActive);
    bool IsSliding() const { return sliding_; }

    static engine::GameObject* Build(engine::GameObject* parent);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine SlidePanel(engine::Ref<engine::RectTransform> from, engine::Ref<engine::RectTransform> to,
                               bool toLeft);
    void StartSlide(engine::RectTransform* from, engine::RectTransform* to, bool toLeft);
    engine::RoutineHandle animRoutine_;
    // Resting position of both pages, captured once in Start.
    engine::Vec2 home_{0, 0};
    bool sliding_ = false;
    bool wired_ = false;
};
