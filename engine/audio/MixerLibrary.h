#pragma once
// SDL2_mixer's functions, as the audio reaches them: opened at run time on
// the desktop, linked on Android (see engine/platform/SharedLibrary.h).
#include <SDL_mixer.h>

#include <string>

#include "engine/platform/SharedLibrary.h"

// Every mixer function the audio calls.
#define ENG_MIXER_FUNCTIONS(X) \
  X(OpenAudio)                 \
  X(CloseAudio)                \
  X(Init)                      \
  X(Quit)                      \
  X(AllocateChannels)          \
  X(LoadWAV_RW)                \
  X(LoadMUS)                   \
  X(FreeChunk)                 \
  X(FreeMusic)                 \
  X(PlayChannelTimed)          \
  X(Volume)                    \
  X(SetPanning)                \
  X(HaltChannel)               \
  X(FadeOutChannel)            \
  X(Pause)                     \
  X(Resume)                    \
  X(Playing)                   \
  X(PlayMusic)                 \
  X(HaltMusic)                 \
  X(PauseMusic)                \
  X(ResumeMusic)               \
  X(PlayingMusic)              \
  X(PausedMusic)               \
  X(QuerySpec)                 \
  X(SetPostMix)

namespace eng {

struct MixerLibrary {
#define ENG_MIXER_FIELD(name) ENG_LIBRARY_FIELD(Mix_, name)
  ENG_MIXER_FUNCTIONS(ENG_MIXER_FIELD)
#undef ENG_MIXER_FIELD
};

// The mixer library this build plays through (its file name comes from the build).
const std::string& mixerLibraryFile();

// The mixer's functions from `file`, opened on the first call for that file;
// null, with the reason in `why`, when it cannot be opened or lacks one of
// them. Safe from any thread: a second caller waits for the first's load.
const MixerLibrary* loadMixerLibrary(const std::string& file, std::string& why);

}  // namespace eng
