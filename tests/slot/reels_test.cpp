// The slot machine's reels and payouts, without a scene.
#include "game/scenes/casino/Reels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/platform/Random.h"
#include "tests/slot/SpinStats.h"

namespace {

// The cell height of "slot.jpg" (280 high) on a screen of height h.
float cellHeightAt(float h) {
  return 280.0f * h / 1536.0f;
}

// Bottom to top a reel reads 3, 2, 1, 4, 5, ... 12 and round again.
const int kLoop[slot::kCells] = {3, 2, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The reel is one closed strip: cells a whole cell apart, in loop order, none
// at or below the bottom edge.
void expectClosedStrip(const slot::Reel& reel) {
  std::vector<slot::Cell> cells(reel.cells().begin(), reel.cells().end());
  std::sort(cells.begin(), cells.end(),
            [](const slot::Cell& a, const slot::Cell& b) { return a.y < b.y; });
  EXPECT_GT(cells.front().y, 0) << "a cell is left below the edge";
  const int start = static_cast<int>(std::find(kLoop, kLoop + slot::kCells, cells[0].code) - kLoop);
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].code, kLoop[(static_cast<size_t>(start) + i) % slot::kCells])
        << "place " << i;
    if (i > 0) {
      EXPECT_NEAR(cells[i].y - cells[i - 1].y, reel.cellHeight(), 0.05f) << "place " << i;
    }
  }
}

}  // namespace

// --- payout ---

TEST(SlotPayout, EveryTripleAgainstThePaytable) {
  // Read by cherries: one pays 2, two or three pay 5; without a cherry three
  // equal symbols pay their entry of the paytable.
  const int threeOfAKind[12] = {100, 90, 80, 70, 60, 50, 150, 40, 30, 20, 10};
  std::vector<int> codes = {-1};
  for (int c = 1; c <= 12; ++c) codes.push_back(c);
  int triples = 0;
  for (int r1 : codes)
    for (int r2 : codes)
      for (int r3 : codes) {
        const int cherries = (r1 == 12) + (r2 == 12) + (r3 == 12);
        const bool threeEqual = r1 == r2 && r2 == r3 && r1 != -1;
        int expected = 0;
        if (cherries >= 2) {
          expected = 5;
        } else if (cherries == 1) {
          expected = 2;
        } else if (threeEqual) {
          expected = threeOfAKind[r1 - 1];
        }
        const slot::Payout p = slot::checkWinnings(r1, r2, r3);
        EXPECT_EQ(p.amount, expected) << r1 << " " << r2 << " " << r3;
        EXPECT_EQ(p.wonRound, cherries > 0 || threeEqual) << r1 << " " << r2 << " " << r3;
        ++triples;
      }
  EXPECT_EQ(triples, 13 * 13 * 13);
}

TEST(SlotPayout, TheNamedCases) {
  struct Case {
    int r1, r2, r3, amount;
    bool won;
  };
  const Case cases[] = {
      {12, -1, -1, 2, true},  {-1, -1, 12, 2, true}, {12, 3, 12, 5, true},   {-1, 12, 12, 5, true},
      {12, 12, 12, 5, true},  {7, 7, 7, 150, true},  {11, 11, 11, 10, true}, {4, 4, 4, 70, true},
      {-1, -1, -1, 0, false}, {7, 7, -1, 0, false},  {1, 2, 3, 0, false},
  };
  for (const Case& c : cases) {
    const slot::Payout p = slot::checkWinnings(c.r1, c.r2, c.r3);
    EXPECT_EQ(p.amount, c.amount) << c.r1 << " " << c.r2 << " " << c.r3;
    EXPECT_EQ(p.wonRound, c.won) << c.r1 << " " << c.r2 << " " << c.r3;
  }
}

// --- stop rule ---

TEST(SlotStop, HalfACellAboveThePaylineStillShowsTheCell) {
  // 1280 x 720: cells 131.25 high, the payline at 360. Moving the strip down
  // by s puts cell 4 (one cell above cell 1) at e = H - s above the payline.
  const float H = cellHeightAt(720), half = H / 2;
  struct Case {
    float e;
    int result;
    float cell4After;  // cell 4's height above the payline after the stop
  };
  const Case cases[] = {
      {half, 4, 0},              // exactly half a cell: the cell
      {half - 0.01f, 4, 0},      // just below: the cell
      {half + 0.01f, -1, half},  // just above: the boundary, cell 4's lower edge on the line
      {0.01f, 4, 0},
      {H - 0.01f, -1, half},
  };
  for (const Case& c : cases) {
    slot::Reel reel(H, 720);
    reel.scroll(H - c.e);
    EXPECT_EQ(reel.check(), c.result) << "e " << c.e;
    EXPECT_EQ(reel.stop(), c.result) << "e " << c.e;
    EXPECT_EQ(reel.reelResult, c.result);
    const auto& cells = reel.cells();
    const auto cell4 =
        std::find_if(cells.begin(), cells.end(), [](const slot::Cell& x) { return x.code == 4; });
    EXPECT_NEAR(cell4->y - 360, c.cell4After, 1e-3f) << "e " << c.e;
    expectClosedStrip(reel);
  }
  // And the rule itself, with its shift.
  EXPECT_EQ(slot::stopRule(9, half, H).result, 9);
  EXPECT_FLOAT_EQ(slot::stopRule(9, half, H).shift, half);
  EXPECT_EQ(slot::stopRule(9, std::nextafter(half, H), H).result, -1);
  EXPECT_NEAR(slot::stopRule(9, half + 10, H).shift, 10, 1e-4f);
}

