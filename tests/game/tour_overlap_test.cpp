// Our own pictures keep clear of the texts whose place and size are fixed, and
// of the things the player has to see: on the tour's screens, at every screen
// shape and in a long-word and a CJK language, the screen box of each named
// text (with the plate behind it) meets none of the named pictures' boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/PictureOutline.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/auction/AuctionState.h"
#include "game/scenes/auction/Opponent.h"
#include "game/scenes/casino/BlackJackScene.h"
#include "game/scenes/hanoi/HanoiScene.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "game/ui/Plate.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;

struct Box {
  Box(std::string what_, eng::Rect rect_, const eng::Node* owner_ = nullptr, eng::Rect text_ = {})
      : what(std::move(what_)), rect(rect_), owner(owner_), text(text_) {}
  std::string what;
  eng::Rect rect;
  const eng::Node* owner = nullptr;  // a text and its own plate may meet
  // For a plate: its text's box. Where two fixed texts meet each other, no
  // plate can keep clear of both.
  eng::Rect text;
};

// A node's box on screen together with everything drawn under it (a plate is
// the union of its three slices).
eng::Rect screenBox(const eng::Node* node) {
  eng::Rect box = node->getWorldBoundingBox();
  for (const eng::NodePtr& child : node->getChildren())
    if (child->isVisible()) box = box.unionWith(screenBox(child.get()));
  return box;
}

// A text's own box and, when it stands on one, its plate's.
void addText(std::vector<Box>& out, const std::string& what, eng::Node* text, bool plate = true) {
  ASSERT_NE(text, nullptr) << what;
  out.push_back({what, text->getWorldBoundingBox(), text});
  const game::ui::Plate* p = game::ui::Plate::of(text);
  if (plate && p && p->isVisible()) out.push_back({what + "'s plate", screenBox(p), text});
}

std::string show(const eng::Rect& r) {
  char s[96];
  std::snprintf(s, sizeof s, "[%.0f..%.0f]x[%.0f..%.0f]", r.minX(), r.maxX(), r.minY(), r.maxY());
  return s;
}

struct Clear {
  const char* screen;
  const char* what;
  float leastAspect;  // checked on screens at least this much wider than high
  // The things that must stay clear of each other: each of `texts` against
  // each of `pictures`.
  std::function<void(GameSession&, std::vector<Box>& texts, std::vector<Box>& pictures)> find;
};

blackJackScene* table(GameSession& game) {
  return game.layer<blackJackScene>(game::SceneId::BlackJack);
}

void cards(blackJackScene* t, std::vector<Box>& pictures) {
  for (const auto* hand : {&t->dealerHand(), &t->playerHand(), &t->deck()})
    for (const eng::NodePtr& card : *hand) pictures.push_back({"a card", screenBox(card.get())});
}

void resultWord(GameSession& game, std::vector<Box>& texts, std::vector<Box>& pictures) {
  blackJackScene* t = table(game);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->outcome(), nullptr);
  ASSERT_TRUE(game.h.isShown(t->outcome()));
  texts.push_back({"the result's word", screenBox(t->outcome())});
  cards(t, pictures);
}

// "close" beside the large totals: each text against the other's plates (the
// texts' own places are fixed).
void revealTotals(GameSession& game, std::vector<Box>& texts, std::vector<Box>& pictures,
                  bool closeText) {
  auto* scene = game.layer<ItemsScene>(game::SceneId::Reveal);
  ASSERT_NE(scene, nullptr);
  eng::Node* close = scene->closeButton();
  const std::pair<const char*, eng::Node*> totals[] = {{"the cost", scene->descriptionLabel()},
                                                       {"the value", scene->subDescriptionLabel()},
                                                       {"the gain", scene->itemValueLabel()}};
  auto add = [&](std::vector<Box>& out, const char* what, eng::Node* node, bool text) {
    ASSERT_TRUE(game.h.isShown(node)) << what;
    if (text) {
      out.push_back({what, node->getWorldBoundingBox(), node});
    } else if (const game::ui::Plate* p = game::ui::Plate::of(node)) {
      out.push_back({std::string(what) + "'s plate", screenBox(p), node,
                     node->getWorldBoundingBox()});
    }
  };
  add(closeText ? texts : pictures, "close", close, closeText);
  for (const auto& [what, node] : totals) add(closeText ? pictures : texts, what, node, !closeText);
}

