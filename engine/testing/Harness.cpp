/*
 * Runs the engine inside the test process. The clock, random source, audio and settings are
 * reached through process-wide setters, so the constructor installs test versions there and the
 * destructor takes them out again; two harnesses must not overlap. Touches, keys and frames go
 * straight into the Director, and nothing moves until step() runs a frame. Lookups walk the
 * running scene's tree from its root, while saved() goes to the settings file on disk instead of
 * the live store.
 */
#include "engine/testing/Harness.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/nodes/Label.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/Fonts.h"
#include "engine/render/NullRenderer.h"

#ifndef CRATELOFT_ASSETS_DIR
#define CRATELOFT_ASSETS_DIR "assets"
#endif

namespace eng {

// --- TestClock ---

int TestClock::dayOfYear() {
  // tm_yday counts from 0, so 1 January gives 0 and 31 December 364, or 365 in a leap year. The
  // day depends on the time zone of the process.
  const std::time_t t = static_cast<std::time_t>(now_);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_yday;
}

// --- ScriptedRandom ---

uint32_t ScriptedRandom::next() {
  // Scripted and generated draws both count. A scripted draw leaves the generator untouched: after
  // push(7), two draws give 7 and then the generator's first value, with drawn_ at 2.
  ++drawn_;
  if (!script_.empty()) {
    const uint32_t v = script_.front();
    script_.pop_front();
    return v;
  }
  return static_cast<uint32_t>(fallback_());
}

// Appended in order behind the values still pending, so the first of the list is drawn first.
void ScriptedRandom::push(std::initializer_list<uint32_t> values) {
  for (uint32_t v : values) script_.push_back(v);
}

// --- RecordingAudio ---

void RecordingAudio::preloadEffect(const std::string& file) {
  events_.push_back({Kind::PreloadEffect, file});
}

int RecordingAudio::playEffect(const std::string& file, bool loop, float, float, float) {
  // Handles start at 1 and are not reused, even after clear(), so a later stop or fade can be
  // matched to its play event. Pitch, pan and gain are not recorded.
  const int handle = nextHandle_++;
  events_.push_back({Kind::PlayEffect, file, handle, loop});
  return handle;
}

void RecordingAudio::stopEffect(int handle) {
  events_.push_back({Kind::StopEffect, "", handle});
}
void RecordingAudio::fadeOutEffect(int handle, int milliseconds) {
  // The false fills the loop field so that the time lands in milliseconds.
  events_.push_back({Kind::FadeOutEffect, "", handle, false, milliseconds});
}
void RecordingAudio::pauseAllEffects() {
  events_.push_back({Kind::PauseAll, ""});
}
void RecordingAudio::resumeAllEffects() {
  events_.push_back({Kind::ResumeAll, ""});
}

void RecordingAudio::preloadBackgroundMusic(const std::string& file) {
  events_.push_back({Kind::PreloadMusic, file});
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
  events_.push_back({Kind::PlayMusic, file, 0, loop});
  musicPlaying_ = true;
}

// Rewinding leaves musicPlaying_ as it was: paused music stays paused.
void RecordingAudio::rewindBackgroundMusic() {
  events_.push_back({Kind::RewindMusic, ""});
}

void RecordingAudio::pauseBackgroundMusic() {
  events_.push_back({Kind::PauseMusic, ""});
  musicPlaying_ = false;
}

void RecordingAudio::resumeBackgroundMusic() {
  events_.push_back({Kind::ResumeMusic, ""});
  musicPlaying_ = true;
}

void RecordingAudio::stopBackgroundMusic() {
  events_.push_back({Kind::StopMusic, ""});
  musicPlaying_ = false;
}

// Preloads and music do not count, and a stopped effect still does. With a played twice and b
// once, "a" gives 2 and an empty name 3.
int RecordingAudio::timesPlayed(const std::string& file) const {
  int n = 0;
  for (const Event& e : events_) {
    if (e.kind == Kind::PlayEffect && (file.empty() || e.file == file)) ++n;
  }
  return n;
}

// --- Harness ---

namespace {
std::filesystem::path makeTempFolder() {
  std::filesystem::path base = std::filesystem::temp_directory_path() / "crateloft-test-XXXXXX";
  std::string pattern = base.string();
  // mkdtemp creates the folder and overwrites the X's in place, so it needs the string's own
  // writable buffer.
  if (!mkdtemp(pattern.data())) {
    // No temporary folder: fall back to a unique name (tests then fail loudly on I/O).
    pattern =
        (std::filesystem::temp_directory_path() / ("crateloft-test-" + std::to_string(std::rand())))
            .string();
    std::filesystem::create_directories(pattern);
  }
  return pattern;
}
}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : options_(std::move(options)) {
  ownsDataDir_ = options_.dataDir.empty();
  if (ownsDataDir_) {
    dataDir_ = makeTempFolder();
  } else {
    dataDir_ = options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
  }
  // The Director is shared by the whole process, so what an earlier harness left in it is cleared
  // before the new view and renderer go in.
  Director& d = Director::instance();
  d.reset();
  View::setFactory(nullptr);
  View::setHeadlessFrameSize(options_.frameSize);
  d.setRenderer(std::make_unique<NullRenderer>());
  // Scenes are often built before they are run, so the view and the design
  // resolution are in place from the start (a launch sets them again).
  d.setView(View::create("crateloft"));
  d.setDesignResolution(options_.frameSize, FitPolicy::FillAndCrop);
  d.setFrameInterval(options_.frameInterval);

  setAssetsRoot(options_.assets.empty() ? std::filesystem::path(CRATELOFT_ASSETS_DIR)
                                        : options_.assets);
  setLanguageOverride(options_.language);

  auto clock = std::make_unique<TestClock>();
  // The plain pointer is taken before the move empties the unique_ptr. This one and the two below
  // serve the accessors until the destructor replaces the objects.
  clock_ = clock.get();
  setClock(std::move(clock));
  auto random = std::make_unique<ScriptedRandom>();
  random_ = random.get();
  setRandomSource(std::move(random));
  auto audio = std::make_unique<RecordingAudio>();
  audio_ = audio.get();
  setAudio(std::move(audio));
  setSettings(std::make_unique<SettingsStore>(dataDir_ / "settings"));
}

Harness::~Harness() {
  // The scenes go first, while the audio, clock and settings they may use are still installed. The
  // store goes before its folder is deleted, so its writer has ended by then. The error code keeps
  // a failed deletion from throwing out of the destructor.
  Director::instance().reset();
  // Fonts were opened from this run's assets folder; the next run may use another.
  Fonts::instance().clear();
  setSettings(nullptr);
  setAudio(nullptr);
  setRandomSource(nullptr);
  setClock(nullptr);
  setLanguageOverride("");
  View::setHeadlessFrameSize({1280, 720});
  std::error_code ec;
  if (ownsDataDir_) std::filesystem::remove_all(dataDir_, ec);
}

// Looked up on each call because reopenStore() replaces the store; do not keep the reference
// across that call.
SettingsStore& Harness::store() {
  return settings();
}

void Harness::reopenStore() {
  // The old process ends first: its writer finishes what was flushed, and
  // nothing else (what was never flushed is lost, as on a real exit).
  setSettings(nullptr);
  setSettings(std::make_unique<SettingsStore>(dataDir_ / "settings"));
}

// The fallback serves a missing key; a stored bool reads as 1 or 0.
int32_t SavedSettings::getInt(const std::string& key, int32_t fallback) const {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  if (const int32_t* i = std::get_if<int32_t>(&it->second)) return *i;
  return std::get<bool>(it->second) ? 1 : 0;
}

bool SavedSettings::getBool(const std::string& key, bool fallback) const {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  if (const bool* b = std::get_if<bool>(&it->second)) return *b;
  return std::get<int32_t>(it->second) != 0;
}

SavedSettings Harness::saved() const {
  // What was flushed may still be with the writer thread: let it finish, and
  // flush nothing more, so a dropped flush stays missing from the file.
  settings().waitForWriter();
  SavedSettings out;
  const std::filesystem::path file =
      settings().path().empty() ? dataDir_ / "settings" : settings().path();
  std::ifstream in(file, std::ios::binary);
  // With no file to open, exists stays false and values empty.
  if (!in) return out;
  std::ostringstream text;
  text << in.rdbuf();
  out.exists = true;
  const std::string all = std::move(text).str();
  // An existing but empty file counts as one unreadable line, so it cannot pass for an intact file
  // with no entries.
  out.unreadableLines = all.empty() ? 1 : SettingsStore::parse(all, out.values);
  return out;
}

void Harness::launch(Application& app) {
  app_ = &app;
  ContextAttributes attributes;
  app.initContextAttributes(attributes);
  app.launch();
}

void Harness::runScene(ScenePtr scene) {
  Director& d = Director::instance();
  if (d.runningScene()) {
    d.replaceScene(std::move(scene));
  } else {
    d.runWithScene(std::move(scene));
  }
}

void Harness::step(int frames) {
  Director& d = Director::instance();
  const double interval = options_.frameInterval;
  for (int i = 0; i < frames; ++i) {
    // The wall clock moves by whole seconds as frame time adds up.
    clockRemainder_ += interval;
    // Sixty additions of 1/60 may end a hair below 1; the 1e-9 makes floor still give 1, so the
    // second is not a frame late. The clock moves before the frame runs, so that frame already
    // sees the new time.
    const double whole = std::floor(clockRemainder_ + 1e-9);
    if (whole >= 1) {
      clock_->advance(static_cast<int64_t>(whole));
      clockRemainder_ -= whole;
    }
    d.frame(static_cast<float>(interval));
  }
}

// Rounds to the nearest frame: at 1/60, 0.5 seconds is 30 frames, 0.01 is one and 0.005 is none.
void Harness::advance(double seconds) {
  step(static_cast<int>(std::lround(seconds / options_.frameInterval)));
}

bool Harness::tap(Node* node) {
  if (!isShown(node)) return false;
  const Size s = node->getContentSize();
  const Vec2 centre = node->convertToWorldSpace({s.width / 2, s.height / 2});
  // During a transition the director ignores the touch; say so.
  const bool delivered = !Director::instance().isInTransition();
  touchDown(centre);
  touchUp(centre);
  return delivered;
}

bool Harness::tapText(const std::string& text) {
  return tap(findText(text));
}

bool Harness::tapPath(const std::vector<int>& tags) {
  return tap(find(tags));
}

void Harness::touchDown(Vec2 world) {
  Director::instance().touchBeganAt(world);
}
void Harness::touchMove(Vec2 world) {
  Director::instance().touchMovedAt(world);
}
void Harness::touchUp(Vec2 world) {
  Director::instance().touchEndedAt(world);
}

void Harness::pressBack() {
  keyRelease(6);
}

void Harness::keyRelease(int keyCode) {
  Director::instance().keyReleased(keyCode);
}

void Harness::keyPress(int keyCode) {
  Director::instance().keyPressed(keyCode);
}

// Down and up arrive with no frame between them.
void Harness::pressKey(int keyCode) {
  keyPress(keyCode);
  keyRelease(keyCode);
}

void Harness::moveMouse() {
  Director::instance().pointerMoved();
}

Node* Harness::focused() const {
  return Director::instance().focusedNode();
}

void Harness::toBackground() {
  // As a host does: a finger that was down is cancelled before the game goes away.
  Director::instance().touchCancelled();
  // Without a current application, cancelling the touch is all that happens.
  if (Application* app = Application::current()) app->enterBackground();
}

void Harness::toForeground() {
  if (Application* app = Application::current()) app->enterForeground();
}

Scene* Harness::scene() const {
  return Director::instance().runningScene();
}

// An empty path gives the running scene itself; a missing scene or a tag not found at some level
// gives null.
Node* Harness::find(const std::vector<int>& tags) const {
  Node* n = scene();
  for (int tag : tags) {
    if (!n) return nullptr;
    n = n->getChildByTag(tag);
  }
  return n;
}

namespace {
// Depth first, parents before children, children in drawing order.
template <typename Visit>
bool walk(Node* n, const Visit& visit) {
  if (visit(n)) return true;
  for (const NodePtr& c : n->getChildren()) {
    if (walk(c.get(), visit)) return true;
  }
  return false;
}
}  // namespace

Node* Harness::findText(const std::string& text) const {
  Node* found = nullptr;
  if (Node* root = scene()) {
    walk(root, [&](Node* n) {
      if (n->isVisibleOnScreen() && n->displayedText() == text) {
        found = n;
        // Returning true ends the walk at every level, so the first match in tree order wins.
        return true;
      }
      return false;
    });
  }
  return found;
}

std::vector<Node*> Harness::findAll(const std::function<bool(Node*)>& pred) const {
  std::vector<Node*> out;
  if (Node* root = scene()) {
    walk(root, [&](Node* n) {
      if (pred(n)) out.push_back(n);
      // Returning false keeps the walk going through the whole tree; hidden nodes are included
      // unless pred rejects them.
      return false;
    });
  }
  return out;
}

// A missing node and a node without text both give an empty string.
std::string Harness::textOf(const std::vector<int>& tags) const {
  Node* n = find(tags);
  return n ? n->displayedText() : std::string();
}

bool Harness::isShown(Node* node) const {
  if (!node || !node->isVisibleOnScreen()) return false;
  // Climbs to the root: a node in a detached tree, or in a scene that is not running, has another
  // root and is not shown.
  const Node* top = node;
  while (top->getParent()) top = top->getParent();
  return top == scene();
}

std::string Harness::dump() const {
  std::ostringstream out;
  Node* root = scene();
  if (!root) return "(no scene)\n";
  // A std::function captured by reference, so that the lambda can call itself. Default tags, empty
  // texts and zero z orders are left out, as in: Label #3 "Play" at (10, 20) size 100x40, indented
  // two spaces per level.
  std::function<void(Node*, int)> print = [&](Node* n, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << n->typeName();
    if (n->getTag() != kNoTag) out << " #" << n->getTag();
    const std::string text = n->displayedText();
    if (!text.empty()) out << " \"" << text << '"';
    out << " at (" << n->getPositionX() << ", " << n->getPositionY() << ")";
    out << " size " << n->getContentSize().width << "x" << n->getContentSize().height;
    if (n->getLocalZOrder() != 0) out << " z " << n->getLocalZOrder();
    if (!n->isVisible()) out << " hidden";
    out << '\n';
    for (const NodePtr& c : n->getChildren()) print(c.get(), depth + 1);
  };
  print(root, 0);
  return out.str();
}

}  // namespace eng
