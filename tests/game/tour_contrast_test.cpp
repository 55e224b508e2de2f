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
#include "game/ui/Stars.h"
#include "game/i18n/LocalizedString.h"
#include "tests/game/PassingOnRenderer.h"
#include "tests/render/GlContext.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;

// Measures how well fixed-colour labels stand out, using the relative luminance and contrast ratio
// of the web accessibility guidelines. For each entry of the check table a new session is set up
// on the named tour screen, and the entry's finder returns the labels to measure. Each label is
// drawn and then hidden for a second draw, and the pixels that changed inside its screen box give
// a sorted list of ratios. The GL context has to be current before the renderer is made, and it
// must outlive the textures.
double linear(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so black gives 0 and white gives 1. Green counts most: {0, 200, 0}
// comes to about 0.41.
double luminance(const uint8_t* rgb) {
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}
// The order of the arguments doesn't matter. Equal luminances give 1, black against white gives
// 1.05 / 0.05 = 21, and the 0.05 keeps the divisor above zero.
double contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The node's box on screen, in pixels from the bottom-left corner.
eng::Rect screenBox(const eng::Node* node) {
  // This box is in the parent's coordinates, so it is the parent, not the node, that converts the
  // corners.
  const eng::Rect box = node->getBoundingBox();
  const eng::Node* parent = node->getParent();
  if (!parent) return box;
  const eng::Vec2 a = parent->convertToWorldSpace({box.minX(), box.minY()});
  const eng::Vec2 b = parent->convertToWorldSpace({box.maxX(), box.maxY()});
  // A mirrored parent can swap the corners; the minimum and the absolute difference keep the
  // origin at the lower left and the size positive.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The rows are stored from the top down while boxes count from the bottom, so at() flips y: with a
// height of 1080, y 0 is row 1079. It checks no bounds; measure() clamps its box first.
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
  // The box is clamped to the picture. The casts drop fractions and the end is exclusive, so the +
  // 1 keeps the last, partly covered pixel: a maxX of 100.4 ends the loop after x = 100.
  const int x0 = std::max(0, int(box.minX())), x1 = std::min(with.width, int(box.maxX()) + 1);
  const int y0 = std::max(0, int(box.minY())), y1 = std::min(with.height, int(box.maxY()) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* a = with.at(x, y);
      const uint8_t* b = without.at(x, y);
      // The sum over three channels runs from 0 to 765. Faint edge pixels, which the text changes
      // by 48 or less, are left out.
      const int differs = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      // The text's full colour is compared with the background pixel, so blended edge pixels don't
      // lower the ratio.
      if (differs > 48) ratios.push_back(contrast(text, luminance(b)));
    }
  }
  Measure m;
  m.pixels = ratios.size();
  if (ratios.empty()) return m;
  std::sort(ratios.begin(), ratios.end());
  // With 1000 ratios this is index 50, which leaves 950 at or above it; with fewer than 20 it is
  // the smallest.
  m.low = ratios[ratios.size() / 20];
  m.median = ratios[ratios.size() / 2];
  return m;
}

// Null when no auction is on screen. The finders below use the result unchecked, so the screen's
// setUp must have reached the auction.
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
      // Nothing but the text may change between the two draws: whatever else moved inside the box
      // would be counted as text.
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
                           // The casts matter: std::to_string of a float would put a decimal point
                           // into the test name, which googletest doesn't allow.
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

// The GL renderer that leaves out the drawing while a screen is being set up
// (hundreds of frames of scripted play nobody looks at); pictures still load
// and go up as they would. Only the frames the test reads are drawn.
class QuietUntilLooked : public game::testing::PassingOnRenderer {
 public:
  void look() { quiet_ = false; }

  void beginFrame(int width, int height, const eng::Mat4& projection, eng::Color4B clear) override {
    if (!quiet_) PassingOnRenderer::beginFrame(width, height, projection, clear);
  }
  void drawTriangles(const eng::Texture* texture, const eng::Vertex* vertices,
                     size_t count) override {
    if (!quiet_) PassingOnRenderer::drawTriangles(texture, vertices, count);
  }
  void beginClipMask() override {
    if (!quiet_) PassingOnRenderer::beginClipMask();
  }
  void beginClipContent(bool inverted) override {
    if (!quiet_) PassingOnRenderer::beginClipContent(inverted);
  }
  void endClip() override {
    if (!quiet_) PassingOnRenderer::endClip();
  }
  void endFrame() override {
    if (!quiet_) PassingOnRenderer::endFrame();
  }

