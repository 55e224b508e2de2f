// Sounds the game plays at the same moment, mixed by the real mixer on SDL's
// dummy driver and read back from its output: where they meet, no sample
// reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlAudio.h"
#include "engine/platform/Files.h"

namespace {

// One step of a scene's sound at a moment: play a file, or fade out the play
// made by an earlier step (the chant stopped by a bid).
struct Step {
  double at;  // seconds from the start
  std::string file;
  int fadeStep = -1;  // index of the step whose play fades out over 25 ms
};

struct Overlap {
  const char* name;
  std::vector<Step> steps;
};

std::vector<Overlap> overlaps() {
  std::vector<Overlap> all = {
      {"TwoCardFlipsInOneFrame", {{0, "audioCasino/cardFlip.wav"}, {0, "audioCasino/cardFlip.wav"}}},
      // The player bids while the regeneration coin sounds: the chant fades,
      // the click and the new chant start with the coin.
      {"PlayerBidOverChantWithCoin",
       {{0, "audio/auctioneer.mp3"},
        {0.8, "", 0},
        {0.8, "audio/CLICK18C.WAV"},
        {0.8, "audio/auctioneer.mp3"},
        {0.8, "audio/coin.wav"}}},
      {"SpecialsChorusThenWinCoin", {{0, "audio/chorus.wav"}, {0.6, "audio/coin2.wav"}}},
      {"SpecialsChorusThenWinCoinLate", {{0, "audio/chorus.wav"}, {1.1, "audio/coin2.wav"}}},
      {"WinCoinWithCountdownChime", {{0, "audio/coin2.wav"}, {0, "audio/ENDLINE.WAV"}}},
  };
  // Each bidder's shout over the chant it restarts, with the regeneration coin.
  for (int n = 1; n <= 6; ++n) {
    static const char* names[] = {"Bidder1", "Bidder2", "Bidder3", "Bidder4", "Bidder5", "Bidder6"};
    all.push_back({names[n - 1],
                   {{0, "audio/auctioneer.mp3"},
                    {0.8, "", 0},
                    {0.8, "audio/auctioneer.mp3"},
                    {0.8, "audio/HEY_" + std::to_string(n) + ".WAV"},
                    {0.8, "audio/coin.wav"}}});
  }
  return all;
}

void PrintTo(const Overlap& overlap, std::ostream* os) {
  *os << overlap.name;
}

class Overlaps : public ::testing::TestWithParam<Overlap> {};

TEST_P(Overlaps, NeverReachFullScale) {
  const Overlap& overlap = GetParam();
  const char* assets = std::getenv("CRATELOFT_OVERLAP_ASSETS");  // to measure another set
  eng::setAssetsRoot(assets && *assets ? assets : CRATELOFT_ASSETS_DIR);
  eng::SdlAudio audio(false);  // the dummy driver, mixing as a device would
  ASSERT_FALSE(audio.isSilent());
  for (const Step& s : overlap.steps)
    if (!s.file.empty()) audio.preloadEffect(s.file);

  std::mutex lock;
  std::vector<int16_t> heard;
  ASSERT_TRUE(audio.tapOutput([&](const int16_t* samples, size_t count) {
    std::lock_guard guard(lock);
    heard.insert(heard.end(), samples, samples + count);
  }));

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::vector<int> handles(overlap.steps.size(), 0);
  for (size_t i = 0; i < overlap.steps.size(); ++i) {
    const Step& s = overlap.steps[i];
    std::this_thread::sleep_until(start + std::chrono::duration<double>(s.at));
    if (s.fadeStep >= 0) {
      audio.fadeOutEffect(handles[size_t(s.fadeStep)], 25);
    } else {
      handles[i] = audio.playEffect(s.file);
      ASSERT_NE(handles[i], 0) << s.file;
    }
  }
  const auto deadline = Clock::now() + std::chrono::seconds(6);
  while (std::any_of(handles.begin(), handles.end(),
                     [&](int h) { return h != 0 && audio.isEffectPlaying(h); }) &&
         Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the last buffers
  audio.tapOutput({});

  std::lock_guard guard(lock);
  ASSERT_GT(heard.size(), size_t(2 * 4410));  // at least a tenth of a second
  int peak = 0;
  size_t atFullScale = 0;
  for (int16_t v : heard) {
    peak = std::max(peak, std::abs(int(v)));
    if (v >= 32767 || v <= -32767) ++atFullScale;
  }
  EXPECT_EQ(atFullScale, 0u) << "peak " << peak;
  EXPECT_GT(peak, 32768 / 4) << "the sounds were not heard";
  std::printf("%s: peak %.1f dBFS\n", overlap.name, 20 * std::log10(std::max(peak, 1) / 32768.0));
}

INSTANTIATE_TEST_SUITE_P(Game, Overlaps, ::testing::ValuesIn(overlaps()),
                         [](const ::testing::TestParamInfo<Overlap>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
