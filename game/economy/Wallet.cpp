/*
 * One scene's balance is loaded, regenerated and saved here. Online steps and offline credit both
 * change the balance copy first and then call resetMoney, which shows, sounds and stores it. The
 * scene's row decides where scenes differ, such as the coin and the time stamp.
 */
#include "game/economy/Wallet.h"

#include <algorithm>
#include <limits>

#include "engine/platform/Clock.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/economy/Sound.h"

namespace game::economy {

// --- Wallet ---

Wallet::Wallet(SceneId scene, WalletCopies copies) : row_(walletRow(scene)), copies_(copies) {}

void Wallet::start() {
  const eng::SettingsStore& store = eng::settings();
  copies_.balance = settingKeys::readMoney(store);
  copies_.moneyTier = store.getInt(settingKeys::kMoneyTier, 0);
  copies_.sound = store.getBool(settingKeys::kSound, false);
  if (row_.resetsAccumulatorAtStart) copies_.millis = 0;
}

bool Wallet::onlineStep(int64_t frameMs) {
  // This call also advances the accumulator, so it is needed every frame, even when nothing comes
  // due.
  if (!onlineStepDue(copies_.balance, copies_.moneyTier, copies_.millis, frameMs)) return false;
  add(kRegenerationStep);
  resetMoney(true, 1);  // regeneration: the plain coin, time stamped
  return true;
}

int Wallet::getOfflineMoney() {
  eng::SettingsStore& store = eng::settings();
  // The stored balance replaces the copy, so an add() not yet followed by resetMoney is lost here.
  copies_.balance = settingKeys::readMoney(store);
  copies_.moneyTier = store.getInt(settingKeys::kMoneyTier, 0);
  if (row_.reloadsSoundOffline) copies_.sound = store.getBool(settingKeys::kSound, false);
  const int64_t now = static_cast<int32_t>(eng::clock().nowSeconds());
  const int64_t elapsed = now - store.getInt(settingKeys::kLastMoneyTime, 0);
  // The difference of two 32-bit times can need 33 bits; clamping keeps a very large gap from
  // changing sign when narrowed.
  const auto elapsed32 = static_cast<int32_t>(std::clamp<int64_t>(
      elapsed, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  const OfflineCredit credit =
      offlineCredit(copies_.balance, copies_.moneyTier, elapsed32, row_.negativeElapsed);
  // With no whole period credited nothing is stamped, so the time away so far still counts at the
  // next call.
  if (credit.steps < 1) return 0;
  copies_.balance = credit.balance;
  resetMoney(true, 1);
  return credit.steps;
}

void Wallet::add(int64_t delta) {
  copies_.balance = addSaturating(copies_.balance, delta);
}

void Wallet::resetMoney(bool stamp, int kind) {
  refreshDisplay();
  const std::string coin = coinSound(row_.coin, kind);
  if (!coin.empty()) playIfOn(copies_.sound, coin);
  eng::SettingsStore& store = eng::settings();
  if (stamps(row_.stamp, stamp, kind)) {
    store.setInt(settingKeys::kLastMoneyTime, static_cast<int32_t>(eng::clock().nowSeconds()));
  }
  store.setInt(settingKeys::kMoney, copies_.balance);
  store.flush();
  // The hook runs last, when the copy and the stored balance already agree.
  if (onChanged_) onChanged_();
}

void Wallet::setDisplay(std::function<void(int32_t balance)> display) {
  display_ = std::move(display);
  refreshDisplay();
}

void Wallet::refreshDisplay() {
  if (display_) display_(copies_.balance);
}

}  // namespace game::economy
