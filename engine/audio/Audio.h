#pragma once
// Sound effects and one background track. Files are named by their path in the
// assets folder ("audio/coin.wav"); WAV and MP3. A missing file plays nothing
// (one log line). The game reaches audio only through audio().
#include <memory>
#include <string>

namespace eng {

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void preloadEffect(const std::string& file) = 0;
  // Plays once (or looping); returns a handle for stopEffect (0 when nothing plays).
  virtual int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                         float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stopEffect(int handle) = 0;
  // Lets the play behind a handle die away over `milliseconds`, then stops it:
  // a voice stopped mid-word fades rather than being cut.
  virtual void fadeOutEffect(int handle, int milliseconds) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;

  virtual void preloadBackgroundMusic(const std::string& file) = 0;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void rewindBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
};

// The audio the game plays through; a silent implementation until a host sets one.
Audio& audio();
void setAudio(std::unique_ptr<Audio> a);

}  // namespace eng
