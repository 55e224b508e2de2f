/*
 * Splits the text into lines and gathers the scores by board; the best-score map is reduced from
 * those lists, so both results accept the same lines.
 */
#include "game/platform/ScoresFile.h"

#include <algorithm>
#include <charconv>

namespace game {

namespace {

bool readNumber(std::string_view text, int32_t& value) {
  if (text.empty() || text[0] == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12x" fails here, and so does a value beyond 32 bits.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::map<int32_t, std::vector<int32_t>> parseScoreLists(std::string_view text, size_t* skipped) {
  std::map<int32_t, std::vector<int32_t>> scores;
  size_t bad = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // On a last line without a newline, nl + 1 would wrap to 0 and the loop would never end.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const size_t space = line.find(' ');
    int32_t board = 0, score = 0;
    if (space == std::string_view::npos || !readNumber(line.substr(0, space), board) ||
        !readNumber(line.substr(space + 1), score)) {
      ++bad;
      continue;
    }
    scores[board].push_back(score);
  }
  if (skipped) *skipped = bad;
  return scores;
}

std::map<int32_t, int32_t> parseScores(std::string_view text, size_t* skipped) {
  std::map<int32_t, int32_t> best;
  for (const auto& [board, all] : parseScoreLists(text, skipped)) {
    // Never an empty list: a board enters the map only with its first score.
    best[board] = *std::max_element(all.begin(), all.end());
  }
  return best;
}

}  // namespace game
