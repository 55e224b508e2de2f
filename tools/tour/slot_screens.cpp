// The slot machine: idle, spinning, a win with its label, the paytable and the wallet panel.
#include "engine/core/Director.h"
#include "game/scenes/casino/Reels.h"
#include "game/scenes/casino/SlotMachineScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;
using Phase = slotMachineScene::Phase;

slotMachineScene* slotMachine(GameSession& game) {
  return game.layer<slotMachineScene>(game::SceneId::SlotMachine);
}

void stepUntil(GameSession& game, const std::function<bool()>& done, double seconds = 10) {
  for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) game.h.step();
}

// From the main menu through the casino chooser to the machine.
slotMachineScene* enterSlotMachine(GameSession& game) {
  game.install({{"money", 480}});
  game.launch();
  game.mainMenu()->enterCasino(nullptr);
  game.mainMenu()->enterSlotMachine(nullptr);
  game.finishTransition();
  return slotMachine(game);
}

// A spin time for reel 1 that, from the machine's first position, stops it on
// the best-paying symbol it can reach, so that a forced win pays that.
uint32_t bestSymbolDraw(const slotMachineScene* scene) {
  const slot::Reel& shown = scene->reels().reel(1);
  uint32_t best = 0;
  int bestPay = 0;
  for (uint32_t draw = 0; draw < 1000; ++draw) {
    slot::Reel reel(shown.cellHeight(), 2 * shown.payline());
    reel.timeLeft = 1000.0f + static_cast<float>(draw);
    const float frameMs = (1.0f / 60) * 1000;
    while (reel.timeLeft > 0) {
      reel.rearange();
      reel.timeLeft -= frameMs;
      reel.scroll(frameMs);
    }
    const int result = reel.stop();
    const int pay = slot::checkWinnings(result, result, result).amount;
    if (result >= 1 && result <= 11 && pay > bestPay) {
      best = draw;
      bestPay = pay;
    }
  }
  return best;
}

}  // namespace

TOUR_SCREEN(slot_idle) {
  enterSlotMachine(game);
}

TOUR_SCREEN(slot_spinning) {
  slotMachineScene* s = enterSlotMachine(game);
  s->spin(nullptr);
  game.h.advance(1.2);
}

TOUR_SCREEN(slot_win_label) {
  slotMachineScene* s = enterSlotMachine(game);
  game.h.random().push({7, bestSymbolDraw(s), 0, 0});  // a forced win
  s->spin(nullptr);
  stepUntil(game, [&] { return s->phase() == Phase::Result; });
  game.h.advance(1.0);  // the label near its largest
}

TOUR_SCREEN(slot_paytable) {
  enterSlotMachine(game)->showPaytable(nullptr);
}

TOUR_SCREEN(slot_wallet_panel) {
  enterSlotMachine(game)->describeWalletCallback(nullptr);
}
