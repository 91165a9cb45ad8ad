#pragma once
// The story dialogues, played once at their moments: the first start, the first exploration,
// every return after a death (one of four variants), the first return from exploring and the
// first polluted item. A scene singleton; which dialogues have played is kept in the side store.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "core/model/config_enums.hpp"
#include "core/singleton_component.hpp"
#include "engine/render/texture.hpp"

class DialogueUI;
struct DialogueNode;

class DialogueManager : public SingletonComponent<DialogueManager> {
  public:
    static constexpr int kDeathVariants[4] = {100301, 100302, 100303, 100304};

    engine::Ref<DialogueUI> view;
    bool isPlaying = false;
    std::optional<DialogueTriggerType> pendingTrigger;

    // The start node of a trigger (a death draws one of its four variants).
    static int StartNode(DialogueTriggerType type);
    // Plays the trigger's dialogue when its rule allows; a trigger that meets a dialogue already
    // playing waits for it to end. False when nothing starts or waits.
    bool TryTrigger(DialogueTriggerType type);
    void Play(int startId);
    void OnClickNext();
    void Skip();
    void EndDialogue();
    int CurrentNodeId() const { return currentId_; }

    // Whether the scenes' moments start their dialogues. Scripted runs start with it off (a
    // script turns it on with `story on`), so play-test scripts are not held up by the story.
    static inline bool momentsOn = true;

    // The museum's arrival dialogues, in their order.
    static void MuseumArrival();
    // The speaker picture of a node's portrait name (none when unknown).
    static engine::SpritePtr Portrait(const std::string& name);

    // Holds the explorer still while a dialogue plays (set by the ruins wiring).
    static std::function<void(bool held)>& ExplorerInput();

  protected:
    void OnDestroy() override;

  private:
    void ShowNode(const DialogueNode& node);
    bool Allowed(DialogueTriggerType type) const;
    void HoldInput(bool held);
    int currentId_ = 0;
    std::deque<DialogueTriggerType> waiting_;
    std::optional<bool> explorerWasHeld_;
};
