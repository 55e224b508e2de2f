#pragma once
// A Tower of Hanoi session on the harness: from the main menu through the
// ring-count chooser into the puzzle with real taps, rings dragged with real
// touch events, and the test's own solver.
#include <utility>
#include <vector>

#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/scenes/hanoi/HanoiScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tests/game/GameSession.h"

namespace hanoi_test {

using game::hanoi::Tower;
using Move = std::pair<Tower, Tower>;

inline eng::Vec2 centreOf(const eng::Node* n) {
  const eng::Rect box = n->getWorldBoundingBox();
  return {box.midX(), box.midY()};
}

inline HanoiScene* puzzle(game::testing::GameSession& game) {
  return game.layer<HanoiScene>(game::SceneId::Hanoi);
}

// The chooser's play button, found by its picture.
inline eng::MenuItemImage* playButton(game::testing::GameSession& game) {
  for (eng::Node* n : game.h.findAll([](eng::Node* n) {
         auto* item = dynamic_cast<eng::MenuItemImage*>(n);
         return item && item->normalImage() && item->normalImage()->picture() == "play1.png";
       })) {
    return static_cast<eng::MenuItemImage*>(n);
  }
  return nullptr;
}

// An installed game with this ring count, opened on the puzzle by tapping the
// main menu's button and the chooser's play button.
inline HanoiScene* openPuzzle(game::testing::GameSession& game, int rings) {
  game.install({{"ringsOfHanoi", rings}});
  game.launch();
  if (!game.h.tap(game.mainMenu()->hanoiButton())) return nullptr;
  if (!game.h.tap(playButton(game))) return nullptr;
  game.finishTransition();
  return puzzle(game);
}

// Drags the top ring of `from` with one finger and lets it go over the middle
// of `to`. False, touching nothing, when the puzzle is no longer on screen or
// `from` holds no ring.
inline bool drag(game::testing::GameSession& game, Tower from, Tower to) {
  HanoiScene* s = puzzle(game);
  if (!s || s->board().top(from) == 0) return false;
  const eng::Vec2 start = centreOf(s->ring(s->board().top(from)));
  const eng::Vec2 end = centreOf(s->tower(to));
  game.h.touchDown(start);
  game.h.touchMove((start + end) * 0.5f);
  game.h.touchMove(end);
  game.h.touchUp(end);
  return true;
}

// Drags the moves one after the other; false at the first that cannot be made.
inline bool play(game::testing::GameSession& game, const std::vector<Move>& moves) {
  for (const Move& m : moves) {
    if (!drag(game, m.first, m.second)) return false;
  }
  return true;
}

// The fewest moves that carry n rings from one tower to another.
inline void solve(int n, Tower from, Tower to, Tower via, std::vector<Move>& out) {
  if (n == 0) return;
  solve(n - 1, from, via, to, out);
  out.emplace_back(from, to);
  solve(n - 1, via, to, from, out);
}

inline std::vector<Move> solution(int n, Tower from = Tower::Left, Tower to = Tower::Right) {
  std::vector<Move> moves;
  const Tower via = static_cast<Tower>(3 - static_cast<int>(from) - static_cast<int>(to));
  solve(n, from, to, via, moves);
  return moves;
}

// What the next start of the game will read from the settings file.
inline int32_t storedOnDisk(game::testing::GameSession& game, const char* key) {
  return game.h.saved().getInt(key, -1);
}

}  // namespace hanoi_test