const Clear kClears[] = {
    {"blackjack_win", "the result's word against the cards", 0, resultWord},
    {"blackjack_dealer_draws", "the result's word against three dealer's cards", 0, resultWord},
    // The amount itself stands on the 5 chip and grows to 2.2 times: on a 4:3
    // screen, or over a dealer's hand of three, it reaches the cards whatever
    // their size.
    {"blackjack_win", "the result at its largest against two dealer's cards", 1.7f,
     [](GameSession& game, std::vector<Box>& texts, std::vector<Box>& pictures) {
       blackJackScene* t = table(game);
       ASSERT_NE(t, nullptr);
       ASSERT_TRUE(game.h.isShown(t->resultLabel()));
       addText(texts, "the result", t->resultLabel());
       cards(t, pictures);
     }},
    {"auction_every_bidder_bids", "the shown bidders against the door opening", 0,
     [](GameSession& game, std::vector<Box>& texts, std::vector<Box>& pictures) {
       auto* scene = game.layer<AuctionScene>(game::SceneId::Auction);
       ASSERT_NE(scene, nullptr);
       const eng::Node* inside = scene->getChildByTag(20 + currentBag);
       ASSERT_NE(inside, nullptr);
       texts.push_back({"the door opening", inside->getWorldBoundingBox()});
       for (int n = 1; n <= 6; ++n) {
         Opponent* b = scene->bidder(n);
         ASSERT_NE(b, nullptr);
         ASSERT_TRUE(b->standsShown()) << "bidder " << n;
         pictures.push_back({"bidder " + std::to_string(n), b->getWorldBoundingBox()});
       }
     }},
    {"reveal_totals", "close against the totals' plates", 0,
     [](GameSession& game, std::vector<Box>& texts, std::vector<Box>& pictures) {
       revealTotals(game, texts, pictures, true);
     }},
    {"reveal_totals", "the totals against close's plate", 0,
     [](GameSession& game, std::vector<Box>& texts, std::vector<Box>& pictures) {
       revealTotals(game, texts, pictures, false);
     }},
    {"hanoi_finished", "the stars strip against the rings", 0,
     [](GameSession& game, std::vector<Box>& texts, std::vector<Box>& pictures) {
       auto* scene = game.layer<HanoiScene>(game::SceneId::Hanoi);
       ASSERT_NE(scene, nullptr);
       game.h.advance(0.3);  // the strip at its full size
       const eng::Node* stars = scene->getChildByTag(HanoiScene::kStarsTag);
       ASSERT_NE(stars, nullptr);
       texts.push_back({"the stars strip", screenBox(stars)});
       for (int n = 1; n <= scene->board().rings(); ++n)
         pictures.push_back({"ring " + std::to_string(n), screenBox(scene->ring(n))});
     }},
};

// Every top bar's balance stands right of the wallet icon: its plate must not
// reach over the wallet drawn in it.
const char* const kTopBars[] = {"main_menu_fresh", "auction_bidding_bidder_leads", "reveal_totals",
                                "blackjack_betting", "slot_idle"};

struct Shape {
  eng::Size size;
  const char* language;
};

class TourClear : public ::testing::TestWithParam<Shape> {};

void setUp(GameSession& game, const char* name) {
  const tour::Screen* screen = tour::findScreen(name);
  ASSERT_NE(screen, nullptr) << name;
  screen->setUp(game);
  game.h.step(2);
}

eng::Harness::Options optionsFor(const Shape& shape) {
  eng::Harness::Options options;
  options.frameSize = shape.size;
  options.language = shape.language;
  return options;
}

