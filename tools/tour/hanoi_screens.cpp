// The Tower of Hanoi: the main menu's button, the ring-count chooser and the puzzle.
#include "engine/core/Director.h"
#include "tests/hanoi/HanoiSession.h"
#include "tools/tour/Tour.h"

using namespace hanoi_test;

namespace {

void chooser(game::testing::GameSession& game, int rings) {
  game.install({{"ringsOfHanoi", rings}});
  game.launch();
  game.h.tap(game.mainMenu()->hanoiButton());
}

}  // namespace

TOUR_SCREEN(hanoi_menu_button_pressed) {
  game.launch();
  game.h.touchDown(centreOf(game.mainMenu()->hanoiButton()));
}

TOUR_SCREEN(hanoi_chooser_3) {
  chooser(game, 3);
}

TOUR_SCREEN(hanoi_chooser_8) {
  chooser(game, 8);
}

TOUR_SCREEN(hanoi_board_8) {
  openPuzzle(game, 8);
}

TOUR_SCREEN(hanoi_drag) {
  HanoiScene* s = openPuzzle(game, 8);
  play(game, solution(3, Tower::Left, Tower::Middle));  // rings 6..8 on the middle tower
  // Ring 5 on its way to the right-hand tower.
  const eng::Vec2 from = centreOf(s->ring(5));
  const eng::Vec2 to = centreOf(s->tower(Tower::Right));
  game.h.touchDown(from);
  game.h.touchMove(from + (to - from) * 0.6f + eng::Vec2(0, s->getContentSize().height / 6));
}

TOUR_SCREEN(hanoi_rules) {
  HanoiScene* s = openPuzzle(game, 5);
  s->describeCallback(nullptr);
}

TOUR_SCREEN(hanoi_finished) {
  openPuzzle(game, 4);
  play(game, solution(4));
}
