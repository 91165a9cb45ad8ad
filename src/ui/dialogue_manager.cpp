/*
 * Runs one dialogue at a time as a chain of configured nodes, and queues story triggers that
 * arrive meanwhile. TryTrigger checks the saved state and calls Play, which holds the input and
 * shows the first node; clicks walk along nextId until EndDialogue hides the view, releases the
 * input, updates the saved mark and starts the next waiting trigger. The methods share isPlaying:
 * it decides between playing and queueing, and turns late clicks into no-ops.
 */
#include "ui/dialogue_manager.hpp"

#include <algorithm>

#include "core/model/config_manager.hpp"
#include "core/model/dialogue_save.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "ui/art_kit.hpp"
#include "ui/dialogue_ui.hpp"
#include "ui/input_lock.hpp"

namespace {
// The constant exists for its initializer, which registers the hook at program start; the hook
// resets state that outlives any one manager.
[[maybe_unused]] const bool kReset = engine::AddResetHook(engine::ResetStage::Game, [] {
    InputLock::Clear();
    DialogueManager::momentsOn = true;
    DialogueManager::ExplorerInput() = nullptr;
});
}  // namespace

int DialogueManager::StartNode(DialogueTriggerType type) {
    switch (type) {
        case DialogueTriggerType::FirstEnterGame:
            return 100101;
        case DialogueTriggerType::FirstEnterExplore:
            return 100201;
        case DialogueTriggerType::ReturnAfterDeath:
            return kDeathVariants[SharedRandom::Range(0, 4)];
        case DialogueTriggerType::FirstHasBeenExplored:
            return 100401;
        case DialogueTriggerType::ItemFirstPollute:
            return 100501;
    }
    return 0;
}

bool DialogueManager::Allowed(DialogueTriggerType type) const {
    // This type can repeat: NeedPlayed must ask for it, and EndDialogue deletes its mark. The
    // others play once.
    if (type == DialogueTriggerType::ReturnAfterDeath) return DialogueSave::NeedPlayed(type);
    return !DialogueSave::IsPlayed(type);
}

bool DialogueManager::TryTrigger(DialogueTriggerType type) {
    if (isPlaying) {
        // It plays after the one on screen, if its rule still allows it then.
        if (pendingTrigger != type && std::find(waiting_.begin(), waiting_.end(), type) == waiting_.end())
            waiting_.push_back(type);
        // A duplicate of the current or a waiting trigger also returns true, though nothing is
        // added.
        return true;
    }
    if (!Allowed(type)) return false;
    pendingTrigger = type;
    Play(StartNode(type));
    if (!isPlaying) {
        // No start node: nothing shown and nothing marked.
        pendingTrigger.reset();
        return false;
    }
    return true;
}

void DialogueManager::Play(int startId) {
    const DialogueNode* node = ConfigManager::Instance().dialogueConfig.Get(startId);
    currentId_ = node ? node->id : 0;
    // TryTrigger reads this after the call to learn whether the node was found.
    isPlaying = node != nullptr;
    if (!node) {
        engine::Log::WarningF("[对话] 找不到对话节点 {0}", startId);
        return;
    }
    HoldInput(true);
    ShowNode(*node);
}

void DialogueManager::ShowNode(const DialogueNode& node) {
    currentId_ = node.id;
    DialogueUI* ui = view.get();
    if (!ui) return;
    // The view is handed callbacks that go through this reference, so they do nothing once the
    // manager is destroyed.
    engine::Ref<DialogueManager> self(this);
    ui->Show(
        node.text, node.actorName, node.actorType != DialogueActorType::Player, Portrait(node.portrait),
        [self] {
            if (self) self->OnClickNext();
        },
        [self] {
            if (self) self->Skip();
        });
}

void DialogueManager::OnClickNext() {
    if (!isPlaying) return;
    if (DialogueUI* ui = view.get(); ui && ui->IsTyping()) {
        // The first click finishes the line being typed; the next one advances.
        ui->CompleteLine();
        return;
    }
    const DialogueNode* node = ConfigManager::Instance().dialogueConfig.Get(currentId_);
    if (!node || node->nextId == 0) {
        EndDialogue();
        return;
    }
    const DialogueNode* next = ConfigManager::Instance().dialogueConfig.Get(node->nextId);
    if (!next) {
        // A broken chain ends the dialogue as if it had ended there.
        engine::Log::WarningF("[对话] 找不到下一句 {0}，对话结束", node->nextId);
        EndDialogue();
        return;
    }
    ShowNode(*next);
}

void DialogueManager::Skip() {
    if (!isPlaying) return;
    EndDialogue();
}

void DialogueManager::EndDialogue() {
    // Must be false before the loop below, which runs only while nothing plays.
    isPlaying = false;
    currentId_ = 0;
    if (DialogueUI* ui = view.get()) ui->Hide();
    HoldInput(false);
    if (pendingTrigger) {
        if (*pendingTrigger == DialogueTriggerType::ReturnAfterDeath)
            DialogueSave::DeletePlayed(*pendingTrigger);
        else
            DialogueSave::MarkPlayed(*pendingTrigger);
        // Reset before the loop, as TryTrigger sets it anew for the next dialogue.
        pendingTrigger.reset();
    }
    // Refused triggers are discarded; the loop stops at the first that plays, and the rest wait
    // for its end.
    while (!waiting_.empty() && !isPlaying) {
        const DialogueTriggerType next = waiting_.front();
        waiting_.pop_front();
        TryTrigger(next);
    }
}

void DialogueManager::OnDestroy() {
    // Cut short by leaving the scene: nothing is marked, so it plays again next time.
    if (isPlaying) HoldInput(false);
    isPlaying = false;
}

std::function<void(bool)>& DialogueManager::ExplorerInput() {
    static std::function<void(bool)> hook;
    return hook;
}

void DialogueManager::HoldInput(bool held) {
    InputLock::Hold(this, held);
    if (ExplorerInput()) ExplorerInput()(held);
}

engine::SpritePtr DialogueManager::Portrait(const std::string& name) {
    engine::FigureRecipePtr figure;
    if (name == "Portrait_Curator")
        figure = art::CuratorFigure();
    else if (name == "Portrait_Agnes")
        figure = art::Figure("tourist_2");
    // Names other than the two above give no portrait.
    if (!figure) return nullptr;
    return engine::Sprite::Whole(art::FigureStill(figure, "idle", 0, 460, name == "Portrait_Curator"), 1.0f,
                                 name);
}

void DialogueManager::MuseumArrival() {
    DialogueManager* m = Instance();
    if (!m) return;
    // The order of calls sets the queue: if the first-entry dialogue starts, the later triggers
    // wait and follow in this order.
    m->TryTrigger(DialogueTriggerType::FirstEnterGame);
    m->TryTrigger(DialogueTriggerType::ReturnAfterDeath);
    if (GameData::needPollutionStory) {
        // Cleared before the attempt, so the request is spent even if the trigger is refused.
        GameData::needPollutionStory = false;
        m->TryTrigger(DialogueTriggerType::ItemFirstPollute);
    }
    if (GameData::exploredBackMuseum) {
        GameData::exploredBackMuseum = false;
        m->TryTrigger(DialogueTriggerType::FirstHasBeenExplored);
    }
}
