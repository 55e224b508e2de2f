#include "game/economy/Wallet.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/platform/Clock.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/i18n/LocalizedString.h"
#include "game/ui/SceneKit.h"

namespace game::economy {

namespace {

void setText(eng::Node* node, const std::string& text) {
  if (auto* item = dynamic_cast<eng::MenuItemLabel*>(node)) {
    item->setString(text);
  } else if (auto* label = dynamic_cast<eng::Label*>(node)) {
    label->setString(text);
  }
}

}  // namespace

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
  if (!onlineStepDue(copies_.balance, copies_.moneyTier, copies_.millis, frameMs)) return false;
  add(kRegenerationStep);
  resetMoney(true, 1);  // regeneration: the plain coin, time stamped
  return true;
}

int Wallet::getOfflineMoney() {
  eng::SettingsStore& store = eng::settings();
  copies_.balance = settingKeys::readMoney(store);
  copies_.moneyTier = store.getInt(settingKeys::kMoneyTier, 0);
  if (row_.reloadsSoundOffline) copies_.sound = store.getBool(settingKeys::kSound, false);
  const int64_t now = static_cast<int32_t>(eng::clock().nowSeconds());
  const int64_t elapsed = now - store.getInt(settingKeys::kLastMoneyTime, 0);
  const auto elapsed32 = static_cast<int32_t>(std::clamp<int64_t>(
      elapsed, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  const OfflineCredit credit =
      offlineCredit(copies_.balance, copies_.moneyTier, elapsed32, row_.negativeElapsed);
  if (credit.steps < 1) return 0;
  copies_.balance = credit.balance;
  resetMoney(true, 1);
  return credit.steps;
}

void Wallet::add(int64_t delta) {
  copies_.balance = addSaturating(copies_.balance, delta);
}

void Wallet::resetMoney(bool stamp, int kind) {
  refreshLabel();
  const std::string coin = coinSound(row_.coin, kind);
  if (copies_.sound && !coin.empty()) eng::audio().playEffect(coin, false, 1.0f, 0.0f, 1.0f);
  eng::SettingsStore& store = eng::settings();
  if (stamps(row_.stamp, stamp, kind)) {
    store.setInt(settingKeys::kLastMoneyTime, static_cast<int32_t>(eng::clock().nowSeconds()));
  }
  store.setInt(settingKeys::kMoney, copies_.balance);
  store.flush();
  if (onChanged_) onChanged_();
}

void Wallet::setBalanceLabel(eng::Node* label, eng::Node* walletIcon) {
  label_ = label;
  icon_ = walletIcon;
  refreshLabel();
}

void Wallet::refreshLabel() {
  if (!label_) return;
  char text[32];
  std::snprintf(text, sizeof text, "%i$", copies_.balance);
  setText(label_, text);
  if (icon_) {
    // Right of the wallet icon, at its height; the label's own (unscaled) width.
    label_->setPosition(
        icon_->getPositionX() + ui::displayedWidth(icon_) + label_->getContentSize().width / 2,
        icon_->getPositionY());
  }
}

void Wallet::openDialog(eng::Node* layer, eng::Menu* sceneMenu, bool videoReady,
                        std::function<void()> onWatchVideo, std::function<void()> onClose) {
  const eng::Size visible = eng::Director::instance().visibleSize();
  ui::Popup popup = ui::Popup::create();
  const float w = popup.size().width, h = popup.size().height;

  auto title =
      ui::systemLabel(LocalizedString("money_regenerates", "money regenerates up to 1000$"));
  ui::fitText(title.get(), 0.1f * h, 0.8f * w, 0.8f * w);
  title->setPosition(w / 2, h * 5 / 6);
  popup.addLabel(title);

  const std::string lines[] = {onlineRateLine(copies_.moneyTier),
                               offlineRateLine(copies_.moneyTier)};
  for (int i = 0; i < 2; ++i) {
    auto line = ui::systemLabel(lines[i]);
    ui::fitText(line.get(), 0.1f * h, 0.8f * w, 0.5f * w);
    line->setPosition(w / 2, h * (4 - i) / 6);
    popup.addLabel(line);
  }

  if (row_.dialogOffersVideo) {
    auto video = ui::textItem(
        LocalizedString("show_rewarded_ad", "Watch video ad to receive 100 game currency"),
        visible.height / 19, [onWatchVideo](eng::Node*) {
          if (onWatchVideo) onWatchVideo();
        });
    ui::shrinkToWidth(video.get(), 0.95f * w);
    video->setPosition(w / 2, h * 2 / 6);
    video->setVisible(videoReady);
    popup.addItem(video);
  }

  const SceneId scene = row_.scene;
  auto close = ui::textItem(LocalizedString("close", "close"), visible.height / 18,
                            [onClose, scene, layer, sceneMenu](eng::Node*) {
                              if (onClose) {
                                onClose();
                              } else {
                                ui::closeLayer(scene, layer, sceneMenu);
                              }
                            });
  close->setPosition(w * 4 / 5, h / 5);
  popup.addItem(close);
  popup.show(layer, sceneMenu, scene, row_.dialogTag);
}

}  // namespace game::economy
