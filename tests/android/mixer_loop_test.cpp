// Every looping MP3 of the game decodes to exactly its length with the MP3
// decoder of the Android build's mixer (minimp3, opened as the mixer opens a
// music file): a loop that comes out longer plays a gap at each turn.
#define MINIMP3_IMPLEMENTATION
#include <gtest/gtest.h>
#include <minimp3_ex.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Loop {
  std::string name;
  double seconds;
};

// The loops the generator's manifest lists ("name<TAB>loop<TAB>seconds").
std::vector<Loop> loops() {
  std::ifstream in(CRATELOFT_SOUND_MANIFEST);
  std::vector<Loop> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string name, kind, seconds;
    if (std::getline(fields, name, '\t') && std::getline(fields, kind, '\t') &&
        std::getline(fields, seconds) && kind == "loop" && name.ends_with(".mp3")) {
      out.push_back({name, std::stod(seconds)});
    }
  }
  return out;
}

TEST(AndroidMixer, EveryLoopDecodesToItsLength) {
  const auto all = loops();
  ASSERT_FALSE(all.empty()) << "no looping MP3 in " << CRATELOFT_SOUND_MANIFEST;
  for (const auto& loop : all) {
    std::ifstream in(std::string(CRATELOFT_ASSETS_DIR) + "/" + loop.name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty()) << loop.name;
    mp3dec_ex_t decoder;
    ASSERT_EQ(mp3dec_ex_open_buf(&decoder, bytes.data(), bytes.size(), MP3D_SEEK_TO_SAMPLE), 0)
        << loop.name;
    std::vector<mp3d_sample_t> block(4096);
    size_t samples = 0;
    for (size_t got; (got = mp3dec_ex_read(&decoder, block.data(), block.size())) > 0;) {
      samples += got;
    }
    const int channels = decoder.info.channels;
    const int rate = decoder.info.hz;
    mp3dec_ex_close(&decoder);
    ASSERT_GT(channels, 0) << loop.name;
    EXPECT_EQ(samples / size_t(channels), size_t(std::lround(loop.seconds * rate)))
        << loop.name << " at " << rate << " Hz";
  }
}

}  // namespace
