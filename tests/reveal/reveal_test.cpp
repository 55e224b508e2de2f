// The reveal: entries from the lot record, one per tap, their credit, colours
// and totals, and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/nodes/Menu.h"
#include "game/content/ContentTables.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/reveal/Item.h"
#include "game/scenes/reveal/LinePlace.h"
#include "tests/auction/Road.h"

using namespace auction_test;
namespace ui = game::ui;
namespace settingKeys = game::settingKeys;

namespace {

// One box as it goes into the record. An empty items list stands for a box without items, and
// special 0 for a box without a special.
struct BoxRecord {
  int picture;
  std::vector<int> items;
  int special = 0;
};
// One won storage: bigs holds its big items' picture numbers, which lie outside the boxes.
struct Lot {
  int storage, price;
  std::vector<BoxRecord> boxes;
  std::vector<int> bigs;
};

// Writes the lots key by key, as won storages, without going through an auction. An empty list
// writes no lot, which is how NothingBought gets its case. Money is not touched here; start() sets
// it.
void writeLots(eng::SettingsStore& store, const std::vector<Lot>& lots) {
  for (const Lot& lot : lots) {
    const int n = lot.storage;
    store.setBool(settingKeys::storageWon(n), true);
    store.setInt(settingKeys::storagePrice(n), lot.price);
    store.setInt(settingKeys::storageTotalBoxes(n), static_cast<int>(lot.boxes.size()));
    for (size_t b = 0; b < lot.boxes.size(); ++b) {
      // Box numbers in the keys start at 1, as do the item and big item numbers below, so boxes[0]
      // is stored as box 1.
      const int box = static_cast<int>(b) + 1;
      store.setInt(settingKeys::storageBoxPicture(n, box), lot.boxes[b].picture);
      store.setInt(settingKeys::storageBoxSpecial(n, box), lot.boxes[b].special);
      // Only filled slots get a key. A box such as {8, {}, 21} leaves a picture and a special but
      // no item, and the reveal is expected to show an "empty baggage" entry for it.
      for (size_t i = 0; i < lot.boxes[b].items.size(); ++i)
        store.setInt(settingKeys::storageBoxItem(n, box, static_cast<int>(i) + 1),
                     lot.boxes[b].items[i]);
    }
    for (size_t k = 0; k < lot.bigs.size(); ++k)
      store.setInt(settingKeys::storageBigItemPicture(n, static_cast<int>(k) + 1), lot.bigs[k]);
  }
  // One flush after the last lot, so the whole record is written out before start() goes on to
  // open the reveal.
  store.flush();
}

// What one entry showed.
struct Seen {
  int tag;  // entry picture tag, 0 when there is none (an empty box)
  int storage;
  int box;  // tag of the box picture shown, 10000 for none
  // Compared with null or with another look's pointer, never read through, so the node need not
  // outlive the look.
  const eng::Node* boxNode;
  std::string value;  // the item value label
  int money;          // stored money once it is shown
};

// A reveal of lots written straight into the record.
class RevealRun {
 public:
  RevealRun() = default;
  explicit RevealRun(const eng::Harness::Options& options) : road(options) {}
  // Money and lots must be in the store before startReveal(), because the scene takes its entries
  // from that record. The method returns void because ASSERT_NE needs it to, so the scene is
  // handed over through the field.
  void start(const std::vector<Lot>& lots, int money = 100) {
    road.h.store().setInt("money", money);
    writeLots(road.h.store(), lots);
    road.startReveal();
    scene = road.reveal();
    ASSERT_NE(scene, nullptr);
  }
  // Waits until the next entry may be asked for.
  bool ready() {
    // All three conditions are needed: the button can be shown and enabled while the gate still
    // blocks it, and an open dialog disables the menu. A negative result from stepUntil means the
    // limit of 8 passed first, and that becomes false.
    return road.stepUntil(
               [&] {
                 return road.h.isShown(scene->nextButton()) && scene->menu()->isEnabled() &&
                        !scene->isGateBusy();
               },
               8) >= 0;
  }
  // Takes a snapshot of the entry now on show. It first lets 0.7 pass, which is also long enough
  // for the coin sound to have started, so a look moves the game on and is no good for checking
  // the moment of arrival.
  Seen look() {
    road.h.advance(0.7);
    const eng::Node* picture = scene->entryPicture();
    return {picture ? picture->getTag() : 0,
            currentStorage,
            currentBag1,
            scene->boxPicture(),
            scene->itemValueLabel()->getString(),
            road.h.saved().getInt("money")};
  }
  // Every entry to the totals.
  std::vector<Seen> revealAll() {
    // An entry leaves entries() when it is shown, so the list is already one shorter after the
    // first look. Eight entries make one look for the gate's opening and seven taps, each with its
    // own look. When a wait or a tap fails the list comes back short, so callers check its size
    // before they index it.
    std::vector<Seen> seen;
    if (!ready()) return seen;
    seen.push_back(look());  // the gate's opening brings the first one
    while (!scene->entries().empty()) {
      // Waits on both sides of the tap: before it so that the tap is accepted, after it because
      // the next entry may belong to a new storage whose gate has to open first.
      if (!ready() || !road.h.tap(scene->nextButton())) break;
      if (!ready()) break;
      seen.push_back(look());
    }
    return seen;
  }
  // Call it once revealAll() has emptied the entries: the next tap then brings the totals. With
  // entries left, the same tap would only show another one.
  void toTotals() {
    ASSERT_TRUE(ready());
    ASSERT_TRUE(road.h.tap(scene->nextButton()));
    road.h.advance(0.7);
  }

