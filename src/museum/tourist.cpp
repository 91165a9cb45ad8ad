/*
 * Spawns museum visitors and walks them through the hall. TouristManager turns the grid rows into
 * spawn points, finish points and a lookup of marks, then its spawn loop releases tourists up to a
 * limit. Each Tourist runs one routine: walk to the entrance, wander over the reachable cells with
 * stops at exhibits, and leave by a spawn point. ResetForPool ends the visit and reports to
 * OnTouristExit, which recycles the object and frees its place in the count. The grid has to be
 * loaded before the first spawn, since the routes are searched in the manager's dict.
 */
#include "museum/tourist.hpp"

#include <cmath>

#include "core/model/shared_random.hpp"
#include "engine/runtime/time.hpp"
#include "museum/museum_art.hpp"
#include "ui/pool_manager.hpp"

using engine::Vec2;

namespace {

// A uniformly chosen element of an ordered set: the same draw always picks the same cell.
GridCell3 PickFrom(const std::set<GridCell3>& cells) {
    // The set must not be empty, or the iterator has no element to return; the caller tests for
    // that first.
    auto it = cells.begin();
    std::advance(it, SharedRandom::Range(0, static_cast<int>(cells.size())));
    return *it;
}

// A lower tourist gets a higher order: y = 1.5 gives -150 and y = -2 gives 200. The factor of 100
// keeps differences of a hundredth apart after rounding.
int SortOrderFor(float worldY) { return static_cast<int>(std::lround(-worldY * 100)); }

}  // namespace

// ---- manager ----

void TouristManager::Start() {
    // Points and dict come first, because a spawned tourist floods the dict at once in InitAsNPC.
    LoadGridData();
    dict = BuildGridDict(gridProperties);
    if (autoStart) StartRoutine(SpawnLoop());
}

void TouristManager::LoadGridData() {
    // Cleared first, so that loading again does not double the spawn points.
    SpawnPoints.clear();
    HallFinishPoints.clear();
    for (const auto& row : gridProperties.gridPropertyList) {
        if (!row.gridBoolValue) continue;
        const GridCell3 c{row.gridCoordinate.x, row.gridCoordinate.y, 0};
        if (row.gridBoolProperty == GridBoolProperty::isGenericPoint) SpawnPoints.push_back(c);
        if (row.gridBoolProperty == GridBoolProperty::isHallFinishPtah) HallFinishPoints.insert(c);
    }
}

// The leading :: reaches the free function; without it the method would call itself.
GridMarks TouristManager::BuildGridDict(const SO_GridProperties& grid) { return ::BuildGridDict(grid); }

engine::Routine TouristManager::SpawnLoop() {
    while (true) {
        // At the limit no gap is drawn, and the loop looks again every 1.2 seconds. SpawnOne tests
        // the limit once more, because the count can change during the wait.
        if (currentTouristCount < maxTouristsOnScreen) {
            const float gap = TouristSpawnGap(SharedRandom::NextDouble(), SharedRandom::NextDouble());
            gaps_.push_back(gap);
            co_await engine::WaitForSeconds{gap};
            SpawnOne();
        } else {
            co_await engine::WaitForSeconds{1.2f};
        }
    }
}

Tourist* TouristManager::SpawnOne() {
    if (SpawnPoints.empty() || TouristForCopy.empty() || currentTouristCount >= maxTouristsOnScreen)
        return nullptr;
    const auto& prefab = TouristForCopy[SharedRandom::Range(0, static_cast<int>(TouristForCopy.size()))];
    engine::GameObject* o = nullptr;
    if (PoolManager* pool = PoolManager::Instance())
        o = pool->Spawn(prefab);
    else if (prefab && prefab->instantiate)
        o = prefab->instantiate(nullptr);
    if (!o) return nullptr;
    if (TouristParent) o->SetParent(TouristParent.get(), false);
    auto* t = o->GetComponent<Tourist>();
    if (!t) return nullptr;
    // Counted before it starts: a tourist with nowhere to go leaves within InitAsNPC.
    ++currentTouristCount;
    t->InitAsNPC(this, SpawnPoints[SharedRandom::Range(0, static_cast<int>(SpawnPoints.size()))]);
    return t;
}

