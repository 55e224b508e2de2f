#include "game/economy/Countdown.h"

#include "engine/audio/Audio.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Clock.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/economy/Tiers.h"
#include "game/i18n/LocalizedString.h"
#include "game/platform/HostServices.h"
#include "game/ui/SceneKit.h"

namespace game::economy {

namespace {
constexpr const char* kEndSound = "audio/ENDLINE.WAV";
}  // namespace

Countdown::Countdown(SceneId scene, CountdownCopies copies, const bool& soundOn)
    : row_(countdownRow(scene)), copies_(copies), sound_(soundOn) {}

std::shared_ptr<eng::Label> Countdown::createLabel(eng::Node* icon) {
  auto label = eng::Label::createWithTTF(text(), "fonts/DIGITALDREAM.ttf", 80);
  label->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToHeight(label.get(), ui::displayedHeight(icon) / 2);
  label_ = label.get();
  icon_ = icon;
  show();
  return label;
}

void Countdown::setup() {
  eng::SettingsStore& store = eng::settings();
  copies_.timeTier = store.getInt(settingKeys::kTimeToAuctionTier, 0);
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
  if (copies_.remainingMs <= 0) return;
  copies_.remainingMs -= frameMs;
  if (copies_.remainingMs <= 0) {
    copies_.remainingMs = 0;
    show();
    cancelAuctionReminder();
    if (sound_) eng::audio().playEffect(kEndSound, false, 1.0f, 0.0f, 1.0f);
    return;
  }
  show();
}

void Countdown::endWaitEarly() {
  if (sound_ && copies_.remainingMs > 0)
    eng::audio().playEffect(kEndSound, false, 1.0f, 0.0f, 1.0f);
  copies_.remainingMs = 0;
  show();
  cancelAuctionReminder();
  eng::SettingsStore& store = eng::settings();
  store.setInt(settingKeys::kLastAuction,
               static_cast<int32_t>(eng::clock().nowSeconds() - kWaitOverSeconds));
  store.flush();
}

std::string Countdown::text() const {
  return countdownText(copies_.remainingMs);
}

void Countdown::show() {
  if (!label_) return;
  const std::string t = text();
  if (label_->getString() != t) label_->setString(t);
  label_->setColor(isWaiting() ? row_.countingColour : kAvailableColour);
  if (icon_) {
    label_->setPosition(
        icon_->getPositionX() - ui::displayedWidth(icon_) - ui::displayedWidth(label_) / 2,
        icon_->getPositionY());
  }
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