  Road road;
  // Borrowed from the road, null until start(). Once a test has left the reveal it asks
  // road.reveal() and no longer uses this pointer.
  ItemsScene* scene = nullptr;
};

// Gives each test one run with default options. Tests that need several runs or a frame size of
// their own build a RevealRun themselves.
class Reveal : public ::testing::Test, public RevealRun {};

}  // namespace

TEST(Items, EntryFieldsByKind) {
  eng::Harness h;
  struct Case {
    int item, price, special, bag, storage;
    int value;
    bool empty, big;
    const char* picture;
  };
  // Bag 0 marks a big item, valued from its own table and pictured from itemsBig. Item 0 is an
  // empty bag worth 0 that still has a picture, that of item 1. A special replaces the picture
  // only: item 1 with special 21 shows tier21.png but keeps the value vertes[1].
  const Case cases[] = {
      {3, 40, 0, 7, 2, vertes[3], false, false, "items/3.jpeg"},
      {0, 40, 0, 7, 2, 0, true, false, "items/1.jpeg"},
      {1, 40, 21, 7, 2, vertes[1], false, false, "specials/tier21.png"},
      {5, 40, 0, 0, 2, dideliu_daiktu_vertes1[5], false, true, "itemsBig/5.png"},
  };
  for (const Case& c : cases) {
    auto item = Item::create(c.item, c.price, c.special, c.bag, c.storage);
    ASSERT_NE(item, nullptr) << c.picture;
    EXPECT_EQ(item->getPrice(), c.price);
    EXPECT_EQ(item->getSpecial(), c.special);
    EXPECT_EQ(item->getBagNr(), c.bag);
    EXPECT_EQ(item->getStorage(), c.storage);
    EXPECT_EQ(item->getItem(), c.item);
    EXPECT_EQ(item->getValue(), c.value) << c.picture;
    EXPECT_EQ(item->isEmptyBag(), c.empty);
    EXPECT_EQ(item->isBigItem(), c.big);
    EXPECT_EQ(item->entryPicture(), c.picture);
  }
  // If both tables held the same number at index 5, the big item case above would pass with the
  // wrong table.
  EXPECT_NE(dideliu_daiktu_vertes1[5], vertes[5]) << "the big item's own table";
  EXPECT_EQ(Item::create(5000, 1, 0, 3, 1), nullptr) << "no picture, no entry";
}

