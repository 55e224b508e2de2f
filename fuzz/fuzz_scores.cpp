// Any bytes as the scores file: reading never crashes, and the boards it kept
// are written and read back exactly, with nothing skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/platform/ScoresFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t skipped = 0;
  const auto scores = game::parseScores(text, &skipped);
  std::string written;
  for (const auto& [board, best] : scores)
    written += std::to_string(board) + ' ' + std::to_string(best) + '\n';
  size_t skippedAgain = 1;
  if (game::parseScores(written, &skippedAgain) != scores || skippedAgain != 0) __builtin_trap();
  return 0;
}