// Returns the step towards the exhibit, not its cell. The first match in the order of Dirs wins,
// and exhibitDir stays untouched when there is none.
bool TouristManager::TryFindAdjacentExhibit(GridCell3 center, GridCell3& exhibitDir) const {
    for (const auto& d : PathFinder::Dirs) {
        auto it = dict.find({center.x + d.x, center.y + d.y, 0});
        if (it != dict.end() && it->second.contains(GridBoolProperty::isExhibits)) {
            exhibitDir = d;
            return true;
        }
    }
    return false;
}

void TouristManager::OnTouristExit(Tourist* tourist) {
    if (tourist) {
        if (PoolManager* pool = PoolManager::Instance())
            pool->Recycle(tourist->gameObject());
        else
            engine::Destroy(tourist->gameObject());
    }
    // The place is freed even for a null tourist, and the floor of zero keeps a surplus call from
    // raising the effective limit.
    currentTouristCount = std::max(0, currentTouristCount - 1);
}

// ---- tourist ----

void Tourist::InitAsNPC(TouristManager* owner, GridCell3 startPos) {
    manager = owner;
    birthPoint = startPos;
    currentGridPos = startPos;
    const WorldPoint w = PathFinder::GridToWorld(startPos);
    gameObject()->SetPosition({w.x, w.y, 0});
    // Flooded from the entrance, so the wandering aims at cells that connect to it.
    reachableHallPoints = PathFinder::FloodFill(owner->hallEntrancePoint, HallWalkable, owner->dict);
    unvisitedHallPoints = reachableHallPoints;
    // A reused tourist may still have a routine; two at once would both move it.
    if (behaviour_.IsRunning()) StopRoutine(behaviour_);
    behaviour_ = StartRoutine(NPCBehaviorRoutine());
}

engine::Routine Tourist::NPCBehaviorRoutine() {
    TouristManager* m = manager.get();
    if (!m) co_return;
    phase = "approaching";
    if (auto path = PathFinder::FindPath(birthPoint, m->hallEntrancePoint,
                                         {GridBoolProperty::isGenericPoint, GridBoolProperty::isOutsidePath},
                                         m->dict))
        co_await MoveAlongPath(*path);
    phase = "visiting";
    while (!unvisitedHallPoints.empty()) {
        const auto p = gameObject()->position();
        // Read back from the real position, since a walk can end early when walking is disabled.
        currentGridPos = PathFinder::WorldToGrid({p.x, p.y});
        if (m->HallFinishPoints.contains(currentGridPos)) break;
        unvisitedHallPoints.erase(currentGridPos);
        GridCell3 dir;
        if (m->TryFindAdjacentExhibit(currentGridPos, dir)) co_await VisitExhibitRoutine(dir);
        std::vector<GridCell3> next;
        for (const auto& d : PathFinder::Dirs) {
            const GridCell3 n{currentGridPos.x + d.x, currentGridPos.y + d.y, 0};
            if (unvisitedHallPoints.contains(n)) next.push_back(n);
        }
        std::vector<GridCell3> path;
        // With an unvisited neighbour there is a 70% chance of a single step to it; otherwise a
        // random unvisited cell is the target, however far.
        if (!next.empty() && SharedRandom::NextDouble() < 0.7) {
            path = {currentGridPos, next[SharedRandom::Range(0, static_cast<int>(next.size()))]};
        } else {
            if (unvisitedHallPoints.empty()) break;
            const GridCell3 target = PickFrom(unvisitedHallPoints);
            auto found = PathFinder::FindPath(currentGridPos, target, HallWalkable, m->dict);
            if (!found) {
                // Dropping the unreachable target shrinks the set, so repeated failures end the
                // loop instead of trying forever.
                unvisitedHallPoints.erase(target);
                continue;
            }
            path = std::move(*found);
        }
        const auto before = gameObject()->position();
        co_await MoveAlongPath(std::move(path));
        const auto after = gameObject()->position();
        // A pass that moved nothing (walking disabled, a one-cell path) yields the frame.
        if (before.x == after.x && before.y == after.y) co_await engine::NextFrame{};
    }
    co_await ReturnToExitRoutine();
}

// The path is taken by value because the routine outlives the call and needs its own copy. Walking
// starts at index 1, as index 0 is the cell the tourist stands on.
engine::Routine Tourist::MoveAlongPath(std::vector<GridCell3> path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        const WorldPoint t = PathFinder::GridToWorld(path[i]);
        while (true) {
            const auto p = gameObject()->position();
            const Vec2 d{t.x - p.x, t.y - p.y};
            const float sq = d.x * d.x + d.y * d.y;
            if (sq <= arriveSqr) break;
            if (walkDisabled_) co_return;
            const float len = std::sqrt(sq);
            const float step = movementSpeed * engine::Time::deltaTime();
            // At speed 2 and a frame of 0.02 s the step is 0.04: from 0.03 away it lands on the
            // target, from 0.5 away it goes through Move.
            if (step >= len) {
                // The last bit: land on the target instead of passing it.
                gameObject()->SetPosition({t.x, t.y, p.z});
                UpdateFaceDirection({d.x, d.y});
                PlayAnimation("move", true);
            } else {
                Move({d.x / len, d.y / len});
            }
            co_await engine::NextFrame{};
        }
    }
    Move({0, 0});
}