TEST_F(Reveal, EntriesComeStorageByStorageBigItemsFirstThenBoxByBox) {
  const int big20 = firstBigWorth(20), big0 = firstBigWorth(0), big10 = firstBigWorth(10);
  // Storage 4's box has the picture of storage 2's first box.
  start({{2, 40, {{7, {3, 1}}, {8, {}, 21}}, {big20, big0}}, {4, 10, {{7, {5}}}, {big10}}});
  // Storage 2 gives two big items, two small ones, the special and the empty box, six in all;
  // storage 4 adds a big item and a small one. The count is taken before the gate opens, while no
  // entry has been used up.
  EXPECT_EQ(scene->entries().size(), 8u);
  EXPECT_EQ(scene->gateLabel()->getString(), "#2");
  const std::vector<Seen> seen = revealAll();
  struct Expect {
    int tag, storage, box;
  };
  // A big item's tag is 20000 plus its picture number, a box's 10000 plus its picture number;
  // small items and specials carry their plain number. Box 7 was recorded as {3, 1}, yet 1 is
  // expected before 3.
  const Expect expected[] = {
      {20000 + big20, 2, 10000},
      {20000 + big0, 2, 10000},
      {1, 2, 10007},
      {3, 2, 10007},
      {21, 2, 10008},
      {0, 2, 10008},
      {20000 + big10, 4, 10000},
      {5, 4, 10007},
  };
  // Has to stop the test on a mismatch, because the loop below indexes expected by seen's size.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].tag, expected[i].tag) << i;
    EXPECT_EQ(seen[i].storage, expected[i].storage) << i;
    EXPECT_EQ(seen[i].box, expected[i].box) << i;
  }
  // The box that held only a special comes once more for its "empty baggage".
  EXPECT_NE(seen[4].boxNode, seen[5].boxNode);
  // A new storage brings its first box afresh, even with a picture seen before.
  EXPECT_EQ(seen[6].boxNode, nullptr);
  EXPECT_NE(seen[7].boxNode, nullptr);
  EXPECT_EQ(scene->gateLabel()->getString(), "#4");
  // Every value credited and saved, the special not.
  const int values[] = {20, 0, vertes[1], vertes[3], 0, 0, 10, vertes[5]};
  // Starts from start()'s default of 100 and adds up entry by entry: 120 after the first big item,
  // still 120 after the worthless one, then vertes[1] more. A credit given late or twice shows at
  // its own index.
  int money = 100;
  for (size_t i = 0; i < seen.size(); ++i) {
    money += values[i];
    EXPECT_EQ(seen[i].money, money) << i;
  }
  // The special brings no money but is counted under its own key, once.
  EXPECT_EQ(road.h.saved().getInt("tier21"), 1);
  // The prices of both storages, 40 + 10.
  EXPECT_EQ(totalCost, 50);
}

TEST(RevealTotals, ValueColoursAndTotals) {
  // Price against what was found: the storage value turns green only above the price.
  struct Case {
    int price;
    std::vector<int> items;  // small items of one box, beside one big item worth 20
    const char* total;
    eng::Color3B totalColour;
    eng::Color3B storageColour;
  };
  const eng::Color3B green{0, 170, 0}, red{255, 0, 0};
  const int worth20 = 1, worth0 = firstSmallWorth(0), worth5 = firstSmallWorth(5);
  // Item 1 is named outright and not looked up by worth, so its value is confirmed before the sums
  // below rely on it.
  ASSERT_EQ(vertes[worth20], 20);
  // The big item adds 20 to each case. First 20 + 20 - 40 = 0, which is red since breaking even is
  // not above the price; then 20 + 5 + 0 + 20 - 20 = 25, green with a plus sign; last 20 + 0 - 60
  // = -40, red.
  const Case cases[] = {
      {40, {worth20}, "0$", red, red},
      {20, {worth5, worth0, worth20}, "+25$", green, green},
      {60, {worth0}, "-40$", red, red},
  };
  for (const Case& c : cases) {
    RevealRun run;
    auto& road = run.road;
    // A reference to the pointer, since run.start() fills it in afterwards; a copy taken here
    // would stay null.
    ItemsScene*& scene = run.scene;
    run.start({{1, c.price, {{4, c.items}}, {firstBigWorth(20)}}});
    const auto seen = run.revealAll();
    ASSERT_EQ(seen.size(), 1 + c.items.size()) << c.total;
    EXPECT_EQ(scene->storageValueLabel()->getColor(), c.storageColour) << c.total;
    run.toTotals();
    // The totals reuse the item value label for the overall result, so the storage value's colour
    // had to be checked before toTotals().
    EXPECT_EQ(scene->itemValueLabel()->getString(), c.total);
    EXPECT_EQ(scene->itemValueLabel()->getColor(), c.totalColour) << c.total;
    EXPECT_TRUE(scene->itemValueLabel()->isVisible());
    EXPECT_FALSE(scene->costLabel()->isVisible());
    EXPECT_TRUE(road.h.isShown(scene->closeButton()));
    EXPECT_FALSE(road.h.isShown(scene->nextButton()));
  }
}

