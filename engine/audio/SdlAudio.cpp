#include "engine/audio/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/MixerLibrary.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Threads.h"

namespace eng {

namespace {

constexpr int kChannels = 32;
// Six bits hold 0 to 63, enough for channel + 1, which runs from 1 to 32; more than 63 channels
// would need more bits.
constexpr int kChannelBits = 6;  // a handle keeps its channel in the low bits

// A sound card gets a buffer of 1024 frames (23 ms); the dummy driver a small
// one, because closing it waits out a few buffers.
bool openDevice(const MixerLibrary& mix, int frames) {
  return mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, frames) == 0;
}

}  // namespace

SdlAudio::SdlAudio(bool useDevice, bool openNow, std::string library)
    : useDevice_(useDevice),
      libraryFile_(library.empty() ? mixerLibraryFile() : std::move(library)),
      generation_(kChannels, 0) {
  if (openNow) open();
}

void SdlAudio::loadInBackground() {
  if (tried_ || loader_.joinable()) return;
#if ENG_THREADS
  loader_ = std::thread([this] {
    loadedTable_ = loadMixerLibrary(libraryFile_, loadError_);
    loaded_.store(true, std::memory_order_release);
  });
#else
  loadedTable_ = loadMixerLibrary(libraryFile_, loadError_);
  loaded_.store(true, std::memory_order_release);
#endif
}

void SdlAudio::openWhenLoaded() {
  if (!tried_ && loaded_.load(std::memory_order_acquire)) open();
}

void SdlAudio::open() {
  if (tried_) return;
  // Set before any step can fail, so a failed open is not tried again and later plays stay silent.
  tried_ = true;
  if (loader_.joinable()) {
    // The helper thread writes loadedTable_ and loadError_, so neither may be read before this
    // join.
    loader_.join();
  } else {
    loadedTable_ = loadMixerLibrary(libraryFile_, loadError_);
  }
  mix_ = loadedTable_;
  if (!mix_) {
    logLine("audio", "no sound library (" + loadError_ + "); the game stays silent");
    preloads_.clear();
    trackPreloads_.clear();
    return;
  }
  const MixerLibrary& mix = *mix_;
  const bool useDevice = useDevice_;
  std::string why = "not asked for";
  if (useDevice) {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem_ && openDevice(mix, 1024)) {
      open_ = true;
    } else {
      // Copied before the subsystem is closed and the dummy driver tried, since later SDL calls
      // can overwrite the error text.
      why = SDL_GetError();  // the mixer reports through SDL's error too
      if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_ = false;
    }
  }
  if (!open_) {
    // No sound card: the dummy driver still runs the mixer, so plays and their
    // handles behave as on a device.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem_ && openDevice(mix, 256)) {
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
    mixInit_ = mix.Init(MIX_INIT_MP3);
    mix.AllocateChannels(kChannels);
    for (const std::string& file : preloads_) chunk(file);
    for (const std::string& file : trackPreloads_) music(file);
  }
  preloads_.clear();
  trackPreloads_.clear();
}

SdlAudio::~SdlAudio() {
  if (loader_.joinable()) loader_.join();
  if (!mix_) return;  // nothing was loaded, so nothing was opened
  if (open_) {
    if (tap_) mix_->SetPostMix(nullptr, nullptr);
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
  }
  for (auto& [name, c] : chunks_)
    if (c) mix_->FreeChunk(c);
  for (auto& [name, m] : tracks_)
    if (m) mix_->FreeMusic(m);
  if (open_) {
    mix_->CloseAudio();
    if (mixInit_) mix_->Quit();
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
    c = mix_->LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
  }
  if (!c)
    logOnce("audio", "effect:" + file,
            "sound \"" + file + "\" cannot be played: " + SDL_GetError());
  // A failed load is cached as null, so a bad file is tried once and later plays give up at the
  // lookup.
  chunks_.emplace(file, c);
  return c;
}

