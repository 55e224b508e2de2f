// Pictures that stand for a thing of a fixed shape (cards, the reels'
// symbols, the paytable's rows, the bidders' placards) keep that shape on
// screen at every screen shape, within a tenth, where the backgrounds behind
// them are stretched to fill the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "game/content/Pictures.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;

struct Shape {
  const char* screen;
  const char* what;
  bool (*matches)(const std::string& picture);
};

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

const Shape kShapes[] = {
    {"blackjack_player_five_cards", "cards",
     [](const std::string& p) { return startsWith(p, "cards/"); }},
    {"slot_idle", "reel symbols",
     [](const std::string& p) { return p == "7.png" || p == "cherry.png" || startsWith(p, "specials/"); }},
    {"slot_paytable", "the paytable's rows",
     [](const std::string& p) { return p == "slotMachinePaytable.png"; }},
    {"auction_every_bidder_bids", "bidders' placards",
     [](const std::string& p) { return startsWith(p, "opponent_"); }},
};

class TourShapes : public ::testing::TestWithParam<eng::Size> {};

TEST_P(TourShapes, ThingsKeepTheirShapeOnScreen) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(std::string(shape.screen) + ": " + shape.what);
    const tour::Screen* screen = tour::findScreen(shape.screen);
    ASSERT_NE(screen, nullptr);
    eng::Harness::Options options;
    options.frameSize = GetParam();
    GameSession game(options);
    screen->setUp(game);
    game.h.step(2);
    int measured = 0;
    for (eng::Node* node : game.h.findAll([&](eng::Node* n) {
           auto* sprite = dynamic_cast<eng::Sprite*>(n);
           // Cells turned about their axis on the reel are drawn foreshortened on purpose.
           return sprite && shape.matches(sprite->picture()) && game.h.isShown(n) &&
                  sprite->getRotationX() == 0 && sprite->getRotationY() == 0 &&
                  (!sprite->getParent() || (sprite->getParent()->getRotationX() == 0 &&
                                            sprite->getParent()->getRotationY() == 0));
         })) {
      const eng::Size own = node->getContentSize();
      const eng::Rect shown = node->getWorldBoundingBox();
      ASSERT_GT(own.height, 0);
      ASSERT_GT(shown.size.height, 0);
      const double ratio = (shown.size.width / shown.size.height) / (own.width / own.height);
      EXPECT_NEAR(ratio, 1.0, 0.1) << static_cast<eng::Sprite*>(node)->picture();
      ++measured;
    }
    EXPECT_GT(measured, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TourShapes,
                         ::testing::Values(eng::Size{2048, 1536}, eng::Size{1920, 1080},
                                           eng::Size{2400, 1080}),
                         [](const auto& info) {
                           return std::to_string(int(info.param.width)) + "x" +
                                  std::to_string(int(info.param.height));
                         });

}  // namespace

namespace {

// Every picture on every tour screen keeps its shape within a tenth, but for
// those stretched on purpose, each with its reason.
struct Stretched {
  const char* screens;  // the screens' names start so ("" for all)
  const char* picture;  // the picture's name starts so
  const char* why;
};

const Stretched kStretched[] = {
    {"", "plate", "a pill whose middle stretches to the length of its text"},
    {"", "gate.png", "the rolling gate fills the storage's opening at the screen's shape"},
    {"", "inside.png", "the storage's back wall, stretched to the screen"},
    {"", "background_storage.png", "the auction's facade, stretched to the screen"},
    {"", "blackJackBackground.jpg", "the table, stretched to the screen"},
    {"", "slotMachinebackground.png", "the cabinet and wall, stretched to the screen"},
    {"", "hanoiBackground.jpg", "the night sky and ground, stretched to the screen"},
    {"", "slotMachineFace.png",
     "the glass over the reel window: it stretches with the cabinet so that the two line up"},
    {"", "slot.jpg", "a reel's cell fills its third of the window, which stretches with the cabinet"},
};

// Pictures stored narrower than the thing they show (the auction used to
// stretch them): their true shape is this much wider than the file.
struct Narrow {
  const char* picture;  // the picture's name starts so
  double widen;
};

const Narrow kDrawnNarrow[] = {{"boxes/", kWideArt}, {"itemsBig/", kWideArt}};

double trueWidening(const std::string& picture) {
  for (const Narrow& n : kDrawnNarrow) {
    if (picture.rfind(n.picture, 0) == 0) return n.widen;
  }
  return 1;
}

bool stretchedOnPurpose(const std::string& screen, const std::string& picture) {
  for (const Stretched& s : kStretched) {
    if (screen.rfind(s.screens, 0) == 0 && picture.rfind(s.picture, 0) == 0) return true;
  }
  return false;
}

class TourPictures : public ::testing::TestWithParam<eng::Size> {};

TEST_P(TourPictures, EveryPictureKeepsItsShape) {
  int measured = 0;
  for (const tour::Screen& screen : tour::screens()) {
    SCOPED_TRACE(screen.name);
    eng::Harness::Options options;
    options.frameSize = GetParam();
    GameSession game(options);
    screen.setUp(game);
    game.h.step(2);
    for (eng::Node* node : game.h.findAll([&](eng::Node* n) {
           auto* sprite = dynamic_cast<eng::Sprite*>(n);
           if (!sprite || !game.h.isShown(n) || sprite->picture().empty()) return false;
           // Cells turned about their axis on the reel are drawn foreshortened on purpose.
           for (eng::Node* p = n; p; p = p->getParent()) {
             if (p->getRotationX() != 0 || p->getRotationY() != 0) return false;
           }
           return true;
         })) {
      auto* sprite = static_cast<eng::Sprite*>(node);
      const eng::Size own = sprite->getContentSize();
      if (own.width <= 0 || own.height <= 0) continue;
      // The lengths on screen of the picture's own width and height, whichever way it is turned.
      const eng::Vec2 o = sprite->convertToWorldSpace({0, 0});
      const eng::Vec2 x = sprite->convertToWorldSpace({own.width, 0});
      const eng::Vec2 y = sprite->convertToWorldSpace({0, own.height});
      const double across = std::hypot(x.x - o.x, x.y - o.y);
      const double up = std::hypot(y.x - o.x, y.y - o.y);
      if (across < 1 || up < 1) continue;
      const double ratio =
          (across / up) / (own.width * trueWidening(sprite->picture()) / own.height);
      ++measured;
      if (stretchedOnPurpose(screen.name, sprite->picture())) continue;
      EXPECT_NEAR(ratio, 1.0, 0.1) << sprite->picture() << " drawn " << across << "x" << up;
    }
  }
  EXPECT_GT(measured, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, TourPictures,
                         ::testing::Values(eng::Size{1920, 1080}, eng::Size{1024, 768},
                                           eng::Size{2400, 1080}),
                         [](const auto& info) {
                           return std::to_string(int(info.param.width)) + "x" +
                                  std::to_string(int(info.param.height));
                         });

}  // namespace
