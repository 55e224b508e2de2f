#pragma once
// The blackjack table on the headless harness, reached as a player reaches it:
// the main menu, "enter casino", the blackjack chip of the chooser; decks
// arranged as Deal.h arranges them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tests/casino/Deal.h"
#include "tests/game/GameSession.h"

namespace casino_test {

class Table {
 public:
  explicit Table(eng::Harness::Options options = {}) : game(options) {}

  game::testing::GameSession game;
  eng::Harness& h = game.h;

  // An installed game with these values, launched on the main menu.
  void launch(const std::map<std::string, int32_t>& ints = {},
              const std::map<std::string, bool>& bools = {}) {
    game.install(ints, bools);
    game.launch();
  }
  bool arrangeFirstDeal(const std::function<bool(const Dealt&)>& wanted) {
    return casino_test::arrangeFirstDeal(wanted);
  }
  // From the main menu through the chooser to the table.
  bool enter() {
    if (!h.tapText("enter casino")) return false;
    eng::Node* chooser = game.menuDialog();
    if (!chooser) return false;
    eng::Node* chip = nullptr;
    for (eng::Node* n : h.findAll([](eng::Node* n) {
           auto* item = dynamic_cast<eng::MenuItemSprite*>(n);
           return item && item->normalImage() && item->normalImage()->picture() == "black_jack.png";
         }))
      chip = n;
    if (!chip || !h.tap(chip)) return false;
    game.finishTransition();
    return table() != nullptr;
  }
  blackJackScene* table() const { return game.layer<blackJackScene>(game::SceneId::BlackJack); }

  // "money" as the settings file on disk holds it once the writer is done.
  int32_t moneyOnDisk() { return h.saved().getInt(game::settingKeys::kMoney, -1); }

  // Steps frames until `done` holds; false after `seconds`.
  bool stepUntil(const std::function<bool()>& done, double seconds = 20) {
    for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      h.step();
    }
    return false;
  }
  bool until(Phase phase, double seconds = 20) {
    return stepUntil([&] { return table() && table()->phase() == phase; }, seconds);
  }
  bool tapBet(int stake) { return h.tap(table()->betButton(stake)); }
  bool betsShown() const {
    blackJackScene* t = table();
    return h.isShown(t->betButton(1)) && h.isShown(t->betButton(5)) && h.isShown(t->betButton(10));
  }
  bool playButtonsShown() const {
    return h.isShown(table()->hitButton()) || h.isShown(table()->standButton());
  }
};

}  // namespace casino_test
