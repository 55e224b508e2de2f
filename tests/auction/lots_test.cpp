// Drawing storages and boxes, and the lot record they leave behind.
#include "game/scenes/auction/Lots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/app/Keys.h"
#include "game/content/ContentTables.h"
#include "tests/auction/Seams.h"

namespace settingKeys = game::settingKeys;
using auction_test::Seams;

namespace {

// Does what the auction's putBox / putBigItem do to the record, and remembers
// every call and every box drawn.
struct RecordingPlacer : lot::StoragePlacer {
  struct Call {
    bool box;
    int picture, column, slot, number;
  };
  int money = 500;
  std::vector<Call> calls;
  std::vector<lot::BoxContents> boxes;
  void putBox(int n, int picture, int column, int slot, int box) override {
    calls.push_back({true, picture, column, slot, box});
    boxes.push_back(lot::setupBag(box, n, money));
    lot::recordBoxPicture(n, box, picture);
  }
  void putBigItem(int n, int picture, int column, int slot, int place) override {
    calls.push_back({false, picture, column, slot, place});
    lot::recordBigItemPicture(n, place, picture);
  }
};

// The published value ceilings of the classes 0..6 (-1: none), written out here
// rather than taken from the generator.
constexpr int kPublishedCeiling[7] = {9, 29, 99, 299, 499, 999, -1};

// The picture of the dearest small item worth at most `ceiling`, and of the
// cheapest worth more.
int dearestUpTo(int ceiling) {
  int best = 0;
  for (int i = 1; i <= viso_daiktu_paveiksliuku; ++i)
    if (daiktu_vertes[i] <= ceiling && (best == 0 || daiktu_vertes[i] > daiktu_vertes[best]))
      best = i;
  return best;
}
int cheapestAbove(int ceiling) {
  int best = 0;
  for (int i = 1; i <= viso_daiktu_paveiksliuku; ++i)
    if (daiktu_vertes[i] > ceiling && (best == 0 || daiktu_vertes[i] < daiktu_vertes[best]))
      best = i;
  return best;
}

// The draws of a box holding `pictures` (their count, not 4), with no special,
// G = 0 and value class `cls` before a poor player's raise: class rule `cls`
// fires and no other. A poor player's box is drawn without help.
std::vector<uint32_t> boxDraws(bool poor, int cls, const std::vector<int>& pictures) {
  std::vector<uint32_t> d = {static_cast<uint32_t>(pictures.size())};
  if (poor && pictures.empty()) d.push_back(0);
  if (poor) d.push_back(1);      // odd: no help
  d.insert(d.end(), {0, 0, 0});  // no special; r mod 4 = 0, r mod 10 = 0: G = 0
  const uint32_t fire[6] = {0, 1, 2, 3, 2, 1}, miss[6] = {1, 0, 0, 0, 0, 0};
  for (int rule = 1; rule <= 6; ++rule) d.push_back(rule == cls ? fire[rule - 1] : miss[rule - 1]);
  for (int picture : pictures) d.push_back(static_cast<uint32_t>(picture - 1));
  return d;
}

// Binomial share within five standard deviations of the exact probability.
void expectShare(double count, double total, double p, const std::string& what) {
  const double sigma = std::sqrt(p * (1 - p) / total);
  EXPECT_NEAR(count / total, p, 5 * sigma + 1e-12) << what;
}

}  // namespace

TEST(LotRecord, ResetClearsEveryStorageButKeepsTheBoughtCount) {
  Seams seams;
  auto& store = seams.store();
  store.setInt(settingKeys::kTotalBagsBought, 17);
  store.setBool(settingKeys::storageWon(3), true);
  store.setInt(settingKeys::storageTotalBoxes(2), 3);
  store.setInt(settingKeys::storageBoxItem(4, 3, 4), 99);
  store.setInt(settingKeys::storageBoxPicture(1, 4), 12);
  store.setInt(settingKeys::storageBoxSpecial(2, 4), 21);
  store.setInt(settingKeys::storagePrice(1), 40);
  store.setInt(settingKeys::storageBigItemPicture(4, 3), 8);
  const size_t flushes = store.flushCount();
  lot::resetLotRecord();
  EXPECT_GT(store.flushCount(), flushes);
  EXPECT_EQ(store.getInt(settingKeys::kTotalBagsBought), 17);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(store.getInt(settingKeys::storageTotalBoxes(n), -1), 1);
    EXPECT_TRUE(store.contains(settingKeys::storageWon(n)));
    EXPECT_FALSE(store.getBool(settingKeys::storageWon(n), true));
    EXPECT_EQ(store.getInt(settingKeys::storagePrice(n), -1), 0);
    for (int b = 1; b <= 4; ++b) {
      EXPECT_EQ(store.getInt(settingKeys::storageBoxPicture(n, b), -1), 0);
      EXPECT_EQ(store.getInt(settingKeys::storageBoxSpecial(n, b), -1), 0);
    }
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(store.getInt(settingKeys::storageBigItemPicture(n, k), -1), 0);
    for (int b = 1; b <= 3; ++b)
      for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(store.getInt(settingKeys::storageBoxItem(n, b, i), -1), 0);
  }
}