Mix_Music* SdlAudio::music(const std::string& file) {
  auto it = tracks_.find(file);
  if (it != tracks_.end()) return it->second;
  Mix_Music* m = mix_->LoadMUS(assetPath(file).string().c_str());
  if (!m)
    logOnce("audio", "music:" + file, "music \"" + file + "\" cannot be played: " + SDL_GetError());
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
  // The first -1 asks for any free channel; with all 32 busy the mixer returns -1 and this play is
  // dropped.
  const int channel = mix_->PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
  if (channel < 0 || channel >= kChannels) return 0;
  mix_->Volume(channel, int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  pan = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
  // Only the far side is turned down: pan 0.5 gives left 128 and right 255, and pan 0 leaves both
  // at 255.
  const auto left = Uint8(std::lround(255 * std::min(1.0f, 1.0f - pan)));
  const auto right = Uint8(std::lround(255 * std::min(1.0f, 1.0f + pan)));
  mix_->SetPanning(channel, left, right);
  // Wrap the generation before the handle could overflow an int.
  if (++generation_[channel] >= (1 << (30 - kChannelBits))) generation_[channel] = 1;
  // Channel 3 on its fifth play gives (5 << 6) | 4 = 324. The generation is at least 1 here, so a
  // real handle is never 0.
  return (generation_[channel] << kChannelBits) | (channel + 1);
}

// Undoes the packing in playEffect(): 324 & 63 is 4, so channel 3, and 324 >> 6 is 5, which must
// match that channel's current generation.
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
  return channel >= 0 && mix_->Playing(channel);
}

void SdlAudio::stopEffect(int handle) {
  if (!open_) return;
  const int channel = channelOf(handle);
  if (channel >= 0) mix_->HaltChannel(channel);
}

void SdlAudio::fadeOutEffect(int handle, int milliseconds) {
  if (!open_) return;
  const int channel = channelOf(handle);
  if (channel < 0) return;
  if (milliseconds > 0)
    mix_->FadeOutChannel(channel, milliseconds);
  else
    mix_->HaltChannel(channel);
}

bool SdlAudio::tapOutput(OutputTap tap) {
  if (!open_) return false;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!mix_->QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS || channels != 2)
    return false;
  // Taking the hook away first waits out a mix in progress (the mixer holds
  // the device's lock around both), so the function is never swapped under it.
  mix_->SetPostMix(nullptr, nullptr);
  tap_ = std::move(tap);
  if (tap_) mix_->SetPostMix(&SdlAudio::postMix, this);
  return true;
}

void SdlAudio::postMix(void* self, uint8_t* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  if (audio->tap_ && bytes > 0)
    audio->tap_(reinterpret_cast<const int16_t*>(stream), size_t(bytes) / sizeof(int16_t));
}

void SdlAudio::pauseAllEffects() {
  if (open_) mix_->Pause(-1);
}

void SdlAudio::resumeAllEffects() {
  if (open_) mix_->Resume(-1);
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
    // The earlier track would otherwise play on although currentTrack_ already names the new file.
    mix_->HaltMusic();
    return;
  }
  mix_->PlayMusic(m, loop ? -1 : 1);
}

void SdlAudio::rewindBackgroundMusic() {
  if (!open_ || currentTrack_.empty()) return;
  if (!mix_->PlayingMusic()) return;
  // Read before the restart, because PlayMusic sets the track running; a paused track goes back to
  // its start and stays paused.
  const bool paused = mix_->PausedMusic();
  Mix_Music* m = music(currentTrack_);
  // Starting the track again rewinds every format, which Mix_RewindMusic does not.
  if (m && mix_->PlayMusic(m, trackLoops_ ? -1 : 1) == 0 && paused) mix_->PauseMusic();
}

void SdlAudio::pauseBackgroundMusic() {
  if (!open_) {
    silentPaused_ = silentPlaying_;
    return;
  }
  if (mix_->PlayingMusic()) mix_->PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
  if (!open_) {
    silentPaused_ = false;
    return;
  }
  if (mix_->PausedMusic()) mix_->ResumeMusic();
}

void SdlAudio::stopBackgroundMusic() {
  silentPlaying_ = silentPaused_ = false;
  if (open_) mix_->HaltMusic();
}

bool SdlAudio::isBackgroundMusicPlaying() const {
  if (!open_) return silentPlaying_ && !silentPaused_;
  // The mixer counts a paused track as playing, so the pause has to be checked as well.
  return mix_->PlayingMusic() && !mix_->PausedMusic();
}

}  // namespace eng
