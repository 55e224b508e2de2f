#pragma once
// The game's two sources of randomness: uniform 32-bit draws (never seeded by the
// game) and one process-wide Mersenne Twister for the shuffles. Tests install a
// scripted source.
#include <cstdint>
#include <memory>
#include <random>

namespace eng {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual uint32_t next() = 0;
};

// A fresh uniform 32-bit draw from the installed source (the system's by default).
uint32_t random32();
void setRandomSource(std::unique_ptr<RandomSource> source);  // null restores the system's

// The process-wide 32-bit Mersenne Twister (seeded once from the system).
std::mt19937& sharedMersenneTwister();

}  // namespace eng
