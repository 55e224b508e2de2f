#pragma once
// One entry of the reveal: a small item found in a box, an empty box, a
// special found in a box, or a big item of a bought storage. The reveal builds
// its own pictures from the numbers an Item carries; the Item itself is a
// record and is never put on screen, so its picture is only checked, not
// loaded (item pictures are loaded when they are shown and released after).
#include <memory>
#include <string>

#include "engine/nodes/Sprite.h"

class Item : public eng::Sprite {
 public:
  // The picture of an entry: "items/%i.jpeg" (of 1 for numbers 1 or below),
  // "itemsBig/%i.png" when the bag number is below 1, "specials/tier%i.png"
  // when special > 0; the later rule wins.
  static std::string pictureFor(int item, int special, int bagNr);
  // Null when the entry's picture is missing.
  static std::shared_ptr<Item> create(int item, int price, int special, int bagNr, int storage);
  void initOptions(int item, int price, int special, int bagNr, int storage);

  int getPrice() const { return price_; }
  int getSpecial() const { return special_; }
  int getStorage() const { return storage_; }
  int getBagNr() const { return bagNr_; }
  int getItem() const { return item_; }
  int getValue() const { return value_; }
  bool isEmptyBag() const { return emptyBag_; }
  bool isBigItem() const { return bigItem_; }
  const std::string& entryPicture() const { return entryPicture_; }
  std::string typeName() const override { return "Item"; }

 private:
  int price_ = 5;    // what the storage cost
  int special_ = 0;  // 11..14, 21..24 or 0
  int storage_ = 0;  // 1..4
  int bagNr_ = 0;    // box picture the entry was found in; 0 for a big item
  int item_ = 0;     // picture number; 0 for an empty box, 1 for a special
  int value_ = 0;    // in $
  bool emptyBag_ = false;
  bool bigItem_ = false;
  std::string entryPicture_;
};
using ItemPtr = std::shared_ptr<Item>;