TEST_F(Reveal, AnItemWorthNothingIsRedAndSilent) {
  const int worth0 = firstSmallWorth(0);
  start({{1, 5, {{4, {worth0}}}, {firstBigWorth(0)}}});
  const auto seen = revealAll();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].value, "0$");
  EXPECT_EQ(scene->itemValueLabel()->getColor(), (eng::Color3B{255, 0, 0}));
  EXPECT_EQ(seen[1].money, 100);
  // Both entries are worth 0 and each look waited long enough for a coin, so a sound from either
  // of them would be counted here.
  EXPECT_EQ(road.played("audio/coin2.wav"), 0);
}

TEST_F(Reveal, CreditIsSavedWhenRevealedTheCoinFollows) {
  // A big item first, then a small one: both saved at once, before the coin.
  start({{1, 5, {{4, {1}}}, {firstBigWorth(20)}}});
  // Steps only until the picture appears, not through ready() or look(): those let more time pass,
  // and the coin could have sounded before the check that it has not.
  ASSERT_GE(road.stepUntil([&] { return scene->entryPicture() != nullptr; }, 5), 0);
  EXPECT_EQ(road.h.saved().getInt("money"), 120) << "saved the moment it is shown";
  EXPECT_EQ(road.played("audio/coin2.wav"), 0);
  road.h.advance(0.7);
  EXPECT_EQ(road.played("audio/coin2.wav"), 1);
  EXPECT_EQ(pinigu5, 120);
  ASSERT_TRUE(ready());
  ASSERT_TRUE(road.h.tap(scene->nextButton()));
  // A single step after the tap, to show that the second credit is stored at once too: 120 + 20 =
  // 140.
  road.h.step();
  EXPECT_EQ(road.h.saved().getInt("money"), 140);
  // A new process sees the credit.
  road.h.reopenStore();
  EXPECT_EQ(road.h.saved().getInt("money"), 140);
}

TEST_F(Reveal, NextWaitsForTheGate) {
  start({{1, 5, {{4, {1, 3}}}, {firstBigWorth(20)}}});
  EXPECT_TRUE(scene->isGateBusy());
  // The button itself is enabled, so it is the gate that must turn the tap away. One big and two
  // small items make three entries, and all three must still be there afterwards.
  EXPECT_TRUE(scene->nextButton()->isEnabled());
  road.h.tap(scene->nextButton());
  road.h.step();
  EXPECT_EQ(scene->entries().size(), 3u) << "a tap behind the closed gate does nothing";
  ASSERT_TRUE(ready());
  EXPECT_EQ(scene->entries().size(), 2u) << "the opened gate brought the first";
}

TEST_F(Reveal, NothingBought) {
  start({});
  EXPECT_TRUE(scene->entries().empty());
  EXPECT_EQ(scene->gate(), nullptr);
  EXPECT_TRUE(road.h.isShown(scene->descriptionLabel()));
  EXPECT_EQ(scene->descriptionLabel()->getString(), "sorry,\nyou haven't won any storage");
  const eng::Size visible = eng::Director::instance().visibleSize();
  EXPECT_FLOAT_EQ(scene->descriptionLabel()->getPositionX(), visible.width / 2);
  EXPECT_FLOAT_EQ(scene->descriptionLabel()->getPositionY(), 3 * visible.height / 4);
  EXPECT_FALSE(road.h.isShown(scene->nextButton()));
  ASSERT_TRUE(road.h.isShown(scene->closeButton()));
  // Read before the tap, because closing stores the current time as lastAuction, narrowed to 32
  // bits.
  const int64_t now = road.h.clock().nowSeconds();
  ASSERT_TRUE(road.h.tap(scene->closeButton()));
  EXPECT_EQ(road.h.saved().getInt("lastAuction"), static_cast<int32_t>(now));
  EXPECT_EQ(road.bridge().count("showLocalNotification"), 1u);
  road.h.advance(1.2);
  EXPECT_EQ(road.reveal(), nullptr) << "on to the main menu";
}

