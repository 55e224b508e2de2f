#pragma once
// The blackjack table on the headless harness, reached as a player reaches it:
// the main menu, "enter casino", the blackjack chip of the chooser. Decks are
// arranged through the game's own shuffle: the shared Mersenne Twister is
// seeded so that the next shuffle deals the cards a test asks for.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/scenes/casino/BlackJack.h"
#include "game/scenes/casino/BlackJackScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tests/game/GameSession.h"

namespace casino_test {

using Phase = blackJackScene::Phase;
// The points of the cards in the order they leave the deck: the player's
// first, the dealer's first, the player's second, the hole card, then every
// card taken after the deal, player's and dealer's alike.
using Dealt = std::vector<int>;

inline int pointsOf(int code) {
  if (code == blackjack::kLowAce) return 1;
  return code > 10 ? 10 : code;
}

// Seeds the shared generator so that shuffling `gathered` (rank codes in the
// order the shuffle gathers them) deals cards that satisfy `wanted`.
inline bool arrangeShuffle(const std::vector<int>& gathered,
                           const std::function<bool(const Dealt&)>& wanted) {
  std::mt19937& twister = eng::sharedMersenneTwister();
  for (uint32_t seed = 1; seed < 2000000; ++seed) {
    twister.seed(seed);
    const std::vector<int> order = blackjack::drawOrder(gathered);
    Dealt dealt;
    for (auto it = order.rbegin(); it != order.rend(); ++it) dealt.push_back(pointsOf(*it));
    if (wanted(dealt)) {
      twister.seed(seed);
      return true;
    }
  }
  return false;
}

// The first cards to leave the deck, by points (ace 1, court cards 10).
inline std::function<bool(const Dealt&)> startsWith(std::vector<int> points) {
  return [points](const Dealt& dealt) {
    for (size_t i = 0; i < points.size(); ++i)
      if (dealt[i] != points[i]) return false;
    return true;
  };
}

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
  // The first shuffle at the table (the fresh deck) deals `wanted`.
  bool arrangeFirstDeal(const std::function<bool(const Dealt&)>& wanted) {
    std::vector<int> codes;
    for (const auto& face : blackjack::deckOrder()) codes.push_back(face.code);
    return arrangeShuffle(codes, wanted);
  }
  // The shuffle at the end of the game now on the table deals `wanted`.
  bool arrangeNextDeal(const std::function<bool(const Dealt&)>& wanted) {
    std::vector<int> codes;
    for (const auto* list : {&table()->dealerHand(), &table()->playerHand(), &table()->deck()})
      for (const auto& card : *list) codes.push_back(card->getTag());
    for (int& code : codes)
      if (code == blackjack::kLowAce) code = blackjack::kAce;
    return arrangeShuffle(codes, wanted);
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

  // "money" as the settings file on disk holds it (a new store read from the file).
  int32_t moneyOnDisk() {
    return eng::SettingsStore(h.store().path()).getInt(game::keys::kMoney, -1);
  }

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
