#pragma once
// The Tower of Hanoi: n rings (3..8, from the chooser) start on the left of
// three towers and must reach the golden right-hand one, one ring at a time and
// never onto a smaller ring. The player drags a ring with one finger and drops
// it on another tower, or picks towers with keys (1, 2, 3 or a pad's D-pad):
// the first lifts the tower's top ring, raised above it, the second drops it
// there. When every ring stands on the right the game rates the
// moves with 0..5 stars, stores the rating under "stars" and goes back to the
// main menu a second later. The scene also runs the wallet's online
// regeneration and shows the auction countdown; the rules popup hangs on the
// layer under tag 222 at z-order 99.
#include <array>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/economy/Countdown.h"
#include "game/economy/FrameClock.h"
#include "game/economy/Wallet.h"
#include "game/scenes/hanoi/HanoiRules.h"
#include "game/ui/Stars.h"

namespace eng {
class Label;
struct Touch;
}  // namespace eng

extern int32_t viso_ziedu;        // rings on the board ("viso ziedu" = rings in all)
extern int32_t moves;             // legal moves made in this game
extern int32_t paimtasZiedas;     // the ring being dragged ("paimtas ziedas" = ring taken), 0: none
extern eng::Vec2 returnPosition;  // where the dragged ring stood when it was taken

class HanoiScene : public eng::Layer {
 public:
  static constexpr int kRulesTag = 222;
  static constexpr int kStarsTag = 40;          // the rating shown when a game is finished
  static constexpr int kStarsMeaningTag = 41;   // the rules popup's line on the stars
  static constexpr int kTowerTags[3] = {11, 22, 33};  // left, middle, right

  // The states of a game.
  enum class State {
    Idle,      // no ring taken
    Dragging,  // a ring follows the finger
    Lifted,    // a ring picked by key hangs above its tower
    Finished,  // rated and stored; the main menu follows after 1 s
  };

  static eng::ScenePtr createScene();
  HanoiScene();

  bool init();
  void update(float dt) override;

  // One touch at a time. A press is the board's when it lands on a ring (it
  // takes the ring if that is on top); any other press is left to the buttons.
  bool onTouchBegan(const eng::Touch& touch);
  void onTouchMoved(const eng::Touch& touch);
  void onTouchEnded(const eng::Touch& touch);
  void onTouchCancelled(const eng::Touch& touch);

  // Judges the drop of the dragged ring.
  void checkForCollisionsWithTowers();
  // A tower picked by key: lifts its top ring, or drops the lifted one on it.
  void pickTower(game::hanoi::Tower tower);
  // Rates the finished game, stores the stars and leaves after 1 s.
  void gameOver();

  // Buttons (the sender is ignored).
  void describeCallback(eng::Node* sender);  // " ???": the rules popup
  void closeLayer(eng::Node* sender);
  void OpenMenu(eng::Node* sender);  // "close": back to the main menu

  // Announces a balance change (regeneration: stamp and kind 1).
  void resetMoney(bool stamp, int kind);

  State state() const { return state_; }
  const game::hanoi::Board& board() const { return board_; }
  eng::Sprite* ring(int number) const;
  eng::Sprite* tower(game::hanoi::Tower tower) const;
  eng::Menu* menu() const { return menu_.get(); }
  eng::MenuItemLabel* closeItem() const { return closeItem_; }
  eng::MenuItemLabel* rulesItem() const { return rulesItem_; }
  eng::Label* countdownLabel() const { return countdownLabel_; }
  eng::Sprite* auctionIcon() const { return auctionIcon_; }
  // The stars shown once the game is finished; null before.
  game::ui::StarRow* shownStars() const { return stars_; }
  std::string typeName() const override { return "HanoiScene"; }

 private:
  bool rulesOpen() const { return getChildByTag(kRulesTag) != nullptr; }
  // The dragged ring back where it was taken, and nothing in hand.
  void putBack();
  void release();
  // The taken ring goes down on `target` (-1: back where it was) by the rules.
  void land(game::hanoi::Tower source, int target);
  // To the main menu, once: the back key, "close" and the end of a game share it.
  void leave();
  void shakeBack(eng::Sprite& ring);
  void showStars(int stars);

  game::economy::Wallet wallet_;
  game::economy::Countdown countdown_;
  game::economy::FrameClock frameClock_;
  game::hanoi::Board board_{game::hanoi::kMinRings};
  State state_ = State::Idle;
  bool leaving_ = false;
  eng::Size visible_;
  std::array<eng::Sprite*, game::hanoi::kMaxRings + 1> rings_{};  // by ring number
  std::array<eng::Sprite*, game::hanoi::kTowers> towers_{};
  std::shared_ptr<eng::Menu> menu_;
  eng::MenuItemLabel* closeItem_ = nullptr;
  eng::MenuItemLabel* rulesItem_ = nullptr;
  eng::Label* countdownLabel_ = nullptr;
  eng::Sprite* auctionIcon_ = nullptr;
  game::ui::StarRow* stars_ = nullptr;
  eng::Vec2 shakeRest_;  // where the ring shaking back from a wrong drop comes to rest
};
