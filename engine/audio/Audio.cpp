/*
 * Keeps the one audio object the program plays through, starting with a silent one so that audio()
 * has something to return.
 */
#include "engine/audio/Audio.h"

namespace eng {

namespace {
// Plays nothing: the audio of a game started without a host's player.
class SilentAudio : public Audio {
 public:
  void preloadEffect(const std::string&) override {}
  int playEffect(const std::string&, bool, float, float, float) override { return 0; }
  void stopEffect(int) override {}
  void fadeOutEffect(int, int) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void preloadBackgroundMusic(const std::string&) override {}
  void playBackgroundMusic(const std::string&, bool) override {}
  void rewindBackgroundMusic() override {}
  void pauseBackgroundMusic() override {}
  void resumeBackgroundMusic() override {}
  void stopBackgroundMusic() override {}
  bool isBackgroundMusicPlaying() const override { return false; }
};

// The holder is never deleted, so audio() still works in destructors that run at exit.
std::unique_ptr<Audio>& installed() {
  static std::unique_ptr<Audio>* audio =
      new std::unique_ptr<Audio>(std::make_unique<SilentAudio>());
  return *audio;
}
}  // namespace

Audio& audio() {
  return *installed();
}

void setAudio(std::unique_ptr<Audio> a) {
  // Null puts the silent object back. The former object is destroyed here, so references taken
  // from audio() earlier must not be used afterwards.
  installed() = a ? std::move(a) : std::make_unique<SilentAudio>();
}

}  // namespace eng