TEST_F(Reveal, ExitingEarlyKeepsOnlyWhatWasRevealed) {
  start({{1, 5, {{4, {1, 3}}}, {firstBigWorth(20)}}});
  ASSERT_TRUE(ready());
  EXPECT_EQ(road.h.saved().getInt("money"), 120);
  road.h.pressBack();
  ASSERT_NE(scene->getChildByTag(ItemsScene::kExitPanelTag), nullptr);
  EXPECT_FALSE(scene->menu()->isEnabled());
  // "cancel" closes it, the back key opens it again, and a second back key leaves.
  ASSERT_TRUE(road.h.tapText("cancel"));
  EXPECT_EQ(scene->getChildByTag(ItemsScene::kExitPanelTag), nullptr);
  EXPECT_TRUE(scene->menu()->isEnabled());
  road.h.pressBack();
  road.h.pressBack();
  // The time is already stored when leaving begins, before the 1.2 wait in which the scene
  // changes.
  EXPECT_GT(road.h.saved().getInt("lastAuction"), 0);
  road.h.advance(1.2);
  EXPECT_EQ(road.reveal(), nullptr);
  EXPECT_EQ(road.h.saved().getInt("money"), 120) << "the two small items were never credited";
}

TEST_F(Reveal, WalletDialogAndTheBackKey) {
  start({{1, 5, {{4, {1}}}, {firstBigWorth(20)}}});
  scene->describeWalletCallback(nullptr);
  ASSERT_NE(scene->getChildByTag(ItemsScene::kWalletDialogTag), nullptr);
  EXPECT_FALSE(scene->menu()->isEnabled());
  // One back key closes the dialog and does nothing more: it must not open the exit panel as well,
  // and the menu has to come back to life.
  road.h.pressBack();
  EXPECT_EQ(scene->getChildByTag(ItemsScene::kWalletDialogTag), nullptr);
  EXPECT_EQ(scene->getChildByTag(ItemsScene::kExitPanelTag), nullptr);
  EXPECT_TRUE(scene->menu()->isEnabled());
}

