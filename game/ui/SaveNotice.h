#pragma once
// The notice that progress cannot be saved (a read-only folder, a full disk,
// something in the way of the settings file, a saved game that cannot be
// read): one line in the player's language along the bottom of every scene,
// over everything and taking no touches, so play goes on. It comes up once
// for a cause, stays while that cause lasts while the store is asked to save
// again every few seconds, changes when the cause does, and goes as soon as
// saving works again.
#include <string>

#include "engine/core/Node.h"
#include "engine/store/SettingsStore.h"

namespace game::ui {

// The string key of the notice for a problem; "" for none.
std::string saveNoticeKey(eng::SettingsStore::SaveProblem problem);

// The notice's rules, apart from any node; fed what the store says each frame.
class SaveNoticeRules {
 public:
  static constexpr float kRetryEverySeconds = 5.0f;

  // One frame of `dt` seconds with the store's problem now. True when the
  // store should be asked to save again.
  bool step(eng::SettingsStore::SaveProblem problem, float dt);
  // The key shown now; "" while saving works.
  const std::string& shownKey() const { return shown_; }
  // How often a notice came up (a new cause, or a cause back after saving worked).
  int timesShown() const { return timesShown_; }

 private:
  std::string shown_;
  float sinceRetry_ = 0;
  int timesShown_ = 0;
};

// The process's rules: one notice state whichever scene is on screen.
SaveNoticeRules& saveNoticeRules();

// The notice node for a scene's layer (added by the scene kit to every scene).
eng::NodePtr makeSaveNotice();
constexpr int kSaveNoticeTag = 90909;
constexpr int kSaveNoticeZ = 1000;  // over every dialog

}  // namespace game::ui
