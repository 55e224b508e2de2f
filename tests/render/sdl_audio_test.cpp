// Effects and the background track through SDL2_mixer (the dummy driver
// stands in when there is no sound card).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlAudio.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace {

// A mono 16-bit WAV of a tone, `seconds` long.
void writeTone(const std::filesystem::path& file, double seconds) {
  const uint32_t rate = 22050, samples = uint32_t(rate * seconds), bytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.05))));
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of each test's own: ctest runs these tests side by side, and
    // one must never read a sound another is still writing.
    auto dir =
        std::filesystem::path(RENDER_TEST_OUTPUT_DIR) /
        (std::string("sounds-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "audio");
    writeTone(dir / "audio" / "tone.wav", 5.0);
    std::ofstream(dir / "audio" / "broken.wav") << "not a sound";
    eng::setAssetsRoot(dir);
  }
};

TEST_F(SdlAudioTest, EffectHandlesFollowTheirPlay) {
  eng::SdlAudio audio;
  ASSERT_FALSE(audio.isSilent());
  const int a = audio.playEffect("audio/tone.wav", false, 1.0f, -1.0f, 0.5f);
  const int b = audio.playEffect("audio/tone.wav", true);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(audio.isEffectPlaying(a));
  audio.stopEffect(a);
  EXPECT_FALSE(audio.isEffectPlaying(a));
  EXPECT_TRUE(audio.isEffectPlaying(b));
  // A new play reusing a's channel is not stopped through the old handle.
  const int c = audio.playEffect("audio/tone.wav");
  audio.stopEffect(a);
  EXPECT_TRUE(audio.isEffectPlaying(c));
  audio.pauseAllEffects();
  audio.resumeAllEffects();
  EXPECT_TRUE(audio.isEffectPlaying(b));
}

TEST_F(SdlAudioTest, AFadedEffectStopsOnceItHasDiedAway) {
  eng::SdlAudio audio;
  const int a = audio.playEffect("audio/tone.wav");
  const int b = audio.playEffect("audio/tone.wav");
  audio.fadeOutEffect(a, 25);
  audio.fadeOutEffect(12345, 25);  // an unknown handle is ignored
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (audio.isEffectPlaying(a) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(audio.isEffectPlaying(a));
  EXPECT_TRUE(audio.isEffectPlaying(b)) << "only the faded play stops";
}

TEST_F(SdlAudioTest, UnreadableSoundsPlayNothing) {
  eng::SdlAudio audio;
  EXPECT_EQ(audio.playEffect("audio/none.wav"), 0);
  EXPECT_EQ(audio.playEffect("audio/broken.wav"), 0);
  audio.stopEffect(12345);  // an unknown handle is ignored
  audio.playBackgroundMusic("audio/none.mp3", true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, BackgroundTrackPausesResumesAndStops) {
  eng::SdlAudio audio;
  audio.preloadBackgroundMusic("audio/tone.wav");
  audio.playBackgroundMusic("audio/tone.wav", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.pauseBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.rewindBackgroundMusic();  // stays paused
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.resumeBackgroundMusic();
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

}  // namespace

// A host that opens the mixer late: silent until the first play opens it,
// and an effect preloaded before then still plays.
TEST_F(SdlAudioTest, OpensAtTheFirstPlayWhenAskedToWait) {
  eng::SdlAudio audio(false, false);
  audio.preloadEffect("audio/tone.wav");
  EXPECT_TRUE(audio.isSilent());
  const int handle = audio.playEffect("audio/tone.wav");
  EXPECT_FALSE(audio.isSilent());
  EXPECT_NE(handle, 0);
  EXPECT_TRUE(audio.isEffectPlaying(handle));
}

// Without the mixer library the game plays on silently, whether the library
// was wanted at once or loaded in the background, and says so once.
TEST_F(SdlAudioTest, WithoutTheMixerLibraryStaysSilent) {
  for (const bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "loaded in the background" : "opened at once");
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& tag, const std::string& message) {
      lines.push_back(tag + ": " + message);
    });
    {
      eng::SdlAudio audio(false, false, "libcrateloft-no-such-mixer.so.0");
      audio.preloadEffect("audio/tone.wav");
      if (inBackground) audio.loadInBackground();
      EXPECT_EQ(audio.playEffect("audio/tone.wav"), 0);
      EXPECT_TRUE(audio.isSilent());
      audio.openWhenLoaded();
      // The music's state is still kept for the game.
      audio.playBackgroundMusic("audio/tone.wav", true);
      EXPECT_TRUE(audio.isBackgroundMusicPlaying());
      audio.pauseBackgroundMusic();
      EXPECT_FALSE(audio.isBackgroundMusicPlaying());
      audio.pauseAllEffects();
      audio.stopEffect(65);
    }
    eng::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("audio: no sound library ("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("the game stays silent"), std::string::npos) << lines[0];
  }
}

// A play asked for while the library is still loading waits for it and sounds.
TEST_F(SdlAudioTest, APlayDuringTheBackgroundLoadWaitsForIt) {
  eng::SdlAudio audio(false, false);
  audio.loadInBackground();
  const int handle = audio.playEffect("audio/tone.wav");
  EXPECT_FALSE(audio.isSilent());
  EXPECT_NE(handle, 0);
  EXPECT_TRUE(audio.isEffectPlaying(handle));
}

// The host's path: the library loads in the background, the mixer opens at a
// later frame with what was preloaded before.
TEST_F(SdlAudioTest, OpensOnceTheBackgroundLoadIsIn) {
  eng::SdlAudio audio(false, false);
  audio.preloadBackgroundMusic("audio/tone.wav");
  audio.loadInBackground();
  EXPECT_TRUE(audio.isSilent());  // nothing opens until asked
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (audio.isSilent() && std::chrono::steady_clock::now() < giveUp) {
    audio.openWhenLoaded();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(audio.isSilent());
  audio.playBackgroundMusic("audio/tone.wav", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

// Going away while the library is still loading waits for the load.
TEST_F(SdlAudioTest, EndsWhileTheLibraryLoads) {
  eng::SdlAudio audio(false, false);
  audio.loadInBackground();
}
