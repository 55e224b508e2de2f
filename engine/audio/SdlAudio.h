#pragma once
// Audio through SDL2_mixer: effects are decoded once and cached, each play
// takes a free mixer channel; one background track streams through the
// mixer's music channel. Pitch is not supported by the mixer and is ignored;
// pan and gain are applied per play. When no audio device can be opened, or
// the mixer library cannot be loaded, the object stays silent (one log line)
// and keeps only the music state.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

struct MixerLibrary;

class SdlAudio : public Audio {
 public:
  // With `useDevice` false (headless runs) the mixer runs on SDL's dummy
  // driver straight away instead of probing for a sound card first. With
  // `openNow` false the mixer opens on the first play or on open(), whichever
  // comes first (a host opens it after its first frame); preloads asked for
  // before then are loaded when it opens. `library` names the mixer library
  // to load (empty: the one this build plays through).
  explicit SdlAudio(bool useDevice = true, bool openNow = true, std::string library = {});
  // Opens the mixer now, loading its library first (or waiting for a load
  // begun by loadInBackground()).
  void open();
  // Starts loading the mixer library on a helper thread, so that no frame
  // waits for it; openWhenLoaded() then opens the mixer once it is in. A play
  // asked for before then waits for the load.
  void loadInBackground();
  // Opens the mixer if the background load has finished; nothing otherwise.
  void openWhenLoaded();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool isSilent() const { return !open_; }
  // Hands each buffer the mixer sends to the device (interleaved 16-bit
  // stereo, every channel and the music mixed) to `tap`, on the audio thread;
  // an empty function takes it away again. False when the mixer is silent or
  // does not mix in 16-bit stereo.
  using OutputTap = std::function<void(const int16_t* samples, size_t count)>;
  bool tapOutput(OutputTap tap);
  // Whether the play behind a handle is still sounding (false once it ended or was stopped).
  bool isEffectPlaying(int handle) const;

  void preloadEffect(const std::string& file) override;
  int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f) override;
  void stopEffect(int handle) override;
  void fadeOutEffect(int handle, int milliseconds) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;

  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void rewindBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  void stopBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override;

 private:
  Mix_Chunk* chunk(const std::string& file);
  Mix_Music* music(const std::string& file);
  static void postMix(void* self, uint8_t* stream, int bytes);
  int channelOf(int handle) const;

  bool useDevice_ = true;
  std::string libraryFile_;
  const MixerLibrary* mix_ = nullptr;  // set once open() has loaded the library
  std::thread loader_;                 // the background load, until open() joins it
  std::atomic<bool> loaded_{false};    // the background load has finished
  const MixerLibrary* loadedTable_ = nullptr;  // what it found (read after the join)
  std::string loadError_;
  bool tried_ = false;  // open() ran
  bool open_ = false;
  bool subsystem_ = false;
  std::vector<std::string> preloads_, trackPreloads_;  // asked for before the mixer opened
  int mixInit_ = 0;
  std::map<std::string, Mix_Chunk*> chunks_;  // null for files that cannot be read
  std::map<std::string, Mix_Music*> tracks_;
  std::vector<int> generation_;  // per channel: bumped on every play
  OutputTap tap_;                // read on the audio thread, set only while no mix runs
  std::string currentTrack_;
  bool trackLoops_ = false;
  // Without a device: what the music would be doing.
  bool silentPlaying_ = false, silentPaused_ = false;
};

}  // namespace eng
