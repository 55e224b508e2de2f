// Texts of a fixed colour drawn over our own pictures, measured on the tour's
// screens as they are drawn through GL: each screen is drawn once as it is and
// once with the text hidden; the pixels that differ are the text, and the second
// picture shows what lies behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/render/GlRenderer.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/auction/Opponent.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "game/ui/SceneKit.h"
#include "game/ui/Plate.h"
#include "tests/render/GlContext.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;

double linear(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const uint8_t* rgb) {
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}
double contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The node's box on screen, in pixels from the bottom-left corner.
eng::Rect screenBox(const eng::Node* node) {
  const eng::Rect box = node->getBoundingBox();
  const eng::Node* parent = node->getParent();
  if (!parent) return box;
  const eng::Vec2 a = parent->convertToWorldSpace({box.minX(), box.minY()});
  const eng::Vec2 b = parent->convertToWorldSpace({box.maxX(), box.maxY()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  const uint8_t* at(int x, int yFromBottom) const {
    return &rgba[(size_t(height - 1 - yFromBottom) * width + x) * 4];
  }
};

bool draw(Frame& frame) {
  eng::Director::instance().drawFrame();
  return eng::Director::instance().renderer().readPixels(frame.rgba, frame.width, frame.height);
}

struct Measure {
  size_t pixels = 0;
  double low = 0;  // 95 of every 100 pixels of the text reach at least this contrast
  double median = 0;
};

// The contrast of a text of `colour` against what is drawn behind it.
Measure measure(const Frame& with, const Frame& without, const eng::Rect& box,
                const uint8_t colour[3]) {
  const double text = luminance(colour);
  std::vector<double> ratios;
  const int x0 = std::max(0, int(box.minX())), x1 = std::min(with.width, int(box.maxX()) + 1);
  const int y0 = std::max(0, int(box.minY())), y1 = std::min(with.height, int(box.maxY()) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* a = with.at(x, y);
      const uint8_t* b = without.at(x, y);
      const int differs = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      if (differs > 48) ratios.push_back(contrast(text, luminance(b)));
    }
  }
  Measure m;
  m.pixels = ratios.size();
  if (ratios.empty()) return m;
  std::sort(ratios.begin(), ratios.end());
  m.low = ratios[ratios.size() / 20];
  m.median = ratios[ratios.size() / 2];
  return m;
}

AuctionScene* auction(GameSession& game) {
  return game.layer<AuctionScene>(game::SceneId::Auction);
}

struct Check {
  const char* screen;
  const char* text;
  uint8_t colour[3];
  double least;  // 4.5 for text of an ordinary size, 3 for large text
  std::function<std::vector<eng::Node*>(GameSession&)> find;
};

const Check kChecks[] = {
    {"auction_bidding_bidder_leads",
     "the balance, black on the facade",
     {0, 0, 0},
     4.5,
     [](GameSession& game) { return std::vector<eng::Node*>{auction(game)->moneyLabel()}; }},
    {"auction_every_bidder_bids",
     "a bid, white on its bidder's plate",
     {255, 255, 255},
     4.5,
     [](GameSession& game) {
       std::vector<eng::Node*> labels;
       for (int n = 1; n <= 6; ++n) labels.push_back(auction(game)->bidder(n)->bidLabel());
       return labels;
     }},
    {"auction_bidding_player_leads",
     "the price, green over the storage",
     {0, 200, 0},
     3.0,
     [](GameSession& game) { return std::vector<eng::Node*>{auction(game)->priceLabel()}; }},
    {"reveal_gate_closed",
     "the storage's number, black on the gate",
     {0, 0, 0},
     3.0,
     [](GameSession& game) {
       return std::vector<eng::Node*>{game.layer<ItemsScene>(game::SceneId::Reveal)->gateLabel()};
     }},
};

class TourContrast : public ::testing::TestWithParam<eng::Size> {};

TEST_P(TourContrast, FixedColourTextsStandOutFromOurPictures) {
  const eng::Size size = GetParam();
  auto& context = testing_gl::OffscreenContext::current(int(size.width), int(size.height));
  ASSERT_TRUE(context.ok()) << context.error();
  for (const Check& check : kChecks) {
    SCOPED_TRACE(std::string(check.screen) + ": " + check.text);
    const tour::Screen* screen = tour::findScreen(check.screen);
    ASSERT_NE(screen, nullptr);
    eng::Harness::Options options;
    options.frameSize = size;
    GameSession game(options);
    eng::Director::instance().setRenderer(std::make_unique<eng::GlRenderer>());
    screen->setUp(game);
    game.h.step(2);
    const std::vector<eng::Node*> texts = check.find(game);
    ASSERT_FALSE(texts.empty());
    for (eng::Node* text : texts) {
      ASSERT_NE(text, nullptr);
      ASSERT_TRUE(game.h.isShown(text));
      Frame with, without;
      ASSERT_TRUE(draw(with));
      text->setVisible(false);
      ASSERT_TRUE(draw(without));
      text->setVisible(true);
      const Measure m = measure(with, without, screenBox(text), check.colour);
      std::printf("%dx%d %-32s %-46s contrast: 95%% of %zu pixels >= %.2f, median %.2f\n",
                  int(size.width), int(size.height), check.screen, check.text, m.pixels, m.low,
                  m.median);
      ASSERT_GT(m.pixels, 50u) << "the text was not drawn";
      EXPECT_GE(m.low, check.least);
    }
    eng::Director::instance().reset();  // textures go while the context lives
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TourContrast,
                         ::testing::Values(eng::Size{2048, 1536}, eng::Size{1920, 1080},
                                           eng::Size{2400, 1080}),
                         [](const auto& info) {
                           return std::to_string(int(info.param.width)) + "x" +
                                  std::to_string(int(info.param.height));
                         });

// Every text of every tour screen against what is drawn behind it: the labels
// of text buttons (on their plates), the labels on our pictures and on the
// panels. A text is hidden for the second picture by making it transparent, so
// a plate or backing strip behind it stays. Texts at least 28 pixels tall on
// screen are large text and need 3:1; smaller ones need 4.5:1. The screens are
// dealt into shards so that the run spreads over several processes.
constexpr int kShards = 6;

struct ScreensAtSize {
  eng::Size size;
  int shard;
};

class TourTexts : public ::testing::TestWithParam<ScreensAtSize> {};

TEST_P(TourTexts, EveryTextStandsOutFromWhatIsBehindIt) {
  const ScreensAtSize param = GetParam();
  auto& context =
      testing_gl::OffscreenContext::current(int(param.size.width), int(param.size.height));
  ASSERT_TRUE(context.ok()) << context.error();
  const std::vector<tour::Screen>& all = tour::screens();
  ASSERT_GT(all.size(), size_t(kShards));
  int measured = 0;
  for (size_t i = size_t(param.shard); i < all.size(); i += kShards) {
    const tour::Screen& screen = all[i];
    SCOPED_TRACE(screen.name);
    eng::Harness::Options options;
    options.frameSize = param.size;
    GameSession game(options);
    eng::Director::instance().setRenderer(std::make_unique<eng::GlRenderer>());
    screen.setUp(game);
    game.h.step(2);
    const std::vector<eng::Node*> labels = game.h.findAll([&](eng::Node* n) {
      auto* label = dynamic_cast<eng::Label*>(n);
      return label && !label->getString().empty() && label->getOpacity() > 0 && game.h.isShown(n);
    });
    // The scene's texts under an open dialog (a rounded panel of two thirds of
    // the screen) are not there to be read; nor, with a popup open, are those
    // beside it, dimmed by its backdrop.
    const std::vector<eng::Node*> dialogs = game.h.findAll([&](eng::Node* n) {
      return dynamic_cast<eng::ClippingNode*>(n) && game.h.isShown(n) &&
             n->getWorldBoundingBox().size.width > param.size.width / 2;
    });
    auto underADialog = [&](eng::Node* label) {
      for (eng::Node* dialog : dialogs) {
        bool inside = false;
        for (eng::Node* p = label; p && !inside; p = p->getParent()) inside = p == dialog;
        if (!inside && dynamic_cast<game::ui::PopupPanel*>(dialog)) return true;
        const eng::Rect a = label->getWorldBoundingBox(), b = dialog->getWorldBoundingBox();
        const bool covered = a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
                             b.minY() < a.maxY();
        if (!inside && covered) return true;
      }
      return false;
    };
    for (eng::Node* node : labels) {
      if (underADialog(node)) continue;
      auto* label = static_cast<eng::Label*>(node);
      Frame with, without;
      ASSERT_TRUE(draw(with));
      const uint8_t opacity = label->getOpacity();
      label->setOpacity(0);
      ASSERT_TRUE(draw(without));
      label->setOpacity(opacity);
      const eng::Color4B drawn = label->displayedColor();
      const uint8_t colour[3] = {drawn.r, drawn.g, drawn.b};
      const eng::Rect box = screenBox(label);
      const Measure m = measure(with, without, box, colour);
      if (m.pixels < 20) continue;  // off screen, or under something else
      const double least = box.size.height >= 28 ? 3.0 : 4.5;
      ++measured;
      std::printf("%dx%d %-30s %-24.24s 95%% of %6zu pixels >= %5.2f, median %5.2f (needs %.1f)\n",
                  int(param.size.width), int(param.size.height), screen.name.c_str(),
                  label->getString().c_str(), m.pixels, m.low, m.median, least);
      EXPECT_GE(m.low, least) << "\"" << label->getString() << "\" colour " << int(drawn.r) << ","
                              << int(drawn.g) << "," << int(drawn.b) << ": 95% of " << m.pixels
                              << " pixels reach " << m.low << ", median " << m.median;
    }
    eng::Director::instance().reset();
  }
  EXPECT_GT(measured, 0);
}

std::vector<ScreensAtSize> shards() {
  std::vector<ScreensAtSize> all;
  for (eng::Size size : {eng::Size{2048, 1536}, eng::Size{1920, 1080}, eng::Size{2400, 1080}}) {
    for (int k = 0; k < kShards; ++k) all.push_back({size, k});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Screens, TourTexts, ::testing::ValuesIn(shards()),
                         [](const auto& info) {
                           return std::to_string(int(info.param.size.width)) + "x" +
                                  std::to_string(int(info.param.size.height)) + "_" +
                                  std::to_string(info.param.shard);
                         });

}  // namespace