// Every element of an item's screen where the layout puts it, as shares of the
// visible size, on a 4:3 tablet and a 16:9 phone.
TEST(RevealLayout, AnItemsScreenStandsWhereItBelongsOnTabletAndPhone) {
  for (const eng::Size frame : {eng::Size{2048, 1536}, eng::Size{1280, 720}}) {
    SCOPED_TRACE(frame.width);
    eng::Harness::Options options;
    options.frameSize = frame;
    RevealRun run(options);
    const int item = firstSmallWorth(20);
    run.start({{1, 40, {{4, {item}}}, {firstBigWorth(0)}}});
    ASSERT_TRUE(run.ready());  // the big item
    ASSERT_TRUE(run.road.h.tap(run.scene->nextButton()));
    ASSERT_TRUE(run.ready());  // the small item has arrived
    ItemsScene* scene = run.scene;
    const float W = eng::Director::instance().visibleSize().width;
    const float H = eng::Director::instance().visibleSize().height;
    // The picture is placed by its lower left corner: it is 0.41 H wide and centred on W/4, hence
    // half of that, 0.205 H, is taken off. With H = 700 the y is 400 - 143.5 = 256.5.
    const eng::Vec2 itemSpot{W / 4 - 0.205f * H, 4 * H / 7 - 0.205f * H};
    struct Spot {
      const char* name;
      const eng::Node* node;
      eng::Vec2 at;
    };
    const Spot spots[] = {
        {"item value", scene->itemValueLabel(), {3 * W / 4, H / 4}},
        {"cost", scene->costLabel(), {W / 4 - H / 8, H / 4}},
        {"storage value", scene->storageValueLabel(), {W / 4 + H / 8, H / 4}},
        {"box", scene->boxPicture(), {W / 4, H / 4}},
        {"item picture", scene->entryPicture(), itemSpot},
        {"next", scene->nextButton(), {W - ui::displayedWidth(scene->nextButton()), H / 2}},
    };
    for (const Spot& spot : spots) {
      ASSERT_NE(spot.node, nullptr) << spot.name;
      EXPECT_NEAR(spot.node->getPositionX(), spot.at.x, 0.5f) << spot.name;
      EXPECT_NEAR(spot.node->getPositionY(), spot.at.y, 0.5f) << spot.name;
    }
    EXPECT_NEAR(ui::displayedHeight(scene->nextButton()), H / 3, 0.5f);
    EXPECT_NEAR(ui::displayedHeight(scene->costLabel()), H / 16, 0.5f);
    // Box pictures differ in shape, so only the longer side is held to H/8.
    EXPECT_NEAR(
        std::max(ui::displayedWidth(scene->boxPicture()), ui::displayedHeight(scene->boxPicture())),
        H / 8, 0.5f);
    // The name at 3H/4 and the line below at H/2, centred at 3W/4 unless that
    // would run under the next button (then further left); the name at most
    // 0.3 H tall and 0.4 W wide, the line below at most 0.2 H tall and 0.35 W wide.
    const eng::Node* name = scene->descriptionLabel();
    const eng::Node* line = scene->subDescriptionLabel();
    EXPECT_NEAR(name->getPositionY(), 3 * H / 4, 0.5f);
    EXPECT_NEAR(line->getPositionY(), H / 2, 0.5f);
    EXPECT_LE(name->getPositionX(), 3 * W / 4 + 0.5f);
    EXPECT_LE(line->getPositionX(), 3 * W / 4 + 0.5f);
    EXPECT_LE(ui::displayedHeight(name), 0.3f * H + 0.5f);
    EXPECT_LE(ui::displayedWidth(name), 0.4f * W + 0.5f);
    EXPECT_LE(ui::displayedHeight(line), 0.2f * H + 0.5f);
    EXPECT_LE(ui::displayedWidth(line), 0.35f * W + 0.5f);
    // The value keeps the scale "0$" got at start: 0.2 H tall.
    EXPECT_NEAR(ui::displayedHeight(scene->itemValueLabel()), 0.2f * H, 0.5f);
  }
}

TEST_F(Reveal, WhileTheGateIsShutTheExitQuestionShowsInFrontOfIt) {
  start({{1, 40, {{4, {firstSmallWorth(20)}}}, {firstBigWorth(0)}}});
  ASSERT_NE(scene->gate(), nullptr);
  EXPECT_FLOAT_EQ(scene->gate()->getPositionY(), 0);  // shut
  road.h.pressBack();
  const eng::Node* panel = scene->getChildByTag(ItemsScene::kExitPanelTag);
  ASSERT_NE(panel, nullptr);
  // The higher order is drawn later and so in front; with a lower one the question would open
  // unseen behind the shut gate.
  EXPECT_GT(panel->getLocalZOrder(), scene->gate()->getLocalZOrder());
  // Everything else of the scene stays behind the gate.
  for (const eng::Node* node : {static_cast<const eng::Node*>(scene->menu()),
                                static_cast<const eng::Node*>(scene->descriptionLabel())})
    EXPECT_LT(node->getLocalZOrder(), scene->gate()->getLocalZOrder());
}

