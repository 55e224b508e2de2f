/*
 * The wait between auctions is worked out from the store by setup(), then counted down by tick()
 * from frame times without reading the clock again. endAuction() starts a wait and endWaitEarly()
 * ends one, both by rewriting the stored instant that a later setup() reads. The remaining time
 * lives in the scene's copies, which the Countdown only refers to. The reminder notification is
 * scheduled and withdrawn under one id.
 */
#include "game/economy/Countdown.h"

#include "engine/platform/Clock.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/economy/Sound.h"
#include "game/economy/Tiers.h"
#include "game/i18n/LocalizedString.h"
#include "game/platform/HostServices.h"

namespace game::economy {

namespace {
constexpr const char* kEndSound = "audio/ENDLINE.WAV";
}  // namespace

// The copies and the sound switch are held by reference, so they must outlive this object; a
// switch flipped later counts at the next sound.
Countdown::Countdown(SceneId scene, CountdownCopies copies, const bool& soundOn)
    : row_(countdownRow(scene)), copies_(copies), sound_(soundOn) {}

void Countdown::setDisplay(std::function<void()> display) {
  display_ = std::move(display);
  show();
}

void Countdown::setup() {
  eng::SettingsStore& store = eng::settings();
  copies_.timeTier = store.getInt(settingKeys::kTimeToAuctionTier, 0);
  // The time is narrowed like the stored instant, which is also an int32_t, then widened so that
  // the subtraction in countdownAtStart is done in 64 bits.
  const int64_t now = static_cast<int32_t>(eng::clock().nowSeconds());
  const CountdownStart start = countdownAtStart(
      now, store.getInt(settingKeys::kLastAuction, 0), settingKeys::readLastAuctionDay(store),
      eng::clock().dayOfYear(), copies_.timeTier, row_.newDayEndsWait);
  if (start.rewriteLastAuction) {
    store.setInt(settingKeys::kLastAuction, static_cast<int32_t>(now - kWaitOverSeconds));
    store.flush();
  }
  copies_.remainingMs = start.remainingMs;
  show();
}

void Countdown::tick(int64_t frameMs) {
  // Once the wait is at 0 every later frame leaves here, which is what keeps the end sound and the
  // cancelling to one time.
  if (copies_.remainingMs <= 0) return;
  copies_.remainingMs -= frameMs;
  if (copies_.remainingMs <= 0) {
    // The last frame usually overshoots: 10 ms left and a 17 ms frame give -7, which is set back
    // to 0 before the display reads it.
    copies_.remainingMs = 0;
    show();
    cancelAuctionReminder();
    playIfOn(sound_, kEndSound);
    return;
  }
  show();
}

void Countdown::endWaitEarly() {
  // This test must come before the time is cleared, or the sound would never play.
  if (copies_.remainingMs > 0) playIfOn(sound_, kEndSound);
  copies_.remainingMs = 0;
  show();
  cancelAuctionReminder();
  eng::SettingsStore& store = eng::settings();
  // Without the stored instant the next setup(), here or in another scene, would bring the old
  // wait back.
  store.setInt(settingKeys::kLastAuction,
               static_cast<int32_t>(eng::clock().nowSeconds() - kWaitOverSeconds));
  store.flush();
}

std::string Countdown::text() const {
  return countdownText(copies_.remainingMs);
}

void Countdown::show() {
  if (display_) display_();
}

void endAuction() {
  eng::SettingsStore& store = eng::settings();
  store.setInt(settingKeys::kLastAuction, static_cast<int32_t>(eng::clock().nowSeconds()));
  store.setInt(settingKeys::kLastAuctionDay, eng::clock().dayOfYear());
  store.flush();
  scheduleAuctionReminder(reminderDelaySeconds(store.getInt(settingKeys::kTimeToAuctionTier, 0)));
}

}  // namespace game::economy

namespace game::economy {

void scheduleAuctionReminder(int delaySeconds) {
  LocalNotification::show(LocalizedString("auction_is_ready_now", "baggage auction is ready now"),
                          delaySeconds, kAuctionReminderId);
}

void cancelAuctionReminder() {
  LocalNotification::cancel(kAuctionReminderId);
}

void scheduleWaitingReminder(const std::string& english) {
  LocalNotification::show(LocalizedString("auction_is_waiting_for_you", english),
                          kWaitingReminderDelaySeconds, kWaitingReminderId);
}

void cancelWaitingReminder() {
  LocalNotification::cancel(kWaitingReminderId);
}

}  // namespace game::economy