TEST(SlotStop, ATiltFollowsTheHeight) {
  // 0 on the payline, 40 degrees a sixth of the screen away, negative above.
  EXPECT_FLOAT_EQ(slot::tiltAt(360, 720), 0);
  EXPECT_FLOAT_EQ(slot::tiltAt(360 + 60, 720), -20);
  EXPECT_FLOAT_EQ(slot::tiltAt(360 - 120, 720), 40);
  EXPECT_FLOAT_EQ(slot::tiltAt(5000, 720), -40);
}

// --- wrap ---

TEST(SlotWrap, ALongFrameNeverTearsTheStrip) {
  // One frame of `ms` against the same travel in 1 ms steps: the same strip
  // and the same stop, however far the frame carries the reel.
  for (float h : {720.0f, 1536.0f}) {
    const float H = cellHeightAt(h);
    for (float ms : {16.0f, 140.0f, 300.0f, 1000.0f, 2500.0f, 9000.0f, 100000.0f}) {
      SCOPED_TRACE(testing::Message() << "h " << h << ", frame " << ms << " ms");
      slot::Reel once(H, h), steps(H, h);
      once.rearange();
      once.scroll(ms);
      once.rearange();
      expectClosedStrip(once);
      for (int i = 0; i < static_cast<int>(ms); ++i) {
        steps.rearange();
        steps.scroll(1);
      }
      steps.rearange();
      // Both strips hold each cell at the same height, modulo one strip.
      const float strip = 12 * H;
      for (size_t i = 0; i < slot::kCells; ++i) {
        const float a = std::fmod(once.cells()[i].y, strip),
                    b = std::fmod(steps.cells()[i].y, strip);
        const float gap = std::fabs(a - b);
        EXPECT_LT(std::min(gap, strip - gap), 0.5f) << "cell " << once.cells()[i].code;
      }
      EXPECT_EQ(once.check(), steps.check());
      EXPECT_EQ(once.stop(), steps.stop());
      expectClosedStrip(once);
    }
  }
}

TEST(SlotWrap, AHitchInTheMiddleOfASpin) {
  // A spin whose frames include a 1.5 s hitch: the reels still stop in order,
  // closed, on a cell or a boundary.
  eng::setRandomSource(nullptr);
  slot::SlotReels reels(cellHeightAt(720), 720);
  fakeWin = 0;
  reels.start();
  std::vector<int> order;
  for (int frame = 0; frame < 1000 && reels.spinning(); ++frame) {
    const slot::SlotReels::Frame f = reels.update(frame == 30 ? 1.5f : 1.0f / 60);
    for (int n = 0; n < 3; ++n) {
      if (f.stopped[n]) order.push_back(n + 1);
    }
    if (frame == 30) {
      for (int n = 1; n <= 3; ++n) expectClosedStrip(reels.reel(n));  // the hitch's own frame
    }
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  for (int n = 1; n <= 3; ++n) {
    expectClosedStrip(reels.reel(n));
    EXPECT_NE(reels.reel(n).reelResult, 0);
  }
}

// --- over the game's real random source ---

TEST(SlotOdds, AForcedWinIsArmedOnOneSpinInForty) {
  eng::setRandomSource(nullptr);
  const int draws = 400000;
  int armed = 0;
  for (int i = 0; i < draws; ++i) {
    slot::SlotReels::armForcedWin();
    armed += fakeWin != 0.0f;
  }
  const double p = 1.0 / 40, sigma = std::sqrt(p * (1 - p) / draws);
  EXPECT_NEAR(static_cast<double>(armed) / draws, p, 5 * sigma);
}

TEST(SlotOdds, StopsShowABoundaryHalfTheTimeAndEachCodeOneTimeIn24) {
  eng::setRandomSource(nullptr);
  const int spins = 12000;
  for (float h : {720.0f, 1536.0f}) {
    SCOPED_TRACE(testing::Message() << "screen height " << h);
    const slot_stats::Tally t = slot_stats::playSpins(cellHeightAt(h), h, spins);
    const slot_stats::Shares shares = t.shares();
    const double n = static_cast<double>(t.plainSpins);
    const double sigmaHalf = std::sqrt(0.25 / n);
    const double sigmaCode = std::sqrt((1.0 / 24) * (23.0 / 24) / n);
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(shares[static_cast<size_t>(r)][0], 0.5, 5 * sigmaHalf) << "reel " << r + 1;
      for (int c = 1; c <= 12; ++c) {
        EXPECT_NEAR(shares[static_cast<size_t>(r)][static_cast<size_t>(c)], 1.0 / 24, 5 * sigmaCode)
            << "reel " << r + 1 << ", code " << c;
      }
    }
    // The return the measured shares give, against the one worked out from
    // shares of exactly 1/2 and 1/24 with a forced win on one spin in 40.
    const double fromShares = slot_stats::returnFromShares(shares, 1.0 / 40);
    slot_stats::Shares exact{};
    for (auto& reel : exact) {
      reel.fill(1.0 / 24);
      reel[0] = 0.5;
    }
    EXPECT_NEAR(slot_stats::returnFromShares(exact, 1.0 / 40), 63377.0 / 61440.0, 1e-12);
    // Its spread over this many spins: the forced win's three of a kind
    // (1/40 of each code's pay) and the cherries (about 2$ per share of a
    // cherry on each reel) follow shares of spread sigmaCode.
    double sumOfSquares = 0;
    for (int pay : slot::kThreeOfAKind) sumOfSquares += pay * pay;
    const double sigmaReturn = sigmaCode * std::sqrt(sumOfSquares / (40.0 * 40.0) + 3 * 2.0 * 2.0);
    EXPECT_NEAR(fromShares, 63377.0 / 61440.0, 5 * sigmaReturn);
    std::printf(
        "h %.0f: boundary %.4f %.4f %.4f, armed %.4f, return from shares %.4f (sigma %.4f), "
        "paid per spin %.4f\n",
        h, shares[0][0], shares[1][0], shares[2][0], t.armRate(), fromShares, sigmaReturn,
        t.paidPerSpin());
  }
}

