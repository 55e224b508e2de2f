/*
 * Builds the countdown's label and hands the countdown a callback that refreshes its text, colour
 * and place. The callback holds raw pointers, so label and icon must live as long as it can run.
 */
#include "game/ui/CountdownView.h"

#include "engine/nodes/Label.h"
#include "game/ui/Plate.h"
#include "game/ui/SceneKit.h"

namespace game::ui {

std::shared_ptr<eng::Label> createCountdownLabel(economy::Countdown& countdown, eng::Node* icon) {
  auto label = eng::Label::createWithTTF(countdown.text(), "fonts/DIGITALDREAM.ttf", 80);
  label->setAnchorPoint({0.5f, 0.5f});
  scaleToHeight(label.get(), displayedHeight(icon) / 2);
  eng::Label* shown = label.get();
  const economy::Countdown* source = &countdown;
  countdown.setDisplay([shown, icon, source] {
    const std::string t = source->text();
    if (shown->getString() != t) shown->setString(t);
    shown->setColor(source->isWaiting() ? source->row().countingColour : economy::kAvailableColour);
    if (icon) {
      // Puts the label's right edge on the icon's left: icon at x 1000 and 200 wide, label 300
      // wide, gives centre 650, spanning 500 to 800.
      shown->setPosition(icon->getPositionX() - displayedWidth(icon) - displayedWidth(shown) / 2,
                         icon->getPositionY());
    }
  });
  return label;
}

eng::Label* addCountdownLabel(economy::Countdown& countdown, eng::Node* icon, eng::Node* parent,
                              int z) {
  auto label = createCountdownLabel(countdown, icon);
  parent->addChild(label, z);
  // Only after addChild, since a label without a parent gets no plate.
  Plate::behind(label.get());
  return label.get();
}

}  // namespace game::ui
