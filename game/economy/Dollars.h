#pragma once
// Money as the game writes it on screen: "%i$".
#include <cstdio>
#include <string>

inline std::string dollars(int amount) {
  char text[24];
  std::snprintf(text, sizeof text, "%i$", amount);
  return text;
}