 private:
  bool quiet_ = true;
};

struct ScreensAtSize {
  eng::Size size;
  const char* language;
  int shard;
};

class TourTexts : public ::testing::TestWithParam<ScreensAtSize> {};

// Texts that tell the player what just happened, and the screens of the tour
// that must show them (and so have them measured) in every language. A row
// with a key is the string file's text up to its first number; the one
// without is the slot's win: "+ N$" over the reels and "N$" in the window.
struct Shown {
  const char* screen;
  const char* key;
  const char* english;
};

const Shown kMustShow[] = {
    {"auction_sold_to_you", "sold_to_you", "SOLD TO YOU"},
    {"auction_sold_to_you", "opened_at_the_end", "opened when the auction ends"},
    {"auction_bidding_player_leads", "your_bid", "your bid"},
    {"blackjack_betting", "place_your_bet", "tap a chip to place your bet"},
    {"blackjack_mid_deal", "stake", "stake"},
    {"blackjack_win", "result_win", "win"},
    {"blackjack_bust_result", "result_bust", "bust"},
    {"blackjack_push", "result_push", "push"},
    {"slot_win_label", nullptr, "the amount won, in the \"pays in\" window"},
    {"hanoi_finished", "hanoi_moves_line", "moves: %i, fewest possible: %i"},
    {"hanoi_rules", "hanoi_stars_meaning",
     "5 stars for the fewest possible moves, fewer for every extra few"},
    {"career_record_hanoi", "stats_hanoi", "Tower of Hanoi, best stars"},
    {"career_record_hanoi", "hanoi_stars_meaning",
     "5 stars for the fewest possible moves, fewer for every extra few"},
    {"specials", "specials_title", "your specials"},
    {"specials", "specials_tier_legend", "the digit left of a row: the tier that row gives, up to 5"},
    {"specials", "specials_count_legend", "the small number on a special: the copies you hold"},
    {"specials_popup_sell", "special_item", "special item"},
    {"wallet_dialog", "wallet_title", "your wallet"},
    {"money_shop", "money_shop_title", "more money"},
    {"auction_wait_dialog", "auction_wait_title", "the auction is not ready"},
    {"casino_chooser", "casino_title", "casino"},
    {"hanoi_chooser_3", "hanoi_title", "Tower of Hanoi"},
    {"auction_pause_panel", "pause_title", "auction paused"},
    {"reveal_exit_panel", "reveal_exit_title", "leave the reveal?"},
    {"hanoi_rules", "hanoi_rules_title", "rules"},
    {"desktop_best_balances", "best_balances_title", "your best balances"},
    {"desktop_privacy_policy", "privacy_title", "privacy policy"},
    {"desktop_privacy_policy", "privacy_text", "Crateloft collects no personal data"},
    {"desktop_more_apps", "more_apps_title", "more games"},
    {"desktop_more_apps", "more_apps_text", "Crateloft is our only game so far."},
};

// Without spaces and line breaks, which wrapping moves about.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

bool shows(const std::vector<std::string>& measured, const Shown& row) {
  if (!row.key) {
    return std::any_of(measured.begin(), measured.end(), [&](const std::string& text) {
      return text.size() > 2 && text[0] == '+' && text.back() == '$' &&
             std::find(measured.begin(), measured.end(), text.substr(1)) != measured.end();
    });
  }
  std::string wanted = LocalizedString(row.key, row.english);
  wanted = squeezed(wanted.substr(0, wanted.find('%')));
  if (wanted.empty()) return false;
  return std::any_of(measured.begin(), measured.end(), [&](const std::string& text) {
    return text.find(wanted) != std::string::npos;
  });
}

