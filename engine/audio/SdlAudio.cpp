#include "engine/audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {

constexpr int kChannels = 32;
constexpr int kChannelBits = 6;  // a handle keeps its channel in the low bits

// A sound card gets a buffer of 1024 frames (23 ms); the dummy driver a small
// one, because closing it waits out a few buffers.
bool openDevice(int frames) {
  return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, frames) == 0;
}

}  // namespace

SdlAudio::SdlAudio(bool useDevice, bool openNow)
    : useDevice_(useDevice), generation_(kChannels, 0) {
  if (openNow) open();
}

void SdlAudio::open() {
  if (tried_) return;
  tried_ = true;
  const bool useDevice = useDevice_;
  std::string why = "not asked for";
  if (useDevice) {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem_ && openDevice(1024)) {
      open_ = true;
    } else {
      why = subsystem_ ? Mix_GetError() : SDL_GetError();
      if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_ = false;
    }
  }
  if (!open_) {
    // No sound card: the dummy driver still runs the mixer, so plays and their
    // handles behave as on a device.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem_ && openDevice(256)) {
      open_ = true;
      if (useDevice)
        logLine("audio", "no audio device (" + why + "); mixing into the dummy driver");
    } else {
      if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_ = false;
      logLine("audio", "no audio device (" + why + "); the game stays silent");
    }
  }
  if (open_) {
    mixInit_ = Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(kChannels);
    for (const std::string& file : preloads_) chunk(file);
    for (const std::string& file : trackPreloads_) music(file);
  }
  preloads_.clear();
  trackPreloads_.clear();
}

SdlAudio::~SdlAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  for (auto& [name, m] : tracks_)
    if (m) Mix_FreeMusic(m);
  if (open_) {
    Mix_CloseAudio();
    if (mixInit_) Mix_Quit();
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  // The file is opened and closed here: the mixer does not free what it was
  // handed when the contents turn out not to be a sound.
  Mix_Chunk* c = nullptr;
  if (SDL_RWops* rw = SDL_RWFromFile(assetPath(file).string().c_str(), "rb")) {
    c = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
  }
  if (!c)
    logOnce("audio", "effect:" + file,
            "sound \"" + file + "\" cannot be played: " + Mix_GetError());
  chunks_.emplace(file, c);
  return c;
}

Mix_Music* SdlAudio::music(const std::string& file) {
  auto it = tracks_.find(file);
  if (it != tracks_.end()) return it->second;
  Mix_Music* m = Mix_LoadMUS(assetPath(file).string().c_str());
  if (!m)
    logOnce("audio", "music:" + file, "music \"" + file + "\" cannot be played: " + Mix_GetError());
  tracks_.emplace(file, m);
  return m;
}

void SdlAudio::preloadEffect(const std::string& file) {
  if (!tried_)
    preloads_.push_back(file);
  else if (open_)
    chunk(file);
}

int SdlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  (void)pitch;  // the mixer plays every sound at its own pitch
  open();
  if (!open_) return 0;
  Mix_Chunk* c = chunk(file);
  if (!c) return 0;
  const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return 0;
  Mix_Volume(channel, int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  pan = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
  const auto left = Uint8(std::lround(255 * std::min(1.0f, 1.0f - pan)));
  const auto right = Uint8(std::lround(255 * std::min(1.0f, 1.0f + pan)));
  Mix_SetPanning(channel, left, right);
  // Wrap the generation before the handle could overflow an int.
  if (++generation_[channel] >= (1 << (30 - kChannelBits))) generation_[channel] = 1;
  return (generation_[channel] << kChannelBits) | (channel + 1);
}

int SdlAudio::channelOf(int handle) const {
  if (handle <= 0) return -1;
  const int channel = (handle & ((1 << kChannelBits) - 1)) - 1;
  if (channel < 0 || channel >= kChannels) return -1;
  if (generation_[channel] != (handle >> kChannelBits))
    return -1;  // the channel plays another sound now
  return channel;
}

bool SdlAudio::isEffectPlaying(int handle) const {
  if (!open_) return false;
  const int channel = channelOf(handle);
  return channel >= 0 && Mix_Playing(channel);
}

void SdlAudio::stopEffect(int handle) {
  if (!open_) return;
  const int channel = channelOf(handle);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudio::pauseAllEffects() {
  if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
  if (open_) Mix_Resume(-1);
}

void SdlAudio::preloadBackgroundMusic(const std::string& file) {
  if (!tried_)
    trackPreloads_.push_back(file);
  else if (open_)
    music(file);
}

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
  open();
  currentTrack_ = file;
  trackLoops_ = loop;
  if (!open_) {
    silentPlaying_ = assetExists(file);
    silentPaused_ = false;
    return;
  }
  Mix_Music* m = music(file);
  if (!m) {
    Mix_HaltMusic();
    return;
  }
  Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlAudio::rewindBackgroundMusic() {
  if (!open_ || currentTrack_.empty()) return;
  if (!Mix_PlayingMusic()) return;
  const bool paused = Mix_PausedMusic();
  Mix_Music* m = music(currentTrack_);
  // Starting the track again rewinds every format, which Mix_RewindMusic does not.
  if (m && Mix_PlayMusic(m, trackLoops_ ? -1 : 1) == 0 && paused) Mix_PauseMusic();
}

void SdlAudio::pauseBackgroundMusic() {
  if (!open_) {
    silentPaused_ = silentPlaying_;
    return;
  }
  if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
  if (!open_) {
    silentPaused_ = false;
    return;
  }
  if (Mix_PausedMusic()) Mix_ResumeMusic();
}

void SdlAudio::stopBackgroundMusic() {
  silentPlaying_ = silentPaused_ = false;
  if (open_) Mix_HaltMusic();
}

bool SdlAudio::isBackgroundMusicPlaying() const {
  if (!open_) return silentPlaying_ && !silentPaused_;
  return Mix_PlayingMusic() && !Mix_PausedMusic();
}

}  // namespace eng
