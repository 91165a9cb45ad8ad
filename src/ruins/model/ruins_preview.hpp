#pragma once
// Text pictures of generated ruins for designers and golden tests.
#include <optional>
#include <string>

#include "ruins/model/dungeon_generator.hpp"
#include "ruins/model/tile_variants.hpp"

// '#' wall, '.' floor, 'E' entrance, 'X' exit, ' ' void, '?' any other code; the top line is
// the highest y. One line per row, each ending in a newline.
std::string RuinsAscii(const DungeonGenerator& generator);

// One JSON object: width, height, grid (grid[y][x], y upward), rooms, entrance, exits,
// corridorMonsterPoints, protectedCells (sorted keys), then roadTiles and wallTiles when given.
// Each grid row sits on its own line so pictures stay readable in diffs.
std::string RuinsJson(const DungeonGenerator& generator,
                      const std::optional<TileVariants>& tiles = std::nullopt);