engine::Routine Tourist::VisitExhibitRoutine(GridCell3 dir) {
    // Turns a grid step into a screen direction: (1, 0) becomes (1, 1) and faces right, (0, 1)
    // becomes (-1, 1) and faces left.
    UpdateFaceDirection({static_cast<float>(dir.x - dir.y), static_cast<float>(dir.x + dir.y)});
    PlayAnimation("idle", true);
    co_await engine::WaitForSeconds{SharedRandom::Range(1.0f, 3.0f)};
}

engine::Routine Tourist::ReturnToExitRoutine() {
    phase = "leaving";
    TouristManager* m = manager.get();
    if (m && !m->SpawnPoints.empty()) {
        const GridCell3 exit =
            m->SpawnPoints[SharedRandom::Range(0, static_cast<int>(m->SpawnPoints.size()))];
        auto path = PathFinder::FindPath(
            currentGridPos, exit,
            {GridBoolProperty::isHallPath, GridBoolProperty::isOutsidePath, GridBoolProperty::isGenericPoint},
            m->dict);
        if (path && !path->empty()) co_await MoveAlongPath(*path);
    }
    // Reached without a path too, so a tourist that cannot walk out still gives its place back.
    ResetForPool();
}

void Tourist::Move(Vec2 v) {
    if (v.x * v.x + v.y * v.y <= 0.001f) {
        PlayAnimation("idle", true);
        return;
    }
    const auto p = gameObject()->position();
    const float dt = engine::Time::deltaTime();
    gameObject()->SetPosition({p.x + v.x * movementSpeed * dt, p.y + v.y * movementSpeed * dt, p.z});
    PlayAnimation("move", true);
    UpdateFaceDirection(v);
}

// Sideways movement decides first. Straight down counts as left and straight up as right, and a
// zero input keeps the last facing.
void Tourist::UpdateFaceDirection(Vec2 input) {
    if (input.x < 0)
        direction_ = Direction::left;
    else if (input.x > 0)
        direction_ = Direction::right;
    else if (input.y < 0)
        direction_ = Direction::left;
    else if (input.y > 0)
        direction_ = Direction::right;
}

void Tourist::PlayAnimation(const std::string& name, bool) {
    // Asking for the running clip changes nothing; otherwise the per-frame calls from Move would
    // restart it at its first frame.
    if (!skel || currentAnim == name) return;
    currentAnim = name;
    animSpeed = name == "move" ? 1.4f : 1.0f;
    animTime_ = 0;
}

void Tourist::LateUpdate() {
    const auto p = gameObject()->position();
    if (!skel) return;
    skel->sortingOrder = SortOrderFor(p.y);
    // Every clip loops; the kit's figures face left until mirrored.
    const auto& clip = museum_art::TouristFrames(variant, currentAnim.empty() ? "idle" : currentAnim,
                                                 direction_ == Direction::right);
    if (clip.frames.empty()) return;
    animTime_ = std::fmod(animTime_ + engine::Time::deltaTime() * animSpeed, clip.length);
    const auto n = clip.frames.size();
    // With 4 frames over 0.8 s, a time of 0.5 gives 2.5 and so frame 2. The min guards against
    // rounding up to n.
    skel->sprite = clip.frames[std::min(n - 1, static_cast<std::size_t>(animTime_ / clip.length * n))];
}

void Tourist::ResetForPool() {
    StopAllRoutines();
    behaviour_ = {};
    walkDisabled_ = false;
    gameObject()->SetPosition({0, 0, 0});
    gameObject()->SetLocalScale({1, 1, 1});
    animTime_ = 0;
    currentAnim.clear();
    phase.clear();
    TouristManager* m = manager.get();
    // Cleared before the report, so a second reset finds no manager and cannot lower the count
    // twice. The report comes last because it hands the object to the pool or destroys it.
    manager.reset();
    if (m) m->OnTouristExit(this);
}