TEST(LotRecord, StorageCountIsFourOnAnOddDraw) {
  Seams seams;
  seams.push({7, 10, 0xFFFFFFFFu});
  EXPECT_EQ(lot::drawStorageCount(), 4);
  EXPECT_EQ(lot::drawStorageCount(), 3);
  EXPECT_EQ(lot::drawStorageCount(), 4);
}

// A box's draws, one by one, and what comes of them. Picture p is drawn by p - 1
// (r mod 1080 + 1); items 1..5 are worth 20, 50, 8, 20 and 90, item 1030 10000.
struct BoxCase {
  const char* name;
  bool poor;
  std::vector<uint32_t> draws;
  int count, special, generosity, valueClass;
  std::vector<int> items;
};

class BoxDraws : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxDraws, FollowTheRulesInOrder) {
  const BoxCase& c = GetParam();
  ASSERT_EQ(daiktu_vertes[1], 20);
  ASSERT_EQ(daiktu_vertes[2], 50);
  ASSERT_EQ(daiktu_vertes[3], 8);
  ASSERT_EQ(daiktu_vertes[1030], 10000);
  Seams seams;
  for (uint32_t d : c.draws) seams.push({d});
  const lot::BoxContents box = lot::drawBoxContents(c.poor);
  EXPECT_EQ(seams.pending(), 0u) << "every scripted draw is used";
  EXPECT_EQ(seams.drawn(), c.draws.size()) << "and no more";
  EXPECT_EQ(box.count, c.count);
  EXPECT_EQ(box.special, c.special);
  EXPECT_EQ(box.generosity, c.generosity);
  EXPECT_EQ(box.valueClass, c.valueClass);
  EXPECT_EQ(box.ceiling, kPublishedCeiling[c.valueClass]);
  EXPECT_EQ(std::vector<int>(box.items.begin(), box.items.begin() + box.count), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxDraws,
    ::testing::Values(
        // 4 then odd: drawn again (2); special 11 + 10 + 2; G = 0; class 1 (ceiling 29):
        // item 2 (50$) is too dear, item 1 repeated, both drawn again.
        BoxCase{"redrawnFourDearAndRepeatedItems",
                false,
                {4, 1, 2, 6, 3, 2, 0, 5, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2},
                2,
                23,
                0,
                1,
                {1, 3}},
        // Poor: empty count drawn again (3), help on an even draw gives G = 1 at once,
        // class 0 raised to 1.
        BoxCase{"poorEmptyRedrawHelpAndRaise",
                true,
                {0, 3, 2, 0, 1, 0, 0, 0, 0, 0, 2, 2, 3, 0},
                3,
                0,
                1,
                1,
                {3, 4, 1}},
        // A first 4 on an even draw stays; r mod 4 = 1 gives G = 1 without the mod 10
        // draw; every class rule fires, class 6 has no ceiling.
        BoxCase{"fourSurvivesAndEveryClassRuleFires",
                false,
                {4, 0, 6, 0, 3, 1, 0, 1, 2, 3, 2, 1, 1029, 0, 1, 2},
                4,
                14,
                1,
                6,
                {1030, 1, 2, 3}},
        // Poor, the second count is 0 too and stands; no help on an odd draw;
        // G from r mod 10 = 7; special 21 in an empty box.
        BoxCase{"poorEmptyStaysEmpty",
                true,
                {0, 0, 1, 6, 1, 0, 0, 7, 1, 0, 0, 0, 0, 0},
                0,
                21,
                1,
                1,
                {}},
        // A poor player's class 3 is not raised.
        BoxCase{
            "poorClassThreeStays", true, {1, 1, 5, 0, 0, 0, 0, 2, 0, 0, 0, 2}, 1, 0, 0, 3, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each class lets in its dearest item up to the published ceiling and draws the
// cheapest one above it again; class 6 takes anything.
TEST(Boxes, EveryClassCeilingIsThePublishedOne) {
  for (int cls = 0; cls <= 6; ++cls) {
    SCOPED_TRACE(cls);
    const int ceiling = kPublishedCeiling[cls];
    const int tooDear = ceiling < 0 ? 1030 : cheapestAbove(ceiling);
    const int fits = ceiling < 0 ? 1 : dearestUpTo(ceiling);
    ASSERT_NE(tooDear, 0);
    ASSERT_NE(fits, 0);
    Seams seams;
    std::vector<uint32_t> draws = boxDraws(false, cls, {tooDear});
    if (ceiling >= 0) draws.push_back(static_cast<uint32_t>(fits - 1));
    for (uint32_t d : draws) seams.push({d});
    const lot::BoxContents box = lot::drawBoxContents(false);
    EXPECT_EQ(seams.pending(), 0u);
    EXPECT_EQ(seams.drawn(), draws.size());
    EXPECT_EQ(box.valueClass, cls);
    EXPECT_EQ(box.items[0], ceiling < 0 ? tooDear : fits)
        << "worth " << daiktu_vertes[tooDear] << " against a ceiling of " << ceiling;
  }
}

// A player with 99$ or less at the moment the box is drawn: an empty count is
// drawn once more and the classes below 3 go up by one (so does the ceiling);
// with 100$ neither happens.
TEST(Boxes, APoorPlayersBoxFromNinetyNineDollarsDown) {
  struct Row {
    int money, drawnClass, valueClass;
  };
  for (const Row& r : {Row{99, 0, 1}, Row{99, 1, 2}, Row{99, 2, 3}, Row{99, 3, 3}, Row{0, 2, 3},
                       Row{100, 2, 2}, Row{100, 0, 0}}) {
    SCOPED_TRACE(std::to_string(r.money) + "$, class " + std::to_string(r.drawnClass));
    const bool poor = r.money <= 99;
    Seams seams;
    lot::resetLotRecord();
    // An item only the raised class lets in, after one too dear for it.
    const int ceiling = kPublishedCeiling[r.valueClass];
    const int item = dearestUpTo(ceiling);
    std::vector<uint32_t> draws = boxDraws(poor, r.drawnClass, {cheapestAbove(ceiling)});
    draws.push_back(static_cast<uint32_t>(item - 1));
    for (uint32_t d : draws) seams.push({d});
    const lot::BoxContents box = lot::setupBag(1, 2, r.money);
    EXPECT_EQ(seams.pending(), 0u);
    EXPECT_EQ(box.valueClass, r.valueClass);
    EXPECT_EQ(seams.store().getInt(settingKeys::storageBoxItem(2, 1, 1)), item);

    // An empty first count: drawn again only when poor.
    Seams empty;
    std::vector<uint32_t> emptyDraws = {0};
    if (poor) emptyDraws.insert(emptyDraws.end(), {3, 1});             // three items, no help
    emptyDraws.insert(emptyDraws.end(), {0, 0, 0, 1, 0, 0, 0, 0, 0});  // class 0
    if (poor) emptyDraws.insert(emptyDraws.end(), {0, 1, 2});          // items 1, 2, 3
    for (uint32_t d : emptyDraws) empty.push({d});
    const lot::BoxContents second = lot::setupBag(1, 2, r.money);
    EXPECT_EQ(empty.pending(), 0u);
    EXPECT_EQ(second.count, poor ? 3 : 0);
  }
}

TEST(Boxes, OnlyBoxOneKeepsItsSpecialAndItemPlacesFillFromOne) {
  Seams seams;
  lot::resetLotRecord();
  // Box 1 and box 2 of storage 3 draw the same: two items and special 23.
  const std::vector<uint32_t> draws = {2, 6, 3, 2, 0, 5, 0, 0, 0, 0, 0, 0, 2, 0};
  for (int box = 1; box <= 2; ++box) {
    for (uint32_t d : draws) seams.push({d});
    const auto contents = lot::setupBag(box, 3, 500);
    EXPECT_EQ(contents.special, 23);
  }
  auto& store = seams.store();
  EXPECT_EQ(store.getInt(settingKeys::storageBoxSpecial(3, 1)), 23);
  EXPECT_EQ(store.getInt(settingKeys::storageBoxSpecial(3, 2)), 0);
  for (int box = 1; box <= 2; ++box) {
    EXPECT_EQ(store.getInt(settingKeys::storageBoxItem(3, box, 1)), 3);
    EXPECT_EQ(store.getInt(settingKeys::storageBoxItem(3, box, 2)), 1);
    EXPECT_EQ(store.getInt(settingKeys::storageBoxItem(3, box, 3)), 0);
    EXPECT_EQ(store.getInt(settingKeys::storageBoxItem(3, box, 4)), 0);
  }
}

TEST(Storages, ScriptedStorageMixesKindsAndRedrawsRepeatedPictures) {
  Seams seams;
  lot::resetLotRecord();
  seams.push({1, 0});                          // two big items, one box
  seams.push({0, 0});                          // a big item first: big item 1
  seams.push({1, 4});                          // then a box: box picture 5, and its contents:
  seams.push({0, 0, 0, 0, 1, 0, 0, 0, 0, 0});  // empty, no special, G 0, class 0
  seams.push({0, 104});  // only a big item is left: 1 again, drawn again to 105
  RecordingPlacer placer;
  const size_t flushes = seams.store().flushCount();
  const int visible = lot::generateStorage(2, placer);
  EXPECT_EQ(seams.store().flushCount(), flushes + 1) << "one flush for the whole storage";
  EXPECT_EQ(seams.pending(), 0u);
  ASSERT_EQ(placer.calls.size(), 3u);
  const auto& c = placer.calls;
  EXPECT_FALSE(c[0].box);
  EXPECT_EQ(c[0].picture, 1);
  EXPECT_EQ(c[0].column, 1);
  EXPECT_EQ(c[0].slot, 0);
  EXPECT_EQ(c[0].number, 1);
  EXPECT_TRUE(c[1].box);
  EXPECT_EQ(c[1].picture, 5);
  EXPECT_EQ(c[1].column, 2);
  EXPECT_EQ(c[1].slot, 1);
  EXPECT_EQ(c[1].number, 1);
  EXPECT_FALSE(c[2].box);
  EXPECT_EQ(c[2].picture, 105);
  EXPECT_EQ(c[2].column, 3);
  EXPECT_EQ(c[2].slot, 2);
  EXPECT_EQ(c[2].number, 2);
  EXPECT_EQ(visible, dideliu_daiktu_vertes[1] + dideliu_daiktu_vertes[105]);
  auto& store = seams.store();
  EXPECT_EQ(store.getInt(settingKeys::storageTotalBoxes(2)), 1);
  EXPECT_EQ(store.getInt(settingKeys::storageBoxPicture(2, 1)), 5);
  EXPECT_EQ(store.getInt(settingKeys::storageBigItemPicture(2, 1)), 1);
  EXPECT_EQ(store.getInt(settingKeys::storageBigItemPicture(2, 2)), 105);
  EXPECT_EQ(store.getInt(settingKeys::storageBigItemPicture(2, 3)), 0);
  EXPECT_EQ(store.getInt(settingKeys::storageBoxItem(2, 1, 1)), 0);
}

// Many storages over the real random source, rich and poor: the shape of every
// record and of every box.
TEST(Storages, EveryStorageKeepsTheRecordRules) {
  Seams seams(false);
  for (int money : {500, 50}) {
    for (int run = 0; run < 1500; ++run) {
      lot::resetLotRecord();
      RecordingPlacer placer;
      placer.money = money;
      const int n = 1 + run % 4;
      const int visible = lot::generateStorage(n, placer);
      auto& store = seams.store();
      const int boxes = store.getInt(settingKeys::storageTotalBoxes(n));
      ASSERT_GE(boxes, 1);
      ASSERT_LE(boxes, 3);
      ASSERT_EQ(static_cast<int>(placer.boxes.size()), boxes);
      std::set<int> boxPictures, bigPictures;
      for (int b = 1; b <= 4; ++b) {
        const int picture = store.getInt(settingKeys::storageBoxPicture(n, b));
        if (b <= boxes) {
          ASSERT_GE(picture, 1);
          ASSERT_LE(picture, viso_deziu_paveiksliuku);
          boxPictures.insert(picture);
        } else {
          ASSERT_EQ(picture, 0);
        }
      }
      ASSERT_EQ(static_cast<int>(boxPictures.size()), boxes) << "box pictures differ";
      int bigs = 0, sum = 0;
      for (int k = 1; k <= 3; ++k) {
        const int picture = store.getInt(settingKeys::storageBigItemPicture(n, k));
        if (picture == 0) continue;
        ASSERT_EQ(k, bigs + 1) << "big items fill places from 1";
        ASSERT_LE(picture, viso_dideliu_daiktu_paveiksliuku);
        ++bigs;
        sum += dideliu_daiktu_vertes[picture];
        bigPictures.insert(picture);
      }
      ASSERT_GE(bigs, 1);
      ASSERT_EQ(static_cast<int>(bigPictures.size()), bigs) << "big item pictures differ";
      ASSERT_EQ(visible, sum) << "only big items count";
      for (size_t i = 0; i < placer.calls.size(); ++i) {
        ASSERT_EQ(placer.calls[i].slot, static_cast<int>(i));
        ASSERT_EQ(placer.calls[i].column, 1 + static_cast<int>(i % 3));
      }
      for (int b = 1; b <= boxes; ++b) {
        const auto& box = placer.boxes[static_cast<size_t>(b - 1)];
        if (money <= 99) {
          ASSERT_GE(box.valueClass, 1) << "a poor player's class is raised";
        }
        std::set<int> items;
        for (int i = 1; i <= 4; ++i) {
          const int item = store.getInt(settingKeys::storageBoxItem(n, b, i));
          if (i > box.count) {
            ASSERT_EQ(item, 0);
            continue;
          }
          ASSERT_GE(item, 1);
          ASSERT_LE(item, viso_daiktu_paveiksliuku);
          const int ceiling = kPublishedCeiling[box.valueClass];
          if (ceiling >= 0) {
            ASSERT_LE(daiktu_vertes[item], ceiling);
          }
          items.insert(item);
        }
        ASSERT_EQ(static_cast<int>(items.size()), box.count) << "no item twice in a box";
        const int special = store.getInt(settingKeys::storageBoxSpecial(n, b));
        ASSERT_EQ(special, b == 1 ? box.special : 0);
      }
    }
  }
}

TEST(Storages, PlacementFollowsSlotAndColumn) {
  const eng::Size interior{1000, 900};
  struct Case {
    int slot, column;
    float anchorX, x, y, scale;
    int z;
  };
  // inset = w (1 - u) / 2 sx with sx = 2; y = (k + 1) h sy / 45 with sy = 0.5
  const Case cases[] = {
      {0, 1, 0.0f, 100.0f, 10.0f, 17.0f / 18, 17},
      {1, 2, 0.5f, 500.0f, 20.0f, 16.0f / 18, 16},
      {2, 3, 1.0f, 880.0f, 30.0f, 15.0f / 18, 15},
      {5, 3, 1.0f, 750.0f, 60.0f, 12.0f / 18, 12},
  };
  for (const Case& c : cases) {
    const auto p = lot::placeInStorage(c.slot, c.column, interior, 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(p.anchor.x, c.anchorX) << c.slot;
    EXPECT_FLOAT_EQ(p.anchor.y, 0.0f);
    EXPECT_NEAR(p.position.x, c.x, 1e-3) << c.slot;
    EXPECT_NEAR(p.position.y, c.y, 1e-3) << c.slot;
    EXPECT_FLOAT_EQ(p.scale, c.scale);
    EXPECT_EQ(p.z, c.z);
  }
}

// The published odds of a box, checked over the real random source.
TEST(LotOdds, ItemCountsValueClassesAndSpecials) {
  Seams seams(false);
  constexpr int kBoxes = 1000000;
  std::array<double, 5> counts{};
  std::array<std::array<double, 7>, 2> classes{};
  std::array<double, 2> byG{};
  std::array<double, 25> specials{};
  double withSpecial = 0;
  for (int i = 0; i < kBoxes; ++i) {
    const auto box = lot::drawBoxContents(false);
    counts[static_cast<size_t>(box.count)] += 1;
    classes[static_cast<size_t>(box.generosity)][static_cast<size_t>(box.valueClass)] += 1;
    byG[static_cast<size_t>(box.generosity)] += 1;
    if (box.special) {
      withSpecial += 1;
      specials[static_cast<size_t>(box.special)] += 1;
    }
  }
  // Item count for a player who is not poor: 0..3 with 0.22 each, 4 with 0.12.
  const double countOdds[] = {0.22, 0.22, 0.22, 0.22, 0.12};
  for (int c = 0; c < 5; ++c)
    expectShare(counts[c], kBoxes, countOdds[c], "count " + std::to_string(c));
  // G = 1 when r mod 4 = 1, or else r mod 10 = 7.
  expectShare(byG[1], kBoxes, 0.25 + 0.75 * 0.1, "G = 1");
  // Value classes. Worked out from the six rules, class 0 is the chance that all
  // fail: 2/3 * 3/4 * 3/4 * 4/5 * 4/5 * 5/6 = 1/5 (G = 0) and
  // 1/2 * 2/3 * 2/3 * 3/4 * 3/4 * 4/5 = 1/10 (G = 1); the rest are published.
  const double odds[2][7] = {{1.0 / 5, 1.0 / 10, 1.0 / 10, 2.0 / 15, 2.0 / 15, 1.0 / 6, 1.0 / 6},
                             {1.0 / 10, 1.0 / 10, 1.0 / 10, 3.0 / 20, 3.0 / 20, 1.0 / 5, 1.0 / 5}};
  for (int g = 0; g < 2; ++g) {
    double sum = 0;
    for (int v = 0; v < 7; ++v) sum += odds[g][v];
    ASSERT_NEAR(sum, 1.0, 1e-12);
    for (int v = 0; v < 7; ++v)
      expectShare(classes[g][v], byG[g], odds[g][v],
                  "G " + std::to_string(g) + " class " + std::to_string(v));
  }
  // A special in 1 box of 7, the eight codes alike.
  expectShare(withSpecial, kBoxes, 1.0 / 7, "special");
  for (int code : {11, 12, 13, 14, 21, 22, 23, 24})
    expectShare(specials[code], withSpecial, 1.0 / 8, "code " + std::to_string(code));
}

// A poor player's odds: the empty count's second try, help on an even draw,
// and the classes below 3 raised by one.
TEST(LotOdds, APoorPlayersBoxes) {
  Seams seams(false);
  constexpr int kBoxes = 400000;
  std::array<double, 5> counts{};
  std::array<std::array<double, 7>, 2> classes{};
  std::array<double, 2> byG{};
  for (int i = 0; i < kBoxes; ++i) {
    const auto box = lot::drawBoxContents(true);
    counts[static_cast<size_t>(box.count)] += 1;
    classes[static_cast<size_t>(box.generosity)][static_cast<size_t>(box.valueClass)] += 1;
    byG[static_cast<size_t>(box.generosity)] += 1;
  }
  // 0..3 with 0.22 and 4 with 0.12 at first; a 0 is drawn again, uniformly over 0..4.
  const double countOdds[] = {0.22 * 0.2, 0.22 + 0.22 * 0.2, 0.22 + 0.22 * 0.2, 0.22 + 0.22 * 0.2,
                              0.12 + 0.22 * 0.2};
  for (int c = 0; c < 5; ++c)
    expectShare(counts[c], kBoxes, countOdds[c], "count " + std::to_string(c));
  // Help half the time; without it, G as for anybody.
  expectShare(byG[1], kBoxes, 0.5 + 0.5 * (0.25 + 0.75 * 0.1), "G = 1");
  // The drawn classes (see ItemCountsValueClassesAndSpecials), then 0, 1, 2 become 1, 2, 3.
  const double drawn[2][7] = {{1.0 / 5, 1.0 / 10, 1.0 / 10, 2.0 / 15, 2.0 / 15, 1.0 / 6, 1.0 / 6},
                              {1.0 / 10, 1.0 / 10, 1.0 / 10, 3.0 / 20, 3.0 / 20, 1.0 / 5, 1.0 / 5}};
  for (int g = 0; g < 2; ++g) {
    const double* p = drawn[g];
    const double odds[7] = {0, p[0], p[1], p[2] + p[3], p[4], p[5], p[6]};
    EXPECT_EQ(classes[g][0], 0) << "no poor player's box is of class 0";
    for (int v = 1; v < 7; ++v)
      expectShare(classes[g][v], byG[g], odds[v],
                  "G " + std::to_string(g) + " class " + std::to_string(v));
  }
}

TEST(LotOdds, OneStorageInSevenHoldsASpecial) {
  Seams seams(false);
  constexpr int kLots = 100000;
  double withSpecial = 0;
  for (int i = 0; i < kLots; ++i) {
    RecordingPlacer placer;
    lot::generateStorage(1, placer);
    if (seams.store().getInt(settingKeys::storageBoxSpecial(1, 1)) != 0) withSpecial += 1;
  }
  expectShare(withSpecial, kLots, 1.0 / 7, "lots with a special");
}
