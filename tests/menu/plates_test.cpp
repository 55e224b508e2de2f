// Text buttons stand on plates, and the icons without words carry captions.
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/ui/Plate.h"
#include "tests/game/GameSession.h"

namespace {

using game::testing::GameSession;
using game::ui::Plate;

// Works on the world box, so the point stays right however the node's parents are placed or
// scaled, and it can be handed straight to touchDown.
eng::Vec2 centreOf(const eng::Node* n) {
  const eng::Rect box = n->getWorldBoundingBox();
  return {box.midX(), box.midY()};
}

TEST(Plates, EveryTextButtonOfTheMenuAndItsDialogStandsOnItsPlate) {
  GameSession game;
  game.launch();
  // Called directly instead of through a tap, to bring up the chooser whose close button is among
  // the items counted below.
  game.mainMenu()->enterCasino(nullptr);
  game.h.step(1);
  const std::vector<eng::Node*> items = game.h.findAll([&](eng::Node* n) {
    return dynamic_cast<eng::MenuItemLabel*>(n) && game.h.isShown(n);
  });
  // The floor keeps the loop from passing on an empty or half-built screen.
  ASSERT_GE(items.size(), 4u);  // balance, enter auction, enter casino, the chooser's close
  for (eng::Node* item : items) {
    SCOPED_TRACE(item->displayedText());
    const Plate* plate = Plate::of(item);
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(game.h.isShown(const_cast<Plate*>(plate)));
    // The plate reaches round its text on every side.
    const eng::Rect text = static_cast<eng::MenuItemLabel*>(item)->label()->getWorldBoundingBox();
    // The plate's first child is taken as its background, so the order of a plate's children
    // matters here.
    const eng::Rect back = const_cast<Plate*>(plate)->getChildren().front()->getWorldBoundingBox();
    EXPECT_LT(back.minX(), text.minX());
    EXPECT_LT(back.minY(), text.minY());
    EXPECT_GT(back.maxY(), text.maxY());
  }
}

TEST(Plates, APlateIsPressedWithItsButtonAndFollowsItsText) {
  GameSession game;
  game.launch();
  // The cast leaves a null result null, so the assertion below still catches a missing button.
  auto* enter = static_cast<eng::MenuItemLabel*>(game.h.findText("enter auction"));
  ASSERT_NE(enter, nullptr);
  const Plate* plate = Plate::of(enter);
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->picture(), "plate.png");  // black text: the light plate
  // The finger stays down across the frame, because the pressed picture is read before any
  // release.
  game.h.touchDown(centreOf(enter));
  game.h.step(1);
  EXPECT_EQ(plate->picture(), "plateSel.png");
  // Sliding off to the corner must unpress the plate while the touch is still held; the release
  // comes only after that check.
  game.h.touchMove({1, 1});
  game.h.step(1);
  EXPECT_EQ(plate->picture(), "plate.png");
  game.h.touchUp({1, 1});

  // The same plate object is read again, so a colour change must reach an existing plate within
  // one frame.
  enter->label()->setColor(eng::colors::white);
  game.h.step(1);
  EXPECT_EQ(plate->picture(), "plateDark.png");
  // Only the label is hidden, not the button, and the plate must go with it.
  enter->label()->setVisible(false);
  game.h.step(1);
  EXPECT_FALSE(plate->isVisible());
}

// Brightness decides, not hue: full red (255,0,0) expects the dark plate, the deeper red
// (150,32,40) the light one. Pure blue counts as dark text and pure green as bright.
TEST(Plates, TheLighterOrDarkerPlateWhicheverSetsTheTextOffMore) {
  const struct {
    eng::Color3B text;
    const char* plate;
  } cases[] = {{eng::colors::black, "plate.png"},     {eng::colors::white, "plateDark.png"},
               {{0, 0, 255}, "plate.png"},            {{0, 255, 0}, "plateDark.png"},
               {{0, 170, 0}, "plateDark.png"},        {{255, 0, 0}, "plateDark.png"},
               {{115, 115, 115}, "plate.png"},        {{150, 32, 40}, "plate.png"}};
  for (const auto& c : cases) {
    EXPECT_EQ(game::ui::plateFor(c.text), c.plate)
        << int(c.text.r) << "," << int(c.text.g) << "," << int(c.text.b);
  }
}

TEST(Captions, EveryIconOfTheMenuShowsItsNameOnItsEdgeClearOfTheOthers) {
  const struct {
    const char* language;
    const char* hanoi;
    const char* specials;
    const char* privacy;
  } languages[] = {{"de", "Turm von Hanoi", "Sonderstücke", "Datenschutz"},
                   {"ru", "Ханойская башня", "особые предметы", "приватность"}};
  for (const auto& l : languages) {
    for (eng::Size size : {eng::Size{1024, 768}, eng::Size{2400, 1080}}) {
      SCOPED_TRACE(std::string(l.language) + " " + std::to_string(int(size.width)));
      // Has to run before the session below is built, on each pass, or the Russian passes would
      // look for captions while German ones are shown.
      PurgeLocalizedStringCache();  // the first language read stays otherwise
      eng::Harness::Options options;
      options.language = l.language;
      options.frameSize = size;
      GameSession game(options);
      game.launch();
      HelloWorld* menu = game.mainMenu();
      const struct {
        eng::Node* icon;
        const char* caption;
        // Picks the icon edge the caption must straddle: the upper one if true, else the lower.
        bool onTop;
      } icons[] = {{menu->hanoiButton(), l.hanoi, false},
                   {menu->specialsButton(), l.specials, false},
                   {menu->privacyButton(), l.privacy, true}};
      for (const auto& c : icons) {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(c.icon, nullptr);
        eng::Node* caption = game.h.findText(c.caption);
        ASSERT_NE(caption, nullptr);
        EXPECT_NE(Plate::of(caption), nullptr);
        const eng::Rect icon = c.icon->getWorldBoundingBox();
        const eng::Rect text = caption->getWorldBoundingBox();
        // World y grows upwards, so maxY is the top. With an edge at 100, a caption from 90 to 115
        // passes and one from 101 to 126 fails.
        const float edge = c.onTop ? icon.maxY() : icon.minY();
        EXPECT_LT(text.minY(), edge);
        EXPECT_GT(text.maxY(), edge);
        EXPECT_GE(text.minX(), 0);
        EXPECT_LE(text.maxX(), size.width);
      }
      // No two names (on their plates) run into each other.
      std::vector<eng::Node*> plates = game.h.findAll([&](eng::Node* n) {
        // Only plates hung directly on the menu layer are compared; those nested deeper are left
        // out.
        return dynamic_cast<Plate*>(n) && n->getParent() == menu && game.h.isShown(n);
      });
      ASSERT_GE(plates.size(), 8u);
      for (size_t i = 0; i < plates.size(); ++i) {
        // Starting at i + 1 takes each pair once and never a plate with itself, which would always
        // overlap; 8 plates give 28 pairs.
        for (size_t j = i + 1; j < plates.size(); ++j) {
          const auto* a = static_cast<Plate*>(plates[i])->text();
          const auto* b = static_cast<Plate*>(plates[j])->text();
          EXPECT_FALSE(eng::overlaps(a->getWorldBoundingBox(), b->getWorldBoundingBox()))
              << a->getString() << " / " << b->getString();
        }
      }
    }
  }
  // The last pass leaves Russian strings cached, which a later test in the same process would
  // otherwise read.
  PurgeLocalizedStringCache();
}

}  // namespace