// The rating stars (shapes, not text) are measured one star at a time against
// what is behind them, at 3:1 as a picture that carries meaning.
int measureStars(game::testing::GameSession& game, const Frame& with, const ScreensAtSize& param,
                 const std::string& screen) {
  int measured = 0;
  for (eng::Node* node : game.h.findAll([&](eng::Node* n) {
         return dynamic_cast<game::ui::StarRow*>(n) && game.h.isShown(n);
       })) {
    auto* row = static_cast<game::ui::StarRow*>(node);
    Frame without;
    row->setVisible(false);
    if (!draw(without)) {
      ADD_FAILURE() << "no picture";
      return measured;
    }
    row->setVisible(true);
    const eng::Size size = row->getContentSize();
    const float star = size.height, step = row->total() > 1
                                               ? (size.width - star) / float(row->total() - 1)
                                               : 0;
    for (int i = 0; i < row->total(); ++i) {
      const bool lit = i < row->earned();
      const eng::Color4F c = lit ? game::ui::StarRow::kGold : game::ui::StarRow::kGrey;
      const uint8_t colour[3] = {uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255)};
      const eng::Vec2 a = row->convertToWorldSpace({i * step, 0});
      const eng::Vec2 b = row->convertToWorldSpace({i * step + star, star});
      const eng::Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                          std::abs(b.y - a.y)};
      const Measure m = measure(with, without, box, colour);
      if (m.pixels < 20) continue;
      ++measured;
      std::printf("%dx%d %s %-30s star %d (%s)              95%% of %6zu pixels >= %5.2f, median "
                  "%5.2f (needs 3.0)\n",
                  int(param.size.width), int(param.size.height), param.language, screen.c_str(),
                  i + 1, lit ? "gold" : "grey", m.pixels, m.low, m.median);
      EXPECT_GE(m.low, 3.0) << "star " << i + 1 << (lit ? " (gold)" : " (grey)") << ": 95% of "
                            << m.pixels << " pixels reach " << m.low;
    }
  }
  return measured;
}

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
    options.language = param.language;
    PurgeLocalizedStringCache();  // the texts of this language, not of the last one run
    GameSession game(options);
    auto renderer = std::make_unique<QuietUntilLooked>();
    QuietUntilLooked* looking = renderer.get();
    eng::Director::instance().setRenderer(std::move(renderer));
    screen.setUp(game);
    game.h.step(2);
    looking->look();
    // The screen as it is, once; then each text hidden in turn.
    Frame with;
    ASSERT_TRUE(draw(with));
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
        if (!inside && eng::overlaps(label->getWorldBoundingBox(), dialog->getWorldBoundingBox()))
          return true;
      }
      return false;
    };
    std::vector<std::string> shown;
    for (eng::Node* node : labels) {
      if (underADialog(node)) continue;
      auto* label = static_cast<eng::Label*>(node);
      Frame without;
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
      shown.push_back(squeezed(label->getString()));
      std::printf("%dx%d %s %-30s %-24.24s 95%% of %6zu pixels >= %5.2f, median %5.2f (needs %.1f)\n",
                  int(param.size.width), int(param.size.height), param.language, screen.name.c_str(),
                  label->getString().c_str(), m.pixels, m.low, m.median, least);
      EXPECT_GE(m.low, least) << "\"" << label->getString() << "\" colour " << int(drawn.r) << ","
                              << int(drawn.g) << "," << int(drawn.b) << ": 95% of " << m.pixels
                              << " pixels reach " << m.low << ", median " << m.median;
    }
    const int stars = measureStars(game, with, param, screen.name);
    if (screen.name == "hanoi_finished" || screen.name == "career_record_hanoi") {
      EXPECT_GT(stars, 0) << "the rating stars were not measured";
    }
    for (const Shown& row : kMustShow) {
      if (screen.name == row.screen) {
        EXPECT_TRUE(shows(shown, row)) << "\"" << row.english << "\" is not shown and measured";
      }
    }
    eng::Director::instance().reset();
  }
  EXPECT_GT(measured, 0);
}

std::vector<ScreensAtSize> shards() {
  std::vector<ScreensAtSize> all;
  for (eng::Size size : {eng::Size{2048, 1536}, eng::Size{1920, 1080}, eng::Size{2400, 1080}}) {
    for (const char* language : {"en", "de", "lt", "ru", "ja"}) {
      for (int k = 0; k < kShards; ++k) all.push_back({size, language, k});
    }
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Screens, TourTexts, ::testing::ValuesIn(shards()),
                         [](const auto& info) {
                           return std::to_string(int(info.param.size.width)) + "x" +
                                  std::to_string(int(info.param.size.height)) + "_" +
                                  info.param.language + "_" + std::to_string(info.param.shard);
                         });

}  // namespace
