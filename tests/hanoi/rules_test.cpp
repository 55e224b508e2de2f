// The puzzle's rules without the scene: the star table, the chooser's counts,
// where a drop lands and which moves are legal.
#include <gtest/gtest.h>

#include "game/scenes/hanoi/HanoiRules.h"

using namespace game::hanoi;

TEST(HanoiRules, StarsAtEveryBoundaryOfTheTable) {
  // n, then the first and last move count of 4, 3, 2 and 1 stars; 5 stars is
  // exactly 2^n - 1 moves and 0 stars starts one past the 1-star range.
  struct Row {
    int n;
    int five;
    int four[2], three[2], two[2], one[2];
    int zeroFrom;
  };
  const Row rows[] = {
      {3, 7, {8, 12}, {13, 17}, {18, 27}, {28, 37}, 38},
      {4, 15, {16, 23}, {24, 28}, {29, 38}, {39, 48}, 49},
      {5, 31, {32, 42}, {43, 47}, {48, 57}, {58, 67}, 68},
      {6, 63, {64, 77}, {78, 82}, {83, 92}, {93, 102}, 103},
      {7, 127, {128, 144}, {145, 149}, {150, 159}, {160, 169}, 170},
      {8, 255, {256, 275}, {276, 280}, {281, 290}, {291, 300}, 301},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(optimalMoves(r.n), r.five);
    EXPECT_EQ(starRating(r.n, r.five), 5);
    const int* ranges[] = {r.four, r.three, r.two, r.one};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(starRating(r.n, ranges[k][0]), 4 - k) << ranges[k][0];
      EXPECT_EQ(starRating(r.n, ranges[k][1]), 4 - k) << ranges[k][1];
    }
    EXPECT_EQ(starRating(r.n, r.zeroFrom), 0);
    EXPECT_EQ(starRating(r.n, r.zeroFrom + 1000), 0);
  }
}

TEST(HanoiRules, ChooserCountsStayWithinThreeToEight) {
  struct Row {
    int64_t stored;
    int clamped, afterMinus, afterPlus;
  };
  const Row rows[] = {
      {-3, 3, 3, 3}, {0, 3, 3, 3}, {2, 3, 3, 3}, {3, 3, 3, 4}, {4, 4, 3, 5},
      {5, 5, 4, 6},  {7, 7, 6, 8}, {8, 8, 7, 8}, {9, 8, 8, 8}, {12, 8, 8, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    EXPECT_EQ(clampRings(r.stored), r.clamped);
    EXPECT_EQ(ringsAfterMinus(r.stored), r.afterMinus);
    EXPECT_EQ(ringsAfterPlus(r.stored), r.afterPlus);
  }
}

TEST(HanoiRules, ADropGoesToTheFirstTouchedCandidate) {
  struct Row {
    Tower from;
    std::array<bool, 3> touches;  // left, middle, right
    int target;
  };
  const Row rows[] = {
      {Tower::Left, {true, true, true}, 1},       {Tower::Left, {false, false, true}, 2},
      {Tower::Left, {true, false, false}, -1},    {Tower::Middle, {true, true, true}, 0},
      {Tower::Middle, {false, true, true}, 2},    {Tower::Right, {true, true, true}, 0},
      {Tower::Right, {false, true, false}, 1},    {Tower::Right, {false, false, true}, -1},
      {Tower::Middle, {false, false, false}, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(chooseTarget(r.from, r.touches), r.target)
        << static_cast<int>(r.from) << r.touches[0] << r.touches[1] << r.touches[2];
  }
}

TEST(HanoiRules, OnlyLegalDropsMoveAndOnlyTheRightTowerSolves) {
  Board b(3);
  EXPECT_EQ(b.stack(Tower::Left), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(b.isOnTop(3));
  EXPECT_FALSE(b.isOnTop(2));

  EXPECT_EQ(b.drop(Tower::Left, -1), DropResult::Back);
  EXPECT_EQ(b.drop(Tower::Left, 0), DropResult::Back);     // its own tower
  EXPECT_EQ(b.drop(Tower::Left, 1), DropResult::Moved);    // ring 3 onto the empty middle
  EXPECT_EQ(b.drop(Tower::Left, 1), DropResult::Illegal);  // ring 2 onto the smaller ring 3
  EXPECT_EQ(b.moves(), 1);
  EXPECT_EQ(b.stack(Tower::Left), (std::vector<int>{1, 2}));
  EXPECT_EQ(b.stack(Tower::Middle), (std::vector<int>{3}));

  // The rest of a solution to the middle tower: not solved.
  for (auto [from, to] : {std::pair{Tower::Left, 2},
                          {Tower::Middle, 2},
                          {Tower::Left, 1},
                          {Tower::Right, 0},
                          {Tower::Right, 1},
                          {Tower::Left, 1}}) {
    EXPECT_EQ(b.drop(from, to), DropResult::Moved);
  }
  EXPECT_EQ(b.stack(Tower::Middle), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(b.isSolved());
  EXPECT_EQ(b.drop(Tower::Right, 0), DropResult::Back);  // nothing on the right to take
  EXPECT_EQ(b.moves(), 7);
}

TEST(HanoiRules, ABoardOfADamagedCountHasThreeToEightRings) {
  EXPECT_EQ(Board(0).rings(), 3);
  EXPECT_EQ(Board(12).rings(), 8);
  EXPECT_EQ(Board(12).stack(Tower::Left).size(), 8u);
  EXPECT_EQ(Board(-3).stack(Tower::Left).size(), 3u);
}

TEST(HanoiRules, ADropIsJudgedByTheTopRingNotTheBottomOne) {
  // The right tower ends up with ring 2 at its foot and the smaller ring 4 on
  // it: ring 3 fits on the foot but not on the top, so it may not go there.
  Board b(4);
  for (auto [from, to] : {std::pair{Tower::Left, 2},
                          {Tower::Left, 1},
                          {Tower::Right, 1},
                          {Tower::Left, 2},
                          {Tower::Middle, 0},
                          {Tower::Left, 2}}) {
    ASSERT_EQ(b.drop(from, to), DropResult::Moved);
  }
  ASSERT_EQ(b.stack(Tower::Right), (std::vector<int>{2, 4}));
  EXPECT_EQ(b.drop(Tower::Middle, 2), DropResult::Illegal);
  EXPECT_EQ(b.stack(Tower::Right), (std::vector<int>{2, 4}));
  EXPECT_EQ(b.stack(Tower::Middle), (std::vector<int>{3}));
  EXPECT_EQ(b.moves(), 6);
}
