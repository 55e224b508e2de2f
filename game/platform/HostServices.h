#pragma once
// The host activity's services as the game calls them: advertisements, the
// leaderboard, local notifications, and the host's two callbacks. Every call goes
// through game::hostBridge().
#include <cstdint>
#include <functional>
#include <string>

class adsHelper {
 public:
  static void showInterstitial();       // "showInterstitialAd" "()V"
  static void setAdMobBannerVisible();  // "setAdMobVisible" "()V"
  static void setAdMobBannerHidden();   // "setAdMobHidden" "()V"
  static bool isRewardedAdReady();      // "isRewardedReady" "()Z"
  static void showRewardedAd();         // "showRewarded" "()V"
  static void showPolicy();             // "showPrivacyPolicy" "()V"
};

class GameSharing {
 public:
  // When the service is there: opens the board, then submits the score.
  static void SubmitScore(int score, int board);
  // When the service is there: opens the board, then shows the leaderboards.
  static void ShowLeaderboards(int board);

  static int localPlayerScore;                   // the last score the host handed back
  static bool requestIsBeingProcessed;           // a score request is on its way
  static std::function<void()> requestCallback;  // run when the score arrives
};

class LocalNotification {
 public:
  // Shows `text` after `delaySeconds`, replacing a pending one with the same id.
  static void show(const std::string& text, int delaySeconds, int id);
  static void cancel(int id);
};

// Called by the host after the player has watched a rewarded video; runs the
// reward handler the game installed (game::setRewardHandler), on the game thread.
void rewardPlayerAndroid();

// Called by the host when a requested leaderboard score is ready: fetches it with
// "collectScore" "()I" (0 if missing), stores it in GameSharing::localPlayerScore,
// clears GameSharing::requestIsBeingProcessed and runs GameSharing::requestCallback.
void callCppCallback();
