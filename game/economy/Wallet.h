#pragma once
// The wallet: the balance in whole dollars, regenerating 3$ a period while it is
// below 1000$ - one step per online period while the game runs, one step per
// offline period while it is away (credited when a scene starts or the game
// comes back). Wins, sales and rewards are added without a cap; the 1000$ only
// stops regeneration. "money" in the settings store is the one source of
// truth: every scene loads it into its own copy when it starts and writes it
// back after each change.
//
// How a scene uses it: it owns one Wallet built from its row and its own
// process-wide copies, e.g. for the auction
//     economy::Wallet wallet_{SceneId::Auction, economy::auctionWallet()};
// then calls wallet_.start() in its set-up, wallet_.onlineStep(ms) every frame
// (ms from its FrameClock), wallet_.getOfflineMoney() on foreground, and after
// changing the balance (wallet_.add(-price)) wallet_.resetMoney(stamp, kind).
// What shows the balance (ui::showBalance puts a label next to the wallet icon)
// is handed in with setDisplay(); the wallet dialog is ui::openWalletDialog().
#include <cstdint>
#include <functional>
#include <string>

#include "game/app/Scenes.h"

// Each scene's process-wide copies: balance, money tier, sound switch and the
// online accumulator in milliseconds. They outlive the scene and are reloaded
// from the store when it starts.
extern int32_t pinigu;               // main menu balance ("pinigu" = money)
extern int32_t moneyTier;            // main menu money tier
extern bool sound;                   // main menu sound switch
extern int64_t millis;               // main menu online accumulator
extern int32_t pinigu1, moneyTier1;  // specials scene
extern bool sound1;
extern int64_t millis1;
extern int32_t pinigu2, moneyTier2;  // slot machine
extern bool sound2;
extern int64_t millis2;
extern int32_t pinigu3, moneyTier3;  // blackjack
extern bool sound3;
extern int64_t millis3;
extern int32_t pinigu4, moneyTier4;  // auction
extern bool sound4;
extern int64_t millis4;
extern int32_t pinigu5, moneyTier5;  // reveal
extern bool sound5;
extern int64_t millis5;
extern int32_t piniguH, moneyTierH;  // Tower of Hanoi
extern bool soundH;
extern int64_t millisH;

namespace game::economy {

inline constexpr int32_t kRegenerationStep = 3;
inline constexpr int32_t kRegenerationLimit = 1000;

// References to one scene's copies.
struct WalletCopies {
  int32_t& balance;
  int32_t& moneyTier;
  bool& sound;
  int64_t& millis;
};
WalletCopies walletCopies(SceneId scene);

// Which coin a balance change plays (only with sound on).
enum class CoinRule {
  Kind2Coin2ElseCoin,   // main menu: kind 2 "coin2", any other kind "coin"
  Kind2Coin2Kind1Coin,  // kind 2 "coin2", kind 1 "coin", other kinds silent
  Kind1CoinOnly,        // auction: kind 1 "coin", other kinds silent
};
// When a balance change stamps "lastMoneyTime".
enum class StampRule { Always, WhenAsked, Kind1Only };
// What a negative offline time (the clock was set back) counts as.
enum class NegativeElapsed { CreditsNothing, CountsAs15Minutes };

struct WalletRow {
  SceneId scene;
  CoinRule coin;
  StampRule stamp;
  NegativeElapsed negativeElapsed;
  bool hasBalanceLabel;      // and a wallet dialog
  bool dialogOffersVideo;    // the main menu's wallet dialog has the rewarded-video button
  int dialogTag;             // the wallet dialog's tag (its z-order is the scene's popup row)
  const char* walletIcon;    // "wallet.png" or "walletWhite.png"
  bool reloadsSoundOffline;  // getOfflineMoney also reloads the sound switch
  bool resetsAccumulatorAtStart;
  bool hasOfflineCatchUp;  // the Tower of Hanoi scene has none
};
const WalletRow& walletRow(SceneId scene);

// --- the arithmetic, free of scenes ---

// balance + delta, held within the 32-bit range instead of wrapping.
int32_t addSaturating(int32_t balance, int64_t delta);

// The online step: adds the frame's milliseconds to the accumulator and, once it
// holds a whole period, empties it and returns true (3$ are due). A balance of
// 1000 or more keeps the accumulator at 0.
bool onlineStepDue(int32_t balance, int moneyTier, int64_t& accumulatorMs, int64_t frameMs);

struct OfflineCredit {
  int32_t balance;  // after the credit
  int steps;        // whole offline periods credited (0: nothing changes)
};
// elapsed = now - "lastMoneyTime" in seconds (may be negative).
OfflineCredit offlineCredit(int32_t balance, int moneyTier, int32_t elapsedSeconds,
                            NegativeElapsed rule);

// The coin a change of `kind` plays under a rule: "audio/coin.wav",
// "audio/coin2.wav" or "" for silence.
std::string coinSound(CoinRule rule, int kind);
bool stamps(StampRule rule, bool stampAsked, int kind);

// "%s 3$/%i%s" lines of the wallet dialog.
std::string onlineRateLine(int moneyTier);
std::string offlineRateLine(int moneyTier);

// --- one scene's wallet ---

class Wallet {
 public:
  Wallet(SceneId scene, WalletCopies copies);

  const WalletRow& row() const { return row_; }
  int32_t balance() const { return copies_.balance; }
  int tier() const { return copies_.moneyTier; }
  bool soundOn() const { return copies_.sound; }

  // Scene start: loads "money", "moneyTier" and "sound" into the scene's copies
  // and, except in the auction, empties the accumulator.
  void start();
  // One frame's worth of online regeneration; returns true when 3$ were added.
  bool onlineStep(int64_t frameMs);
  // Reloads balance and tier (and the sound switch where the row says so) and
  // credits whole offline periods; returns the steps credited.
  int getOfflineMoney();
  // Adds (or with a negative amount takes) money without announcing it.
  void add(int64_t delta);
  // Announces a balance change: label, coin sound, "lastMoneyTime" where the
  // rule says so, "money" saved and flushed, then the scene's own hook.
  void resetMoney(bool stamp, int kind);

  // What shows the balance: called with it at once, at every resetMoney and at
  // refreshDisplay().
  void setDisplay(std::function<void(int32_t balance)> display);
  void refreshDisplay();
  // Runs after every resetMoney (leaderboard, bid and bet buttons).
  void setOnChanged(std::function<void()> hook) { onChanged_ = std::move(hook); }

 private:
  const WalletRow& row_;
  WalletCopies copies_;
  std::function<void(int32_t)> display_;
  std::function<void()> onChanged_;
};

}  // namespace game::economy
