/*
 * Turns the numbers of one find into a record with a picture name and a dollar value. The static
 * create works out the name and reads the picture's size before making anything, then lets
 * initOptions copy the numbers and look up the value.
 */
#include "game/scenes/reveal/Item.h"

#include <cstdio>

#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "game/content/ContentTables.h"

namespace {
template <size_t N>
int valueAt(const int (&table)[N], int i) {
  // N is deduced from the array passed in, so the limit follows the table when its length changes.
  return i >= 0 && static_cast<size_t>(i) < N ? table[i] : 0;
}
}  // namespace

std::string Item::pictureFor(int item, int special, int bagNr) {
  char name[48];
  // An empty box, number 0, borrows the name of picture 1, so it has a file to pass the check in
  // create.
  std::snprintf(name, sizeof name, "items/%i.jpeg", item <= 1 ? 1 : item);
  if (bagNr < 1) std::snprintf(name, sizeof name, "itemsBig/%i.png", item);
  if (special > 0) std::snprintf(name, sizeof name, "specials/tier%i.png", special);
  return name;
}

std::shared_ptr<Item> Item::create(int item, int price, int special, int bagNr, int storage) {
  const std::string picture = pictureFor(item, special, bagNr);
  int w = 0, h = 0;
  if (!eng::readPictureSize(eng::assetPath(picture).string(), w, h)) return nullptr;
  auto entry = std::make_shared<Item>();
  entry->entryPicture_ = picture;
  entry->setContentSize({static_cast<float>(w), static_cast<float>(h)});
  entry->initOptions(item, price, special, bagNr, storage);
  return entry;
}

void Item::initOptions(int item, int price, int special, int bagNr, int storage) {
  storage_ = storage;
  price_ = price;
  special_ = special;
  bagNr_ = bagNr;
  item_ = item;
  emptyBag_ = item <= 0;
  // Numbers outside the tables (a damaged record) are worth nothing.
  value_ = valueAt(vertes, item);
  // Small and big items use the same numbers for different things, so a bag number of 0 or less
  // replaces the first value with one from the big items' table.
  if (bagNr <= 0) {
    bigItem_ = true;
    value_ = valueAt(dideliu_daiktu_vertes1, item);
  }
}
