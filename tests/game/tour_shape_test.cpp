// Pictures that stand for a thing of a fixed shape (cards, the reels'
// symbols, the paytable's rows, the bidders' placards) keep that shape on
// screen at every screen shape, within a tenth, where the backgrounds behind
// them are stretched to fill the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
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
