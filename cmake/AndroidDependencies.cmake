# SDL2 and its image, font and mixer libraries for Android, built from their
# release sources as the shared libraries the activity loads before the game
# (libSDL2.so, libSDL2_image.so, libSDL2_ttf.so, libSDL2_mixer.so).
#
# Versions, addresses and SHA-256 sums live in android/dependencies.properties,
# which the Gradle build reads too. Gradle downloads and checks the archives
# into its build folder and passes that folder as CRATELOFT_THIRD_PARTY_DIR;
# without it, CMake downloads them into this build folder and checks them the
# same way. Nothing of SDL is kept in the repository.
include(FetchContent)
include(${CMAKE_CURRENT_LIST_DIR}/CheckedSources.cmake)

# SDL 2.26.5 and the FreeType of SDL2_ttf declare minimum CMake versions that
# CMake 4 no longer accepts; build.gradle names a 3.x release.
if(CMAKE_VERSION VERSION_GREATER_EQUAL 4)
  message(FATAL_ERROR "CMake ${CMAKE_VERSION}: the SDL release sources need CMake 3.x "
                      "(android/app/build.gradle names the one to install)")
endif()

# Every shared library of the APK, SDL's included, is aligned for 16 KB pages,
# which newer devices use (and the store asks for).
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-z,max-page-size=16384")

set(CRATELOFT_THIRD_PARTY_DIR "" CACHE PATH
    "Folder with the unpacked SDL release sources (filled by the Gradle build)")

file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../android/dependencies.properties" dependency_lines
     REGEX "^[a-z0-9_]+\\.[a-z0-9]+=")
foreach(line IN LISTS dependency_lines)
  string(REGEX MATCH "^([a-z0-9_]+)\\.([a-z0-9]+)=(.*)$" matched "${line}")
  set(dependency_${CMAKE_MATCH_1}_${CMAKE_MATCH_2} "${CMAKE_MATCH_3}")
endforeach()

foreach(dependency sdl2 sdl2_image sdl2_ttf sdl2_mixer)
  set(url "${dependency_${dependency}_url}")
  set(sha "${dependency_${dependency}_sha256}")
  set(git "${dependency_${dependency}_git}")
  set(commit "${dependency_${dependency}_commit}")
  set(folder "${dependency_${dependency}_folder}")
  if(NOT folder)
    message(FATAL_ERROR "android/dependencies.properties: ${dependency} needs a folder")
  endif()
  if(git)
    if(NOT commit MATCHES "^[0-9a-f]+$")
      message(FATAL_ERROR "android/dependencies.properties: ${dependency}.commit is not a commit")
    endif()
    string(LENGTH "${commit}" length)
    set(record .commit)
    set(pin "${commit}")
    set(expected_length 40)
  else()
    if(NOT url OR NOT sha MATCHES "^[0-9a-f]+$")
      message(FATAL_ERROR "android/dependencies.properties: ${dependency} needs a url and the "
                          "SHA-256 of its archive, or a git address and a commit")
    endif()
    string(LENGTH "${sha}" length)
    set(record .sha256)
    set(pin "${sha}")
    set(expected_length 64)
  endif()
  if(NOT length EQUAL expected_length)
    message(FATAL_ERROR "android/dependencies.properties: ${dependency}: ${pin} is not a "
                        "${expected_length}-digit pin")
  endif()
  string(TOUPPER "${dependency}" upper)
  if(CRATELOFT_THIRD_PARTY_DIR)
    crateloft_checked_source("${CRATELOFT_THIRD_PARTY_DIR}/${folder}" ${record} "${pin}" checked)
    if(checked)
      # Downloaded and checked in full by Gradle.
      set(FETCHCONTENT_SOURCE_DIR_${upper} "${CRATELOFT_THIRD_PARTY_DIR}/${folder}")
    else()
      message(STATUS "${folder}: no complete checked copy in ${CRATELOFT_THIRD_PARTY_DIR}; "
                     "downloading it")
      unset(FETCHCONTENT_SOURCE_DIR_${upper})
      unset(FETCHCONTENT_SOURCE_DIR_${upper} CACHE)
    endif()
  endif()
  if(git)
    # The tree of that commit only: none of the libraries the submodules bring.
    FetchContent_Declare(${dependency} GIT_REPOSITORY "${git}" GIT_TAG "${commit}"
                         GIT_SUBMODULES "")
  else()
    FetchContent_Declare(${dependency} URL "${url}" URL_HASH SHA256=${sha}
                         DOWNLOAD_EXTRACT_TIMESTAMP FALSE)
  endif()
endforeach()

set(BUILD_SHARED_LIBS ON)

# SDL itself: the shared library only.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)

# Pictures are PNG and JPEG, read (and written, for screenshots) by the
# built-in stb backend: no other image library is needed.
set(SDL2IMAGE_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_BACKEND_STB ON CACHE BOOL "" FORCE)
set(SDL2IMAGE_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_INSTALL OFF CACHE BOOL "" FORCE)
foreach(format AVIF JXL TIF WEBP)
  set(SDL2IMAGE_${format} OFF CACHE BOOL "" FORCE)
endforeach()

# Text: FreeType from the release's own external folder, no HarfBuzz.
set(SDL2TTF_VENDORED ON CACHE BOOL "" FORCE)
set(SDL2TTF_HARFBUZZ OFF CACHE BOOL "" FORCE)
set(SDL2TTF_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2TTF_INSTALL OFF CACHE BOOL "" FORCE)

# Sounds are WAV and MP3 (with the built-in minimp3 decoder, which honours the
# gapless header of the looping MP3); every other format and its library stays
# out.
set(SDL2MIXER_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_INSTALL OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_CMD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_FLAC OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MOD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MIDI OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_OPUS OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_GME OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_WAVPACK OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_VORBIS "" CACHE STRING "" FORCE)
set(SDL2MIXER_MP3 ON CACHE BOOL "" FORCE)
set(SDL2MIXER_MP3_MINIMP3 ON CACHE BOOL "" FORCE)
set(SDL2MIXER_MP3_MPG123 OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_WAVE ON CACHE BOOL "" FORCE)

FetchContent_MakeAvailable(sdl2 sdl2_image sdl2_ttf sdl2_mixer)
unset(BUILD_SHARED_LIBS)
