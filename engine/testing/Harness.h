#pragma once
// The headless harness: boots the engine with the null renderer, the recording
// audio, a settings store in a fresh temporary folder, a settable clock and
// scripted random draws; steps frames at a fixed interval; taps nodes found by
// tag path or by their text; presses keys; sends the application to the
// background and back; and reads what is on screen, what was played and what
// was stored. Tests read like a player's session.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/store/SettingsStore.h"

namespace eng {

class Application;
class Label;

// A clock the test sets and moves.
class TestClock : public Clock {
 public:
  int64_t nowSeconds() override { return now_; }
  int dayOfYear() override;  // local day of the year of now_
  void set(int64_t epochSeconds) { now_ = epochSeconds; }
  void advance(int64_t seconds) { now_ += seconds; }

 private:
  int64_t now_ = 1798000000;  // a fixed instant in 2026
};

// Draws from a script first, then from a seeded generator.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(uint32_t seed = 12345) : fallback_(seed) {}
  uint32_t next() override;
  void push(uint32_t value) { script_.push_back(value); }
  void push(std::initializer_list<uint32_t> values);
  size_t pending() const { return script_.size(); }
  uint64_t drawn() const { return drawn_; }
  void reseed(uint32_t seed) { fallback_.seed(seed); }

 private:
  std::deque<uint32_t> script_;
  std::mt19937 fallback_;
  uint64_t drawn_ = 0;
};

// Remembers every audio call.
class RecordingAudio : public Audio {
 public:
  enum class Kind {
    PreloadEffect,
    PlayEffect,
    StopEffect,
    FadeOutEffect,
    PauseAll,
    ResumeAll,
    PreloadMusic,
    PlayMusic,
    RewindMusic,
    PauseMusic,
    ResumeMusic,
    StopMusic
  };
  struct Event {
    Kind kind;
    std::string file;
    int handle = 0;
    bool loop = false;
    int milliseconds = 0;  // of a fade-out
  };
  void preloadEffect(const std::string& file) override;
  int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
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
  bool isBackgroundMusicPlaying() const override { return musicPlaying_; }

  const std::vector<Event>& events() const { return events_; }
  // How many times an effect was played (all files when file is empty).
  int timesPlayed(const std::string& file = "") const;
  void clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
  int nextHandle_ = 1;
  bool musicPlaying_ = false;
};

// The settings file on disk as the next process start would read it.
struct SavedSettings {
  bool exists = false;         // there is a file at all
  size_t unreadableLines = 0;  // lines the store's parser could not read
  std::map<std::string, SettingsStore::Value> values;
  bool contains(const std::string& key) const { return values.count(key) != 0; }
  int32_t getInt(const std::string& key, int32_t fallback = 0) const;
  bool getBool(const std::string& key, bool fallback = false) const;
};

class Harness {
 public:
  struct Options {
    Size frameSize{2048, 1536};
    std::string language = "en";
    std::filesystem::path assets;  // default: the build's generated assets folder
    double frameInterval = 1.0 / 60;
    // The folder of the settings file; empty: a fresh temporary folder, deleted
    // with the harness. A given folder is kept (a later harness, a new process,
    // starts on the same file).
    std::filesystem::path dataDir;
  };
  Harness();
  explicit Harness(Options options);
  ~Harness();  // tears the engine down and deletes the temporary folder
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // --- seams ---
  TestClock& clock() { return *clock_; }
  ScriptedRandom& random() { return *random_; }
  RecordingAudio& audio() { return *audio_; }
  SettingsStore& store();
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // Re-creates the settings store from its file, as a new process would see it.
  void reopenStore();
  // What the settings file holds once the writer thread has written what was
  // flushed, read without touching the game's store (a damaged file stays
  // where it is). Tests of money and progress read it
  // here, the way the player's next start will: a write that was never
  // flushed is not in it.
  SavedSettings saved() const;

  // --- starting ---
  // Runs an application's context-attribute query and launch (the process start).
  void launch(Application& app);
  void runScene(ScenePtr scene);

  // --- time ---
  // Steps n frames of the fixed interval; the wall clock moves with them.
  void step(int frames = 1);
  // Steps as many frames as fill `seconds` (rounded to whole frames).
  void advance(double seconds);
  // Moves the wall clock only (time spent away from the game).
  void passTime(int64_t seconds) { clock_->advance(seconds); }

  // --- input ---
  // Touch down and up on its centre; false when the node is not shown or a
  // transition is running (the touch is then ignored).
  bool tap(Node* node);
  bool tapText(const std::string& text);       // the visible node showing this text
  bool tapPath(const std::vector<int>& tags);  // from the running scene down by tags
  void touchDown(Vec2 world);
  void touchMove(Vec2 world);
  void touchUp(Vec2 world);
  void pressBack();  // key release 6
  // Keys and a controller's buttons, by their keys:: codes (engine/input/Input.h).
  void keyPress(int keyCode);
  void keyRelease(int keyCode);
  void pressKey(int keyCode);  // down and up
  void moveMouse();            // the pointer moves: the key focus hides
  // The menu item the key focus is shown on; null while it is hidden.
  Node* focused() const;
  void toBackground();  // cancels a touch in progress first, as the hosts do
  void toForeground();

  // --- reading ---
  Scene* scene() const;
  Node* find(const std::vector<int>& tags) const;
  Node* findText(const std::string& text) const;  // first visible node whose text equals it
  std::vector<Node*> findAll(const std::function<bool(Node*)>& pred) const;
  std::string textOf(const std::vector<int>& tags) const;
  bool isShown(Node* node) const;  // visible along its whole ancestry and in the running scene
  // A readable dump of the running scene's tree (type, tag, text, position, visibility).
  std::string dump() const;

 private:
  Options options_;
  std::filesystem::path dataDir_;
  TestClock* clock_ = nullptr;
  ScriptedRandom* random_ = nullptr;
  RecordingAudio* audio_ = nullptr;
  Application* app_ = nullptr;
  double clockRemainder_ = 0;
  bool ownsDataDir_ = true;
};

}  // namespace eng
