#pragma once
// The desktop's leaderboard file, "scores" beside the settings: one score a
// line, "<board> <score>", both decimal 32-bit integers; a board keeps its few
// best, so it may have several lines.
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace game {

// The boards the text holds. A line that is not one of ours is skipped (and
// counted in `skipped`), so the boards after it are kept; a board written
// twice keeps its higher score.
std::map<int32_t, int32_t> parseScores(std::string_view text, size_t* skipped = nullptr);
// Every score of each board, in the order of the text; bad lines skipped the same way.
std::map<int32_t, std::vector<int32_t>> parseScoreLists(std::string_view text,
                                                        size_t* skipped = nullptr);

}  // namespace game
