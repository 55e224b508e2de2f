#pragma once
// The row of a scene in a table of per-scene rows (each row has a `scene`).
#include <cstddef>

#include "game/app/Scenes.h"

namespace game {

// The scene's row, or null when the table has none for it.
template <typename Row, std::size_t N>
const Row* findRow(const Row (&rows)[N], SceneId scene) {
  for (const Row& row : rows) {
    if (row.scene == scene) return &row;
  }
  return nullptr;
}

// The scene's row; a scene without one gets the table's first row.
template <typename Row, std::size_t N>
const Row& rowOrFirst(const Row (&rows)[N], SceneId scene) {
  const Row* row = findRow(rows, scene);
  return row ? *row : rows[0];
}

}  // namespace game
