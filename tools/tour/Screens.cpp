/*
 * Keeps the list of tour screens and finds one by its exact name.
 */
#include "tools/tour/Tour.h"

namespace tour {

std::vector<Screen>& screens() {
  // Created on the first call, because Registration objects in other files add to it during static
  // initialisation, whose order across files is not fixed.
  static std::vector<Screen> all;
  return all;
}

const Screen* findScreen(const std::string& name) {
  for (const Screen& screen : screens())
    if (screen.name == name) return &screen;
  return nullptr;
}

}  // namespace tour
