#pragma once
// The world map of the museum scene: one area per map of the map table (area i is map i), each
// with the point the camera looks at and the point the curator's avatar walks to. A locked area
// shows the curator level that opens it; tapping an open area selects its map.
#include <string>
#include <vector>

#include "core/singleton_component.hpp"
#include "engine/base/types.hpp"
#include "ui/clickable.hpp"

namespace engine {
class Text;
class SpriteRenderer;
}  // namespace engine
class PlayerInfo;
struct MapDetails;

class MapAreaUI : public engine::Component {
  public:
    engine::Ref<engine::Text> nameText, lockText;
    engine::Ref<engine::GameObject> lockMarker, nameBg, lockNameBg, selectedMark;

    // lockLevel -1: open; otherwise the level that opens it.
    void Show(const MapDetails& map, int lockLevel);
    void SetSelected(bool selected);
};

class MapArea : public engine::Component, public IClickable {
  public:
    int mapId = -1;
    engine::Vector3 focusPoint, playerPoint;
    int playerFacing = 1;  // the avatar's facing at playerPoint
    engine::Ref<MapAreaUI> ui;
    engine::Ref<engine::SpriteRenderer> site;  // the emblem, dimmed while locked

    void OnClick() override;
};

class MapManager : public SingletonComponent<MapManager> {
  public:
    std::vector<engine::Ref<MapArea>> mapAreas;
    std::vector<engine::Ref<MapAreaUI>> mapAreaUIs;

    // -1 when the map is open to the curator, else the curator level that opens it.
    int MapAreaIsLock(int mapId) const;
    engine::Vector3 GetMapAreaFocusPointByMapId(int mapId) const;
    engine::Vector3 GetMapAreaPlayerPointByMapId(int mapId) const;
    MapArea* FindArea(int mapId) const;
    // The curator's selected map when it is a known, open map on this world map; otherwise the
    // first open one, which becomes the selection (-1 when none is open).
    int ResolveSelectedMap(PlayerInfo& player) const;
    // Selects an open map: the curator's choice, the museum screen's map name, the avatar's walk.
    bool Select(int mapId, bool walk);
    // Rewrites every area's label from the table and the curator's level.
    void Refresh();

    // "{title}解锁" for the curator level that opens a map.
    static std::string LockText(int level);

  protected:
    void Start() override;
};

namespace engine {
class Scene;
}

namespace world_map {
// World units per pixel of the map picture, and where the picture lies.
inline constexpr float kPixelsPerUnit = 80;
inline constexpr float kLeft = -9, kTop = -0.5f, kWidth = 12, kHeight = 21;
// "WorldMap" with one "MapArea_<code>" per map of the table, their labels under
// canvas/"WorldMapUI", and the MapManager; the map starts hidden.
engine::GameObject* Build(engine::Scene& scene, engine::GameObject* canvas);
}  // namespace world_map