TEST_P(TourClear, OurPicturesKeepClearOfFixedTexts) {
  for (const Clear& clear : kClears) {
    SCOPED_TRACE(std::string(clear.screen) + ": " + clear.what);
    const eng::Size size = GetParam().size;
    if (size.width < clear.leastAspect * size.height) continue;
    GameSession game(optionsFor(GetParam()));
    setUp(game, clear.screen);
    std::vector<Box> texts, pictures;
    clear.find(game, texts, pictures);
    ASSERT_FALSE(texts.empty());
    ASSERT_FALSE(pictures.empty());
    for (const Box& text : texts)
      for (const Box& picture : pictures) {
        if (text.owner && text.owner == picture.owner) continue;
        if (picture.text.size.width > 0 && eng::overlaps(text.rect, picture.text)) {
          std::printf("%s %s meets %s's text %s: their places are fixed\n", text.what.c_str(),
                      show(text.rect).c_str(), picture.what.c_str(), show(picture.text).c_str());
          continue;
        }
        EXPECT_FALSE(eng::overlaps(text.rect, picture.rect))
            << text.what << " " << show(text.rect) << " meets " << picture.what << " "
            << show(picture.rect);
      }
  }
}

TEST_P(TourClear, TheBalancePlateKeepsClearOfTheWallet) {
  for (const char* name : kTopBars) {
    SCOPED_TRACE(name);
    GameSession game(optionsFor(GetParam()));
    setUp(game, name);
    const float H = eng::Director::instance().visibleSize().height;
    // The wallet icon: the picture item at the top-left corner; the balance:
    // the plate of the text ending in "$" at the icon's height.
    std::vector<eng::Node*> icons = game.h.findAll([&](eng::Node* n) {
      if (!dynamic_cast<eng::MenuItemImage*>(n) || !game.h.isShown(n)) return false;
      const eng::Rect r = n->getWorldBoundingBox();
      return r.minX() < 1 && r.maxY() > H - 1;
    });
    ASSERT_EQ(icons.size(), 1u);
    // The wallet as drawn: its picture's opaque part.
    const eng::Sprite* picture = nullptr;
    for (const eng::NodePtr& child : icons[0]->getChildren())
      if (auto* sprite = dynamic_cast<const eng::Sprite*>(child.get()); sprite && sprite->isVisible())
        picture = sprite;
    ASSERT_NE(picture, nullptr);
    const eng::Size own = picture->getContentSize();
    const std::vector<eng::Vec2>& outline =
        eng::opaqueOutline(picture->picture(), {0, 0, own.width, own.height});
    ASSERT_FALSE(outline.empty()) << picture->picture();
    const eng::Rect shown = picture->getWorldBoundingBox();
    float right = 0;
    for (const eng::Vec2& p : outline) right = std::max(right, p.x);
    const eng::Rect icon{shown.minX(), shown.minY(), right * shown.size.width / own.width,
                         shown.size.height};
    std::vector<eng::Node*> plates = game.h.findAll([&](eng::Node* n) {
      auto* plate = dynamic_cast<game::ui::Plate*>(n);
      if (!plate || !plate->text() || !game.h.isShown(n)) return false;
      const std::string& s = plate->text()->getString();
      const eng::Rect r = screenBox(n);
      return !s.empty() && s.back() == '$' && r.minY() < icon.midY() && icon.midY() < r.maxY();
    });
    ASSERT_EQ(plates.size(), 1u);
    const eng::Rect plate = screenBox(plates[0]);
    EXPECT_FALSE(eng::overlaps(plate, icon)) << "the balance's plate " << show(plate)
                                    << " meets the wallet " << show(icon);
  }
}

