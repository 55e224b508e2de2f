// Every generated sound loads in the mixer the game plays it with, at the
// length the sound list gives.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of the sound list; the tests read the name and the length in seconds, not the kind.
struct Sound {
  std::string name, kind;
  double seconds = 0;
};

std::vector<Sound> soundList() {
  std::ifstream in(std::filesystem::path(CRATELOFT_SOURCE_DIR) /
                   "tools/assets/manifest/sounds.tsv");
  std::vector<Sound> sounds;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream row(line);
    Sound s;
    std::string seconds;
    // A row with fewer than three fields is skipped without a message, and an unopened file gives
    // an empty list; the count checked by the caller catches both. A length that is not a number
    // makes std::stod throw.
    if (std::getline(row, s.name, '\t') && std::getline(row, s.kind, '\t') &&
        std::getline(row, seconds))
      sounds.push_back({s.name, s.kind, std::stod(seconds)});
  }
  return sounds;
}

class Mixer : public ::testing::Test {
 protected:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  void SetUp() override {
    // SDL picks its audio driver during SDL_Init, so this must be set first; the tests then need
    // no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
  static std::string path(const std::string& name) {
    return (std::filesystem::path(CRATELOFT_ASSETS_DIR) / name).string();
  }
};

TEST_F(Mixer, EverySoundLoadsWithItsLength) {
  const auto sounds = soundList();
  ASSERT_EQ(sounds.size(), 26u);
  for (const Sound& s : sounds) {
    SCOPED_TRACE(s.name);
    Mix_Chunk* chunk = Mix_LoadWAV(path(s.name).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // Mix_LoadWAV converts to the mixer's output format, so alen counts bytes at 44100 frames a
    // second, two channels, two bytes a sample: 176400 bytes are one second, 88200 half a second.
    const double seconds = chunk->alen / double(kRate * kChannels * 2);
    // MP3 decoders may keep the encoder's padding; allow for it.
    EXPECT_NEAR(seconds, s.seconds, 0.06 + s.seconds * 0.02);
    Mix_FreeChunk(chunk);
  }
}

TEST_F(Mixer, SpinLoopLoadsAsMusic) {
  Mix_Music* music = Mix_LoadMUS(path("audioCasino/slotMachineSpinning.mp3").c_str());
  ASSERT_NE(music, nullptr) << Mix_GetError();
  EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
  Mix_FreeMusic(music);
}

// The voices of the other languages load too, each about as long as a shout
// or a chant may be.
TEST_F(Mixer, EveryVoiceOfEveryLanguageLoads) {
  int voices = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(CRATELOFT_ASSETS_DIR)) {
    const std::string name =
        std::filesystem::relative(entry.path(), CRATELOFT_ASSETS_DIR).generic_string();
    // The first slash ends the top folder's name. For "de/audio/x.mp3" it is at 2 and the seven
    // characters from there are "/audio/", so the file counts; "audio/coin.wav" gives "/coin.w"
    // and is skipped. The npos test must come before compare, which throws on a position past the
    // end.
    const size_t slash = name.find('/');
    if (!entry.is_regular_file() || slash == std::string::npos ||
        name.compare(slash, 7, "/audio/") != 0)
      continue;  // only "<language>/audio/..." files
    SCOPED_TRACE(name);
    Mix_Chunk* chunk = Mix_LoadWAV(entry.path().c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const double seconds = chunk->alen / double(kRate * kChannels * 2);
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 3.0);
    Mix_FreeChunk(chunk);
    ++voices;
  }
  // An exact count, so a voice lost or added fails here, as does a filter that matches nothing.
  EXPECT_EQ(voices, 13 * 7);
}

}  // namespace
