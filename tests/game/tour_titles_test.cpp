// Every dialog's title reads: on the tour's dialog screens, at every screen
// shape and in long-word and CJK languages, the title's lines stay large, the
// title lies inside its rounded panel and meets none of the panel's other
// texts, buttons and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "game/i18n/LocalizedString.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/ui/SceneKit.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;

const char* const kDialogs[] = {
    "auction_pause_panel", "auction_wallet_dialog",  "reveal_exit_panel",
    "blackjack_wallet_panel", "hanoi_chooser_3",     "hanoi_rules",
    "wallet_dialog",       "money_shop",             "desktop_best_balances",
    "desktop_privacy_policy", "desktop_more_apps",   "auction_wait_dialog",
    "casino_chooser",      "specials_popup_sell",    "slot_wallet_panel"};

struct Shape {
  eng::Size size;
  const char* language;
};

class DialogTitles : public ::testing::TestWithParam<Shape> {};

// What a node draws on screen: its own box where it draws itself (a picture,
// a text, a colour) and its shown children's (a button's own box can be larger
// than the picture it shows).
eng::Rect screenBox(const eng::Node* node) {
  const bool draws = dynamic_cast<const eng::Sprite*>(node) ||
                     dynamic_cast<const eng::Label*>(node) ||
                     dynamic_cast<const eng::LayerColor*>(node);
  eng::Rect box = draws ? node->getWorldBoundingBox() : eng::Rect{};
  for (const eng::NodePtr& child : node->getChildren())
    if (child->isVisible()) box = box.unionWith(screenBox(child.get()));
  return box;
}

std::string show(const eng::Rect& r) {
  char s[96];
  std::snprintf(s, sizeof s, "[%.0f..%.0f]x[%.0f..%.0f]", r.minX(), r.maxX(), r.minY(), r.maxY());
  return s;
}

// Inside the panel's outline: within its box, and in a corner square within
// the corner's quarter circle.
bool insideRounded(eng::Vec2 p, const eng::Rect& panel, float r) {
  if (!panel.containsPoint(p)) return false;
  const float cx = std::clamp(p.x, panel.minX() + r, panel.maxX() - r);
  const float cy = std::clamp(p.y, panel.minY() + r, panel.maxY() - r);
  return std::hypot(p.x - cx, p.y - cy) <= r;
}

TEST_P(DialogTitles, StayLargeInsideTheirPanelAndClearOfItsContent) {
  for (const char* name : kDialogs) {
    SCOPED_TRACE(name);
    eng::Harness::Options options;
    options.frameSize = GetParam().size;
    options.language = GetParam().language;
    PurgeLocalizedStringCache();  // the texts of this language, not of the last one run
    GameSession game(options);
    const tour::Screen* screen = tour::findScreen(name);
    ASSERT_NE(screen, nullptr);
    screen->setUp(game);
    game.h.step(2);
    const float H = eng::Director::instance().visibleSize().height;
    const std::vector<eng::Node*> titles = game.h.findAll([&](eng::Node* n) {
      return n->getTag() == game::ui::kPopupTitleTag && dynamic_cast<eng::Label*>(n) &&
             game.h.isShown(n);
    });
    ASSERT_EQ(titles.size(), 1u);
    auto* title = static_cast<eng::Label*>(titles[0]);
    const eng::Node* panel = title->getParent();
    ASSERT_NE(panel, nullptr);
    const eng::Rect box = title->getWorldBoundingBox();
    const std::string& text = title->getString();
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_GE(box.size.height / lines, H / 24) << "\"" << text << "\" " << show(box);

    const eng::Rect outline = panel->getWorldBoundingBox();
    for (eng::Vec2 corner : {eng::Vec2{box.minX(), box.minY()}, eng::Vec2{box.maxX(), box.minY()},
                             eng::Vec2{box.minX(), box.maxY()}, eng::Vec2{box.maxX(), box.maxY()}})
      EXPECT_TRUE(insideRounded(corner, outline, game::ui::kPanelRadius))
          << "\"" << text << "\" " << show(box) << " reaches out of its panel " << show(outline);

    // The panel's texts, plates, pictures and buttons (a menu's items one by one).
    std::vector<const eng::Node*> others;
    for (const eng::NodePtr& child : panel->getChildren()) {
      if (child.get() == title || !game.h.isShown(child.get())) continue;
      if (dynamic_cast<const eng::Menu*>(child.get())) {
        for (const eng::NodePtr& item : child->getChildren())
          if (game.h.isShown(item.get())) others.push_back(item.get());
      } else {
        others.push_back(child.get());
      }
    }
    ASSERT_FALSE(others.empty());
    for (const eng::Node* other : others) {
      const eng::Rect o = screenBox(other);
      std::string what = other->typeName();
      if (auto* label = dynamic_cast<const eng::Label*>(other)) what += " \"" + label->getString() + "\"";
      EXPECT_FALSE(eng::overlaps(box, o)) << "\"" << text << "\" " << show(box) << " meets " << what << " "
                                 << show(o);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DialogTitles,
    ::testing::Values(Shape{{1024, 768}, "en"}, Shape{{1024, 768}, "de"}, Shape{{1024, 768}, "lt"},
                      Shape{{1024, 768}, "ru"}, Shape{{1024, 768}, "ja"}, Shape{{1920, 1080}, "de"},
                      Shape{{1920, 1080}, "ru"}, Shape{{1920, 1080}, "ja"}, Shape{{2400, 1080}, "lt"},
                      Shape{{2400, 1080}, "ru"}, Shape{{2400, 1080}, "ja"}, Shape{{2048, 1536}, "de"}),
    [](const auto& info) {
      return std::to_string(int(info.param.size.width)) + "x" +
             std::to_string(int(info.param.size.height)) + "_" + info.param.language;
    });

}  // namespace
