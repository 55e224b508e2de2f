/*
 * Searches the content tables upward from picture 1, passing over the first skip matches; when
 * none is left it fails the running test but returns 1, so the caller continues.
 */
#include "tests/auction/Road.h"

#include "game/content/ContentTables.h"

namespace auction_test {

int firstBigWorth(int value, int skip) {
  for (int i = 1; i <= viso_dideliu_daiktu_paveiksliuku; ++i)
    if (dideliu_daiktu_vertes[i] == value && skip-- == 0) return i;
  ADD_FAILURE() << "no big item worth " << value;
  return 1;
}

int firstSmallWorth(int value, int skip) {
  for (int i = 1; i <= viso_daiktu_paveiksliuku; ++i)
    if (daiktu_vertes[i] == value && skip-- == 0) return i;
  ADD_FAILURE() << "no small item worth " << value;
  return 1;
}

}  // namespace auction_test
