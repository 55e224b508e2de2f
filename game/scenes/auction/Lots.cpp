/*
 * Rolls what a storage holds and writes it to the settings store along the way. generateStorage
 * mixes boxes and big items and hands each to the placer, whose putBox is expected to call
 * setupBag for the contents and then record the picture. placeInStorage turns the same slot and
 * column into a position on screen. Apart from the reset, the writes rely on the single flush that
 * ends generateStorage.
 */
#include "game/scenes/auction/Lots.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Random.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/content/ContentTables.h"

namespace lot {

namespace {
uint32_t draw(uint32_t m) {
  return eng::random32() % m;
}
bool oddDraw() {
  return (eng::random32() & 1u) != 0;
}
}  // namespace

void resetLotRecord() {
  game::settingKeys::writeEmptyLotRecord(eng::settings());
  eng::settings().flush();
}

int drawStorageCount() {
  return oddDraw() ? 4 : 3;
}

int valueCeiling(int valueClass) {
  static constexpr int ceilings[] = {9, 29, 99, 299, 499, 999};
  return valueClass >= 0 && valueClass < 6 ? ceilings[valueClass] : -1;
}

BoxContents drawBoxContents(bool poor) {
  BoxContents box;
  // How many items: a first 4 survives only half the time, and a poor player's
  // empty box gets one more try.
  int count = static_cast<int>(draw(5));
  // The coin is drawn only after a 4, so the number of random draws differs from box to box. The
  // new roll may itself give 4 or 0.
  if (count == 4 && oddDraw()) count = static_cast<int>(draw(5));
  if (count == 0 && poor) count = static_cast<int>(draw(5));
  box.count = count;

  box.help = poor && !oddDraw();

  // One box in seven gets a special: with row 1 and a last draw of 2 it is 11 + 10 + 2 = 23.
  if (draw(7) == 6) {
    const int row = oddDraw() ? 1 : 0;
    box.special = 11 + 10 * row + static_cast<int>(draw(4));
  }

  if (box.help) {
    box.generosity = 1;
  } else if (draw(4) == 1 || draw(10) == 7) {
    box.generosity = 1;
  }
  const uint32_t g = static_cast<uint32_t>(box.generosity);

  // Six rules, each with its own draw; a later one overrides an earlier one.
  int cls = 0;
  // G shortens each range and so raises the odds: the last rule hits one time in six with G = 0,
  // one in five with G = 1. Class 0 stays when no rule hits.
  if (draw(3 - g) == 0) cls = 1;
  if (draw(4 - g) == 1) cls = 2;
  if (draw(4 - g) == 2) cls = 3;
  if (draw(5 - g) == 3) cls = 4;
  if (draw(5 - g) == 2) cls = 5;
  if (draw(6 - g) == 1) cls = 6;
  if (poor && cls < 3) ++cls;
  box.valueClass = cls;
  box.ceiling = valueCeiling(cls);

  for (int i = 0; i < box.count; ++i) {
    int picture;
    // Ends only when enough different pictures lie within the ceiling, four for a full box. A
    // ceiling of -1 switches the price test off.
    for (;;) {
      picture = static_cast<int>(draw(viso_daiktu_paveiksliuku)) + 1;
      const bool repeated =
          std::find(box.items.begin(), box.items.begin() + i, picture) != box.items.begin() + i;
      const bool tooDear = box.ceiling >= 0 && daiktu_vertes[picture] > box.ceiling;
      if (!repeated && !tooDear) break;
    }
    box.items[i] = picture;
  }
  return box;
}

BoxContents setupBag(int box, int n, int money) {
  const BoxContents contents = drawBoxContents(isPoor(money));
  auto& store = eng::settings();
  // The key is written for every box, but the returned contents keep the special drawn for a box
  // other than 1.
  store.setInt(game::settingKeys::storageBoxSpecial(n, box), box == 1 ? contents.special : 0);
  for (int i = 0; i < contents.count; ++i)
    store.setInt(game::settingKeys::storageBoxItem(n, box, i + 1), contents.items[i]);
  return contents;
}

void recordBoxPicture(int n, int box, int picture) {
  eng::settings().setInt(game::settingKeys::storageBoxPicture(n, box), picture);
}

void recordBigItemPicture(int n, int place, int picture) {
  eng::settings().setInt(game::settingKeys::storageBigItemPicture(n, place), picture);
}

int generateStorage(int n, StoragePlacer& placer) {
  int bigs = static_cast<int>(draw(3)) + 1;
  int boxes = static_cast<int>(draw(3)) + 1;
  eng::settings().setInt(game::settingKeys::storageTotalBoxes(n), boxes);

  int slot = 0, column = 1, boxNumber = 1, bigNumber = 1, visibleValue = 0;
  std::vector<int> boxPictures, bigPictures;
  // With at most three things of a kind, no more than two pictures are taken here, so a range of
  // three is enough to finish.
  auto drawNew = [](uint32_t range, const std::vector<int>& taken) {
    int picture;
    do {
      picture = static_cast<int>(draw(range)) + 1;
    } while (std::find(taken.begin(), taken.end(), picture) != taken.end());
    return picture;
  };
  while (boxes + bigs > 0) {
    // The coin is tossed only while both kinds remain; after that the rest follow without a draw.
    const bool box = boxes > 0 && bigs > 0 ? oddDraw() : boxes > 0;
    if (box) {
      const int picture = drawNew(viso_deziu_paveiksliuku, boxPictures);
      boxPictures.push_back(picture);
      placer.putBox(n, picture, column, slot, boxNumber);
      ++boxNumber;
      --boxes;
    } else {
      const int picture = drawNew(viso_dideliu_daiktu_paveiksliuku, bigPictures);
      bigPictures.push_back(picture);
      placer.putBigItem(n, picture, column, slot, bigNumber);
      visibleValue += dideliu_daiktu_vertes[picture];
      ++bigNumber;
      --bigs;
    }
    ++slot;
    column = column == 3 ? 1 : column + 1;
  }
  // One flush for the whole storage: it is written within one frame, and its
  // record only matters once it has been sold, which flushes again.
  eng::settings().flush();
  return visibleValue;
}

Placement placeInStorage(int slot, int column, eng::Size interior, float sx, float sy) {
  static constexpr float widths[] = {0.9f, 0.9f, 0.88f, 0.84f, 0.79f, 0.75f};
  const int k = std::clamp(slot, 0, 5);
  Placement p;
  // Slot 0 gets scale 17/18 and z 17, slot 5 gets 2/3 and z 12, so later things look farther away.
  p.scale = 1.0f - static_cast<float>(k + 1) / 18.0f;
  p.z = 17 - k;
  const float w = interior.width, h = interior.height;
  // At sx = 1 and w = 1000 the side margin grows from 50 in slot 0 to 125 in slot 5.
  const float inset = w * (1.0f - widths[k]) / 2.0f * sx;
  const float y = static_cast<float>(k + 1) * h * sy / 45.0f;
  switch (column) {
    case 1:
      p.anchor = {0.0f, 0.0f};
      p.position = {inset, y};
      break;
    case 2:
      p.anchor = {0.5f, 0.0f};
      p.position = {w / 2.0f, y};
      break;
    default:
      p.anchor = {1.0f, 0.0f};
      p.position = {w - inset, y};
      break;
  }
  return p;
}

}  // namespace lot
