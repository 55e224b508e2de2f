#pragma once
// The blackjack table: the green baize, the wallet and the auction countdown
// in the top bar, three chips to bet 1, 5 or 10, hit and stand, the two hand
// totals, the result of each game, the deck on the left and the two fans of
// cards, the player's below and the dealer's above.
//
// The table reads as the states of a game: Betting (the chips), Dealing (two
// cards each, the dealer's second face down), the player's turn (hit, stand),
// the dealer's turn (the hole card turns, the dealer draws to 17), the result
// (the label grows and shrinks) and the shuffle back to betting. Each step
// starts at the end of the card animation before it. Leaving the table during
// a game abandons it: the stake is only settled when a game ends.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/economy/Countdown.h"
#include "game/economy/FrameClock.h"
#include "game/economy/Wallet.h"
#include "game/scenes/casino/BlackJack.h"
#include "game/scenes/casino/Card.h"

class blackJackScene : public eng::LayerColor {
 public:
  enum class Phase {
    Betting,     // the chips wait for a stake
    Dealing,     // player, dealer, player, dealer (face down)
    PlayerTurn,  // hit or stand
    DealerTurn,  // the hole card turns; the dealer draws to 17 or more
    Result,      // the amount is settled and shown
    Shuffling,   // the cards fly back to the deck (the chips already take a stake)
  };

  static constexpr int kWalletDialogTag = 222;
  static constexpr int kResultZ = 99;

  static eng::ScenePtr createScene();
  blackJackScene();
  ~blackJackScene() override;
  bool init();
  void update(float dt) override;

  // --- the game ---
  void setupDeck();
  void addCard(const std::string& picture, int code);
  void shuffleDeck();
  void bet1(eng::Node* sender);
  void bet5(eng::Node* sender);
  void bet10(eng::Node* sender);
  void startGame();
  void flipPlayerCard(eng::Node* sender);  // a hit; the deal uses it too
  void foldPlayerCard(eng::Node* sender);  // stand
  void flipDealerCard();
  void thinkDealer();
  void checkPlayerAce();
  void checkDealerAce();
  int checkWinnings() const;
  void checkWhoWon();
  void allignPlayerCards();
  void allignDealerCards();

  // --- wallet, countdown, ways out ---
  void getOfflineMoney();
  void resetMoney(bool stamp, int kind);
  void describeWalletCallback(eng::Node* sender);
  void closeLayer(eng::Node* sender);
  void goBack(eng::Node* sender);
  // The 48-hour "auction is waiting for you" reminder (id 1); nothing calls it here.
  void showNotification();
  void cancelNotification();

  // --- what the table shows (tests, tour) ---
  Phase phase() const { return phase_; }
  const blackjack::CardList& deck() const { return deck_; }
  const blackjack::CardList& playerHand() const { return playerHand_; }
  const blackjack::CardList& dealerHand() const { return dealerHand_; }
  eng::Menu* menu() const { return menu_.get(); }
  eng::MenuItem* betButton(int stake) const;
  eng::MenuItem* hitButton() const { return hit_.get(); }
  eng::MenuItem* standButton() const { return stand_.get(); }
  eng::MenuItem* closeButton() const { return close_.get(); }
  eng::MenuItem* walletButton() const { return walletButton_.get(); }
  eng::MenuItemLabel* balanceItem() const { return balance_.get(); }
  eng::Label* playerLabel() const { return playerLabel_.get(); }
  eng::Label* dealerLabel() const { return dealerLabel_.get(); }
  eng::Label* resultLabel() const { return resultLabel_.get(); }
  // "tap a chip to place your bet", under the chips while they wait.
  eng::Node* betInvite() const { return betInvite_.get(); }
  // The word for the last result ("win", "bust", "push"), shown with it.
  eng::Node* outcome() const { return outcome_.get(); }
  // The chip staked and its amount, from the bet until the result; else null.
  eng::Node* stake() const { return stake_.get(); }
  eng::Label* countdownLabel() const { return countdownLabel_; }
  std::string typeName() const override { return "blackJackScene"; }

 private:
  enum class Side { Player, Dealer };
  void onBackKey(int keyCode);
  void updateBetButtons();
  void showBetButtons(bool shown);
  void setPlayButtons(bool shown, bool enabled);
  void bet(int stake);
  void showStake(int stake);
  void endOfDeal();
  // Takes the deck's top card for a side; null when the deck is empty.
  eng::NodePtr dealTo(blackjack::CardList& hand);
  // Counts a card of a side into its total; returns the step that shows that
  // total (red when bust), run when the card's face turns up.
  std::function<void()> count(Side side, eng::Node& card);
  // The flight from the deck to (x, y) with a turn about the vertical axis;
  // at the half turn the face shows (and `faceShown` runs) unless `faceDown`;
  // at the end `landed`.
  void flyAndTurn(blackjack::Card& card, eng::Vec2 to, bool faceDown, std::function<void()> landed,
                  std::function<void()> faceShown = {});
  void layOut(blackjack::CardList& hand, float y, bool dealerDecidesAfter);

  game::economy::Wallet wallet_;
  game::economy::Countdown countdown_;
  game::economy::FrameClock frameClock_;
  Phase phase_ = Phase::Shuffling;

  blackjack::CardList deck_, playerHand_, dealerHand_;

  std::shared_ptr<eng::Menu> menu_;
  std::shared_ptr<eng::MenuItemLabel> balance_;
  std::shared_ptr<eng::MenuItem> walletButton_;
  std::shared_ptr<eng::MenuItem> bet1_, bet5_, bet10_;
  std::shared_ptr<eng::MenuItem> hit_, stand_;
  std::shared_ptr<eng::MenuItemLabel> close_;
  std::shared_ptr<eng::Label> playerLabel_, dealerLabel_, resultLabel_;
  eng::Label* countdownLabel_ = nullptr;
  eng::NodePtr betInvite_, stake_, outcome_;
  float resultScale_ = 1;
};
