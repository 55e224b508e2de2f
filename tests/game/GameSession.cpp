/*
 * Runs the real game headless for the tests. The constructor sets a recording host bridge before
 * an application exists; install() then fills the settings store, and launch() starts an
 * application on it. The scene readers find a layer by tag and class, and give null or a fixed
 * fallback without one. The director and the host bridge are shared by the process, so sessions
 * must not overlap.
 */
#include "tests/game/GameSession.h"

#include <ctime>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/app/Keys.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/specials/SpecialsScene.h"

namespace game::testing {

GameSession::GameSession(eng::Harness::Options options) : h(std::move(options)) {
  auto bridge = std::make_unique<RecordingBridge>();
  // Taken before the move, which leaves `bridge` null; from then on bridge_ only observes.
  bridge_ = bridge.get();
  setHostBridge(std::move(bridge));
}

GameSession::~GameSession() {
  eng::Director::instance().reset();  // scenes go before the application and the bridge
  app_.reset();
  setHostBridge(nullptr);
}

void GameSession::install(const std::map<std::string, int32_t>& ints,
                          const std::map<std::string, bool>& bools) {
  eng::SettingsStore& store = h.store();
  settingKeys::writeFirstRunDefaultsIfFresh(store, h.clock().nowSeconds());
  // Overrides follow the defaults, so a key in both keeps the caller's value.
  for (const auto& [key, value] : ints) store.setInt(key, value);
  for (const auto& [key, value] : bools) store.setBool(key, value);
  store.flush();
}

void GameSession::launch(int frames) {
  // Destroys the old application first; the assignment alone would construct the new one while the
  // old still lived.
  app_.reset();
  app_ = std::make_unique<GameApplication>();
  h.launch(*app_);
  h.step(frames);
}

void GameSession::relaunch() {
  h.reopenStore();
  launch();
}

void GameSession::finishTransition() {
  // Gives up silently after 600 frames, so callers check the scene themselves.
  for (int i = 0; i < 600 && eng::Director::instance().isInTransition(); ++i) h.step(1);
}

HelloWorld* GameSession::mainMenu() const {
  return layer<HelloWorld>(SceneId::MainMenu);
}
SpecialsScene* GameSession::specials() const {
  return layer<SpecialsScene>(SceneId::Specials);
}

eng::Node* GameSession::menuDialog() const {
  HelloWorld* menu = mainMenu();
  return menu ? menu->getChildByTag(2) : nullptr;
}

eng::Node* GameSession::findTextIn(eng::Node* root, const std::string& text) const {
  if (!root) return nullptr;
  for (eng::Node* n : h.findAll([&](eng::Node* n) { return n->displayedText() == text; })) {
    if (!h.isShown(n)) continue;
    // The climb starts at the node itself, so `root` can match too.
    for (eng::Node* p = n; p; p = p->getParent()) {
      if (p == root) return n;
    }
  }
  return nullptr;
}

int32_t GameSession::storedMoney() {
  return h.saved().getInt(settingKeys::kMoney, -1);
}

std::string GameSession::balanceText() const {
  HelloWorld* menu = mainMenu();
  return menu ? menu->balanceItem()->displayedText() : "(no main menu)";
}

std::string GameSession::countdownText() const {
  HelloWorld* menu = mainMenu();
  return menu ? menu->countdownLabel()->getString() : "(no main menu)";
}

eng::Color3B GameSession::countdownColour() const {
  HelloWorld* menu = mainMenu();
  return menu ? menu->countdownLabel()->getColor() : eng::Color3B{1, 2, 3};
}

int64_t GameSession::localTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // Negative lets mktime work out whether daylight saving applies; 0 would force standard time.
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

}  // namespace game::testing