// The table is stretched to the screen; the shoe's place and the printed suits
// lie on it as pictures of their own, so they keep their shape, and the shoe's
// place still lies round the whole deck.
TEST_P(TourClear, TheShoesPlaceLiesRoundTheDeckInItsOwnShape) {
  GameSession game(optionsFor(GetParam()));
  setUp(game, "blackjack_betting");
  auto shown = [&](const char* picture) {
    return game.h.findAll([&](eng::Node* n) {
      auto* sprite = dynamic_cast<eng::Sprite*>(n);
      return sprite && sprite->picture() == picture && game.h.isShown(n);
    });
  };
  for (const char* picture : {"blackJackShoe.png", "blackJackSuits.png"}) {
    SCOPED_TRACE(picture);
    const std::vector<eng::Node*> found = shown(picture);
    ASSERT_EQ(found.size(), 1u);
    const eng::Size own = found[0]->getContentSize();
    const eng::Rect box = found[0]->getWorldBoundingBox();
    ASSERT_GT(own.height, 0);
    ASSERT_GT(box.size.height, 0);
    EXPECT_NEAR((box.size.width / box.size.height) / (own.width / own.height), 1.0, 0.1)
        << show(box);
  }
  const eng::Rect shoe = shown("blackJackShoe.png").at(0)->getWorldBoundingBox();
  // Before the first bet every card lies on the deck.
  const std::vector<eng::Node*> cards = game.h.findAll([&](eng::Node* n) {
    auto* sprite = dynamic_cast<eng::Sprite*>(n);
    return sprite && sprite->picture().rfind("cards/", 0) == 0 && game.h.isShown(n);
  });
  ASSERT_FALSE(cards.empty());
  for (eng::Node* card : cards) {
    const eng::Rect c = card->getWorldBoundingBox();
    EXPECT_TRUE(shoe.minX() < c.minX() && c.maxX() < shoe.maxX() && shoe.minY() < c.minY() &&
                c.maxY() < shoe.maxY())
        << "a card " << show(c) << " reaches out of the shoe's place " << show(shoe);
  }
}

// The slot cabinet and its glass are stretched to the screen; their lamps are
// pictures of their own, round at every shape, and the sign's nine lie on the glass.
TEST_P(TourClear, TheSlotLampsStayRoundOnTheirCabinet) {
  GameSession game(optionsFor(GetParam()));
  setUp(game, "slot_idle");
  const std::vector<eng::Node*> lamps = game.h.findAll([&](eng::Node* n) {
    auto* sprite = dynamic_cast<eng::Sprite*>(n);
    return sprite && sprite->picture() == "slotMachineLamp.png" && game.h.isShown(n);
  });
  const std::vector<eng::Node*> faces = game.h.findAll([&](eng::Node* n) {
    auto* sprite = dynamic_cast<eng::Sprite*>(n);
    return sprite && sprite->picture() == "slotMachineFace.png" && game.h.isShown(n);
  });
  ASSERT_EQ(lamps.size(), 24u);
  ASSERT_EQ(faces.size(), 1u);
  const eng::Rect face = faces[0]->getWorldBoundingBox();
  const eng::Size screen = eng::Director::instance().visibleSize();
  int onTheGlass = 0;
  for (eng::Node* lamp : lamps) {
    const eng::Rect box = lamp->getWorldBoundingBox();
    EXPECT_NEAR(box.size.width / box.size.height, 1.0, 0.1) << show(box);
    EXPECT_TRUE(box.minX() > 0 && box.maxX() < screen.width && box.minY() > 0 &&
                box.maxY() < screen.height)
        << show(box);
    if (face.minX() < box.minX() && box.maxX() < face.maxX() && face.minY() < box.minY() &&
        box.maxY() < face.maxY())
      ++onTheGlass;
  }
  EXPECT_GE(onTheGlass, 9);
}

INSTANTIATE_TEST_SUITE_P(Screens, TourClear,
                         ::testing::Values(Shape{{1920, 1080}, "de"}, Shape{{1920, 1080}, "ja"},
                                           Shape{{1024, 768}, "de"}, Shape{{1024, 768}, "ja"},
                                           Shape{{1024, 768}, "ru"}, Shape{{1024, 768}, "lt"},
                                           Shape{{2048, 1536}, "ru"}, Shape{{2400, 1080}, "de"},
                                           Shape{{2400, 1080}, "ja"}),
                         [](const auto& info) {
                           return std::to_string(int(info.param.size.width)) + "x" +
                                  std::to_string(int(info.param.size.height)) + "_" +
                                  info.param.language;
                         });

}  // namespace
