/*
 * Builds the popup a player gets when an auction is asked for too early: two text lines and three
 * text buttons, laid out on sixths of the panel's height and then handed to popup.show with the
 * menu layer. Button presses go back to the caller through the callbacks in AuctionWaitActions, so
 * the dialog itself starts no scene and no video.
 */
#include "game/scenes/menu/AuctionWaitDialog.h"

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/i18n/LocalizedString.h"
#include "game/platform/HostServices.h"
#include "game/ui/SceneKit.h"

namespace ui = game::ui;
using game::SceneId;

void openAuctionDelayedLayer(eng::Node* layer, eng::Menu* sceneMenu,
                             const std::string& remainingTime, AuctionWaitActions actions) {
  // Button text is sized from the screen height, while the labels and the positions follow the
  // panel's own size.
  const float H = eng::Director::instance().visibleSize().height;
  ui::Popup popup = ui::Popup::create(ui::Dialog::AuctionWait);
  const float w = popup.size().width, h = popup.size().height;

  auto title = ui::systemLabel(LocalizedString("next_auction", "next auction in:"));
  ui::fitText(title.get(), 0.1f * h, 0.8f * w, 0.8f * w);
  title->setPosition(w / 2, 5 * h / 6);
  popup.addLabel(title);

  auto remaining = eng::Label::createWithTTF(remainingTime, "fonts/DIGITALDREAM.ttf", 50);
  remaining->setColor(eng::colors::black);
  remaining->setAnchorPoint({0.5f, 0.5f});
  ui::fitText(remaining.get(), 0.2f * h, 0.5f * w, 0.5f * w);
  remaining->setPosition(w / 2, 4 * h / 6);
  popup.addLabel(remaining);

  auto casino =
      ui::textItem(LocalizedString("while_waiting_enter_casino", "while waiting, enter casino"),
                   H / 18, [enter = actions.enterCasino](eng::Node*) {
                     // Calling an empty std::function throws, so an action left unset makes the
                     // button do nothing.
                     if (enter) enter();
                   });
  ui::shrinkToWidth(casino.get(), 0.95f * w);  // long translations stay inside the panel
  casino->setPosition(w / 2, 3 * h / 6);
  auto video = ui::textItem(LocalizedString("watch_ad_to_enter", "watch a video to enter now"),
                            H / 19, [show = actions.showRewardedVideo](eng::Node*) {
                              if (show) show();
                            });
  ui::shrinkToWidth(video.get(), 0.95f * w);
  video->setPosition(w / 2, 2 * h / 6);
  // Asked once, while the dialog is built: a video that becomes ready later does not bring the
  // item up.
  video->setVisible(adsHelper::isRewardedAdReady());
  // The callback is copied into the lambda, because the press comes after this function and its
  // parameters are gone.
  auto close = ui::textItem(LocalizedString("close", "close"), H / 18,
                            [layer, sceneMenu, done = actions.close](eng::Node*) {
                              if (done) {
                                done();
                              } else {
                                ui::closeLayer(SceneId::MainMenu, layer, sceneMenu);
                              }
                            });
  close->setPosition(4 * w / 5, h / 6);
  popup.addItem(casino);
  popup.addItem(video);
  popup.addItem(close);
  popup.show(layer, sceneMenu, SceneId::MainMenu, kAuctionWaitDialogTag);
}
