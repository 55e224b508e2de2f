#pragma once
// The wait between auctions. When the player leaves the reveal of a lot, the
// next auction is locked for the time tier's wait (10 min at tier 0 down to
// 1 min at tier 5). The main menu, blackjack, slot machine and Tower of Hanoi
// show the remaining time next to an auction icon, "%02d:%02d" while counting
// and a green "00:00" once the auction is available; the reminder notification
// (id 2) is due 3 s after the wait ends and withdrawn when the countdown runs
// out in the game. In the main menu a new calendar day also ends the wait.
//
// How a scene uses it: it owns one Countdown built from its row and copies,
//     economy::Countdown countdown_{SceneId::BlackJack,
//     economy::countdownCopies(SceneId::BlackJack),
//                                   sound3};
// creates its label with ui::createCountdownLabel(countdown_, icon), calls countdown_.setup() at
// start (and in getOfflineMoney where it has one) and countdown_.tick(ms) each frame before the
// wallet's online step. The reveal ends an auction with economy::endAuction().
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Geometry.h"
#include "game/app/Scenes.h"

// Remaining wait in milliseconds and cached time tier of each countdown scene.
extern int64_t timeToAuction;      // main menu
extern int32_t timeToAuctionTier;  // main menu
extern int64_t timeToAuction2;     // slot machine (0 .. the tier's wait)
extern int32_t timeToAuctionTier2;
extern int64_t timeToAuction3;  // blackjack
extern int32_t timeToAuctionTier3;
extern int64_t timeToAuctionH;  // Tower of Hanoi
extern int32_t timeToAuctionTierH;

namespace game::economy {

inline constexpr int kAuctionReminderId = 2;
inline constexpr int32_t kWaitOverSeconds = 900;  // "lastAuction" = now - 900 means: available
inline constexpr eng::Color3B kAvailableColour{0, 255, 0};

struct CountdownRow {
  SceneId scene;
  bool newDayEndsWait;  // the main menu's day rule (and it re-writes "lastAuction" when over)
  eng::Color3B countingColour;
  const char* icon;  // "auction.png" or "auctionWhite.png"
};
// Rows exist for the main menu, slot machine, blackjack and Tower of Hanoi.
const CountdownRow& countdownRow(SceneId scene);
bool hasCountdown(SceneId scene);

struct CountdownCopies {
  int64_t& remainingMs;
  int32_t& timeTier;
};
CountdownCopies countdownCopies(SceneId scene);

// "%02d:%02d" of the minutes (mod 60) and seconds of a remaining wait.
std::string countdownText(int64_t remainingMs);

// The remaining wait at a scene's set-up, from the stored instant and day.
struct CountdownStart {
  int64_t remainingMs;      // 0 = available
  bool rewriteLastAuction;  // store "lastAuction" = now - 900
};
CountdownStart countdownAtStart(int64_t now, int32_t lastAuction, int32_t lastAuctionDay, int today,
                                int timeTier, bool newDayEndsWait);

class Countdown {
 public:
  Countdown(SceneId scene, CountdownCopies copies, const bool& soundOn);

  // What shows the remaining wait (ui::createCountdownLabel): called at once
  // and whenever the wait may show differently.
  void setDisplay(std::function<void()> display);
  // Reloads the time tier and computes the remaining wait from the store.
  void setup();
  // One frame: counts down; at the end "00:00" in green, reminder withdrawn,
  // the end sound once.
  void tick(int64_t frameMs);
  // A rewarded video: the wait ends at once (end sound only if it was running).
  void endWaitEarly();

  bool isWaiting() const { return copies_.remainingMs > 0; }
  const CountdownRow& row() const { return row_; }
  int64_t remainingMs() const { return copies_.remainingMs; }
  std::string text() const;

 private:
  void show();
  const CountdownRow& row_;
  CountdownCopies copies_;
  const bool& sound_;
  std::function<void()> display_;
};

// The player left the reveal: the wait starts now, and the reminder is
// scheduled with the stored time tier's delay.
void endAuction();

// The reminder notification of the auction (id 2).
void scheduleAuctionReminder(int delaySeconds);
void cancelAuctionReminder();

// A second, longer reminder (id 1, due after 48 hours) that the auction is
// waiting for the player. The scenes that carry it pass the English wording of
// their own text; nothing in the game's flow schedules it yet.
inline constexpr int kWaitingReminderId = 1;
inline constexpr int kWaitingReminderDelaySeconds = 172800;
void scheduleWaitingReminder(const std::string& english);
void cancelWaitingReminder();

}  // namespace game::economy