// --- the forced win, with scripted draws ---

namespace {

class Draws : public eng::RandomSource {
 public:
  explicit Draws(std::vector<uint32_t> values) : values_(std::move(values)) {}
  uint32_t next() override { return next_ < values_.size() ? values_[next_++] : 0; }

 private:
  std::vector<uint32_t> values_;
  size_t next_ = 0;
};

struct SpinRecord {
  int results[3];
  int stopFrame[3];
  float fakeWinAtEnd;
};

// One spin at 1280 x 720 from a fresh machine with these four draws (forced
// win, then the three spin times), at 60 frames a second.
SpinRecord spinWith(std::vector<uint32_t> draws) {
  eng::setRandomSource(std::make_unique<Draws>(std::move(draws)));
  slot::SlotReels reels(cellHeightAt(720), 720);
  slot::SlotReels::armForcedWin();
  reels.start();
  SpinRecord r{};
  for (int frame = 1; frame < 2000 && reels.spinning(); ++frame) {
    const slot::SlotReels::Frame f = reels.update(1.0f / 60);
    for (int n = 0; n < 3; ++n) {
      if (f.stopped[n]) r.stopFrame[n] = frame;
    }
  }
  for (int n = 0; n < 3; ++n) r.results[n] = reels.reel(n + 1).reelResult;
  r.fakeWinAtEnd = fakeWin;
  eng::setRandomSource(nullptr);
  return r;
}

}  // namespace

TEST(SlotForcedWin, NeedsASymbolOtherThanTheCherryOnReel1) {
  // Reel 1 after 1060 ms shows a boundary, after 1125 ms the cherry: an armed
  // spin then plays out exactly as an unarmed one.
  struct Case {
    uint32_t reel1;
    int result;
  };
  for (const Case& c : {Case{60, -1}, Case{125, 12}}) {
    const SpinRecord armed = spinWith({7, c.reel1, 0, 0});
    const SpinRecord plain = spinWith({0, c.reel1, 0, 0});
    EXPECT_EQ(armed.results[0], c.result);
    EXPECT_EQ(armed.fakeWinAtEnd, 0.0f) << "dropped when reel 1 stopped";
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(armed.results[n], plain.results[n]) << "reel " << n + 1;
      EXPECT_EQ(armed.stopFrame[n], plain.stopFrame[n]) << "reel " << n + 1;
    }
  }
  // With a symbol on reel 1 the other two run on until they show it.
  const SpinRecord armed = spinWith({7, 660, 0, 0});
  const SpinRecord plain = spinWith({0, 660, 0, 0});
  EXPECT_EQ(armed.fakeWinAtEnd, 1.0f);
  EXPECT_EQ(armed.results[0], 4);
  EXPECT_EQ(armed.results[1], 4);
  EXPECT_EQ(armed.results[2], 4);
  EXPECT_NE(plain.results[1], 4);
  EXPECT_GT(armed.stopFrame[1], plain.stopFrame[1]);
  EXPECT_LT(armed.stopFrame[1], armed.stopFrame[2]) << "reel 2 stops before reel 3";
}
