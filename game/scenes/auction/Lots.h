#pragma once
// Drawing the storages of an auction: how many storages, what each storage
// holds (one to three closed boxes and one to three big items in the open) and
// what each box holds (up to four small items, and in box 1 maybe a special).
// Every draw is a fresh eng::random32() reduced with an unsigned remainder, in
// the order the rules below are written; duplicate pictures and items over the
// box's value ceiling are drawn again.
#include <array>

#include "engine/math/Geometry.h"

namespace lot {

// Clears the record of storages 1..4 at the start of an auction and flushes, so
// a storage that is never generated or never knocked down reads as not bought.
// "totalBagsBought" is kept.
void resetLotRecord();

// A player with 99$ or less gets a second chance at an empty box and better boxes.
constexpr bool isPoor(int money) {
  return money <= 99;
}

// 4 storages when the draw is odd, else 3.
int drawStorageCount();

// Highest value an item may have in a box of value class 0..6; -1 for no ceiling.
int valueCeiling(int valueClass);

// Everything drawn for one box.
struct BoxContents {
  int count = 0;               // small items, 0..4
  bool help = false;           // a poor player's help flag
  int special = 0;             // 0, 11..14 or 21..24 (kept only in box 1)
  int generosity = 0;          // G: 1 makes the better classes likelier
  int valueClass = 0;          // 0..6, after a poor player's raise
  int ceiling = 9;             // valueCeiling(valueClass)
  std::array<int, 4> items{};  // picture numbers 1..1080, count of them used
};

// The draws of one box, in order: count, help, special, generosity, class, items.
BoxContents drawBoxContents(bool poor);

// `setupBag`: draws box `box` of storage n for a player holding `money` and
// writes its special (box 1 only, 0 elsewhere) and item keys.
BoxContents setupBag(int box, int n, int money);

// Writes a placed box's or big item's picture.
void recordBoxPicture(int n, int box, int picture);
void recordBigItemPicture(int n, int place, int picture);

// What a storage generator puts on screen; the auction scene draws the
// pictures, tests record them.
class StoragePlacer {
 public:
  virtual ~StoragePlacer() = default;
  // Shows box `box` and fills it (setupBag), then records its picture.
  virtual void putBox(int n, int picture, int column, int slot, int box) = 0;
  // Shows big item `place` and records its picture.
  virtual void putBigItem(int n, int picture, int column, int slot, int place) = 0;
};

// Draws storage n: the numbers of big items and boxes, writes
// "storage%itotal_boxes", then places things slot by slot, boxes and big items
// in a random mix, with no picture twice per kind; flushes once when the whole
// storage is written. Returns the visible value: the sum of the big items' values.
int generateStorage(int n, StoragePlacer& placer);

// Where the thing in slot k (0..5) of a column (1 left, 2 middle, 3 right)
// stands in a storage interior of content size `interior` drawn at scale
// (sx, sy): its anchor, its position in the interior's coordinates, its scale
// relative to the screen scale, and its z-order (earlier slots in front).
struct Placement {
  eng::Vec2 anchor;
  eng::Vec2 position;
  float scale = 1;
  int z = 17;
};
Placement placeInStorage(int slot, int column, eng::Size interior, float sx, float sy);

}  // namespace lot
