/*
 * Shows a wallet in two ways: a balance text kept current through a callback given to the wallet,
 * and a dialog built on Popup. The dialog takes its scene, its tag and whether it offers a video
 * from the wallet's row, and its content runs down the panel in sixths of the height. Closing goes
 * through the scene's own handler if there is one, else through closeLayer.
 */
#include "game/ui/WalletView.h"

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/economy/Dollars.h"
#include "game/i18n/LocalizedString.h"
#include "game/ui/SceneKit.h"

namespace game::ui {

namespace {

// A node of any other type, or a null one, is left as it is.
void setText(eng::Node* node, const std::string& text) {
  if (auto* item = dynamic_cast<eng::MenuItemLabel*>(node)) {
    item->setString(text);
  } else if (auto* label = dynamic_cast<eng::Label*>(node)) {
    label->setString(text);
  }
}

}  // namespace

void showBalance(economy::Wallet& wallet, eng::Node* label, eng::Node* walletIcon) {
  // The callback holds plain pointers, so both nodes must outlive its last call. The position is
  // worked out anew each time because the text's width changes with the number of digits.
  wallet.setDisplay([label, walletIcon](int32_t balance) {
    setText(label, dollars(balance));
    if (walletIcon) {
      // Right of the wallet icon, at its height; the label's own (unscaled) width.
      label->setPosition(walletIcon->getPositionX() + displayedWidth(walletIcon) +
                             label->getContentSize().width / 2,
                         walletIcon->getPositionY());
    }
  });
}

void openWalletDialog(const economy::Wallet& wallet, eng::Node* layer, eng::Menu* sceneMenu,
                      bool videoReady, std::function<void()> onWatchVideo,
                      std::function<void()> onClose) {
  const economy::WalletRow& row = wallet.row();
  const eng::Size visible = eng::Director::instance().visibleSize();
  Popup popup = Popup::create(Dialog::Wallet);
  const float w = popup.size().width, h = popup.size().height;

  auto title = systemLabel(LocalizedString("money_regenerates", "money regenerates up to 1000$"));
  fitText(title.get(), 0.1f * h, 0.8f * w, 0.8f * w);
  title->setPosition(w / 2, h * 5 / 6);
  popup.addLabel(title);

  const std::string lines[] = {economy::onlineRateLine(wallet.tier()),
                               economy::offlineRateLine(wallet.tier())};
  for (int i = 0; i < 2; ++i) {
    auto line = systemLabel(lines[i]);
    fitText(line.get(), 0.1f * h, 0.8f * w, 0.5f * w);
    // The lines go at 4/6 and 3/6 of the height, between the title at 5/6 and the video button at
    // 2/6.
    line->setPosition(w / 2, h * (4 - i) / 6);
    popup.addLabel(line);
  }

  if (row.dialogOffersVideo) {
    auto video =
        textItem(LocalizedString("show_rewarded_ad", "Watch video ad to receive 100 game currency"),
                 visible.height / 19, [onWatchVideo](eng::Node*) {
                   if (onWatchVideo) onWatchVideo();
                 });
    shrinkToWidth(video.get(), 0.95f * w);
    video->setPosition(w / 2, h * 2 / 6);
    // Set once at opening; a video that becomes ready later does not bring the button up in an
    // open dialog.
    video->setVisible(videoReady);
    popup.addItem(video);
  }

  const SceneId scene = row.scene;
  auto close = textItem(LocalizedString("close", "close"), visible.height / 18,
                        [onClose, scene, layer, sceneMenu](eng::Node*) {
                          if (onClose) {
                            onClose();
                          } else {
                            // Removes only the tags in the scene's popup row, so the row's
                            // dialogTag must be among them for this dialog to go.
                            closeLayer(scene, layer, sceneMenu);
                          }
                        });
  close->setPosition(w * 4 / 5, h / 5);
  popup.addItem(close);
  popup.show(layer, sceneMenu, scene, row.dialogTag);
}

}  // namespace game::ui