TEST(RevealTextRoom, ALineKeepsItsCentreShrinksOrSlidesInwards) {
  struct Case {
    const char* what;
    float width, scale, x, left, right;
    float wantScale, wantX;
  };
  // Width is unscaled and x is the centre. Width 100 at scale 2 covers 200, so at x 600 it ends
  // exactly at 700 and stays. Width 200 at 650 would end at 750 and moves to 600; at 320 it would
  // begin at 220 and moves to 400. Width 800 exceeds the room of 400, so the scale halves and x
  // becomes the middle, 500.
  const Case cases[] = {
      {"fits where it is", 100, 1, 500, 300, 700, 1, 500},
      {"runs past the right end: slides left", 100, 2, 600, 300, 700, 2, 600},
      {"would pass the right end", 200, 1, 650, 300, 700, 1, 600},
      {"would pass the left end", 200, 1, 320, 300, 700, 1, 400},
      {"wider than the room: shrinks to it, centred in it", 800, 1, 650, 300, 700, 0.5f, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const reveal::LinePlace place = reveal::keepWithin(c.width, c.scale, c.x, c.left, c.right);
    EXPECT_FLOAT_EQ(place.scale, c.wantScale);
    EXPECT_FLOAT_EQ(place.x, c.wantX);
  }
}

namespace {

// The small items whose name (or second line) is longest in the language in force.
std::vector<int> longestTexts(bool secondLine, size_t count) {
  // Length first, item number second, so that sorting the pairs orders by length. The reverse
  // iterators put the longest first, and of two equal lengths the higher item number.
  std::vector<std::pair<size_t, int>> lengths;
  for (int n = 1; n <= viso_daiktu_paveiksliuku; ++n) {
    const std::string key = std::to_string(n);
    const std::string text =
        secondLine ? LocalizedItemSubDescription(key, "") : LocalizedItemDescription(key, "item");
    size_t codePoints = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped.
    // The two bytes C3 A9 count as one. By bytes, Russian and Japanese texts would seem longer
    // than they are.
    for (unsigned char c : text) codePoints += (c & 0xC0) != 0x80;
    lengths.push_back({codePoints, n});
  }
  std::sort(lengths.rbegin(), lengths.rend());
  std::vector<int> items;
  for (size_t i = 0; i < count && i < lengths.size(); ++i) items.push_back(lengths[i].second);
  return items;
}

// Both caches outlive a single run, so texts of one language would otherwise be served to the
// next.
void purgeItemTexts() {
  PurgeLocalizedItemDescriptionCache();
  PurgeLocalizedItemSubDescriptionCache();
}

}  // namespace

// The longest names and second lines of each language stay between the item's
// picture and the next button, on a tablet and on 16:9 and 20:9 phones.
TEST(RevealLayout, NamesAndSecondLinesEndLeftOfTheNextButton) {
  for (const char* language : {"en", "de", "lt", "ru", "ja"}) {
    for (const eng::Size frame :
         {eng::Size{2048, 1536}, eng::Size{1920, 1080}, eng::Size{2400, 1080}}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(int(frame.width)) + "x" +
                   std::to_string(int(frame.height)));
      // Must come before the new run and before longestTexts(), which would otherwise measure
      // texts kept from the previous language.
      purgeItemTexts();
      eng::Harness::Options options;
      options.frameSize = frame;
      options.language = language;
      RevealRun run(options);
      // Measured only after the run exists, since its options put the language in force.
      const std::vector<int> names = longestTexts(false, 4), lines = longestTexts(true, 4);
      // Names go into one box and second lines into another, eight small items in all. An item may
      // be in both lists and is then simply shown twice.
      run.start({{1, 40, {{4, names}, {5, lines}}, {firstBigWorth(0)}}});
      ItemsScene* scene = run.scene;
      const float W = eng::Director::instance().visibleSize().width;
      const float H = eng::Director::instance().visibleSize().height;
      int checked = 0;
      ASSERT_TRUE(run.ready());  // the big item
      while (!scene->entries().empty()) {
        ASSERT_TRUE(run.road.h.tap(scene->nextButton()));
        ASSERT_TRUE(run.ready());
        run.road.h.advance(0.7);
        const float buttonLeft = scene->nextButton()->getBoundingBox().minX();
        for (const eng::Node* label : {scene->descriptionLabel(), scene->subDescriptionLabel()}) {
          const eng::Rect box = label->getBoundingBox();
          SCOPED_TRACE(label->displayedText());
          EXPECT_LT(box.maxX(), buttonLeft);
          EXPECT_GT(box.minX(), W / 4 + 0.205f * H);  // right of the item's picture
          // A text shrunk to almost nothing would pass the two checks above, so its height needs a
          // floor.
          EXPECT_GT(box.size.height, 0.02f * H);      // still readable
        }
        ++checked;
      }
      // Four names and four second lines. Without this count the test would pass even if the loop
      // had found no entries to check.
      EXPECT_EQ(checked, 8);
    }
  }
  // The last language was Japanese; later tests in this process must not get its texts from the
  // caches.
  purgeItemTexts();
}
