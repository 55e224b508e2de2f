#pragma once
// The desktop's leaderboard file, "scores" beside the settings: one board a
// line, "<board> <best score>", both decimal 32-bit integers.
#include <cstdint>
#include <map>
#include <string_view>

namespace game {

// The boards the text holds. A line that is not one of ours is skipped (and
// counted in `skipped`), so the boards after it are kept; a board written
// twice keeps its higher score.
std::map<int32_t, int32_t> parseScores(std::string_view text, size_t* skipped = nullptr);

}  // namespace game
