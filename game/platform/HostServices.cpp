/*
 * Turns the game's service calls into a method name, a JNI signature and arguments for the current
 * bridge, which is looked up anew for each call from the game. The signature has to agree with the
 * arguments in number, type and order.
 */
#include "game/platform/HostServices.h"

#include "game/platform/HostBridge.h"

using game::hostBridge;

void adsHelper::showInterstitial() {
  hostBridge().callVoid("showInterstitialAd", "()V", {});
}

void adsHelper::setAdMobBannerVisible() {
  hostBridge().callVoid("setAdMobVisible", "()V", {});
}

void adsHelper::setAdMobBannerHidden() {
  hostBridge().callVoid("setAdMobHidden", "()V", {});
}

bool adsHelper::isRewardedAdReady() {
  return hostBridge().callBool("isRewardedReady", "()Z");
}

void adsHelper::showRewardedAd() {
  hostBridge().callVoid("showRewarded", "()V", {});
}

void adsHelper::showPolicy() {
  hostBridge().callVoid("showPrivacyPolicy", "()V", {});
}

int GameSharing::localPlayerScore = 0;
bool GameSharing::requestIsBeingProcessed = false;
std::function<void()> GameSharing::requestCallback;

// submitScoreToLeaderboard carries no board, so the board must be opened first. It stays selected
// afterwards.
void GameSharing::SubmitScore(int score, int board) {
  auto& host = hostBridge();
  if (!host.callBool("isGPGSupported", "()Z")) return;
  host.callVoid("openLeaderboard", "(I)V", {board});
  host.callVoid("submitScoreToLeaderboard", "(I)V", {score});
}

void GameSharing::ShowLeaderboards(int board) {
  auto& host = hostBridge();
  if (!host.callBool("isGPGSupported", "()Z")) return;
  host.callVoid("openLeaderboard", "(I)V", {board});
  host.callVoid("openLeaderboardUI", "()V", {});
}

void LocalNotification::show(const std::string& text, int delaySeconds, int id) {
  // Both numbers are plain ints, so swapping delay and id would go unnoticed by the compiler.
  hostBridge().callVoid("showLocalNotification", "(Ljava/lang/String;II)V",
                        {text, delaySeconds, id});
}

void LocalNotification::cancel(int id) {
  hostBridge().callVoid("cancelLocalNotification", "(I)V", {id});
}

// The score is stored and the flag cleared before the callback runs, so the callback can read the
// score and start a new request without its flag being wiped.
void callCppCallback() {
  GameSharing::localPlayerScore = hostBridge().callInt("collectScore", "()I", 0);
  GameSharing::requestIsBeingProcessed = false;
  if (GameSharing::requestCallback) {
    auto callback = GameSharing::requestCallback;  // it may replace itself
    callback();
  }
}
