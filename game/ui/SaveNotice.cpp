/*
 * Each frame the strip passes the store's save problem to one shared rules object, which picks the
 * text key and says when to retry saving. Those rules outlive the strips, so a new scene's strip
 * shows a lasting cause without counting it again.
 */
#include "game/ui/SaveNotice.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "game/i18n/LocalizedString.h"
#include "game/ui/SceneKit.h"

namespace game::ui {

using Problem = eng::SettingsStore::SaveProblem;

std::string saveNoticeKey(Problem problem) {
  switch (problem) {
    case Problem::None:
      return "";
    case Problem::ReadOnly:
      return "save_problem_read_only";
    case Problem::DiskFull:
      return "save_problem_disk_full";
    case Problem::NotAFile:
      return "save_problem_in_the_way";
    case Problem::Unreadable:
      return "save_problem_unreadable";
    case Problem::Other:
      return "save_problem_other";
  }
  // Reached only by a value outside the enumerators, which gets the general text.
  return "save_problem_other";
}

// Restarts the retry clock whenever the key changes, then adds dt in that same call. With dt 0.5 a
// lasting cause first returns true on the tenth step, at 5.0 seconds, and every tenth after that.
bool SaveNoticeRules::step(Problem problem, float dt) {
  const std::string key = saveNoticeKey(problem);
  if (key != shown_) {
    if (!key.empty()) ++timesShown_;
    shown_ = key;
    sinceRetry_ = 0;
  }
  // An unreadable saved game is never written over, so there is nothing to retry.
  if (key.empty() || problem == Problem::Unreadable) return false;
  sinceRetry_ += dt;
  if (sinceRetry_ < kRetryEverySeconds) return false;
  sinceRetry_ = 0;
  return true;
}

SaveNoticeRules& saveNoticeRules() {
  static SaveNoticeRules rules;
  return rules;
}

namespace {

// A dark strip along the bottom edge with the line in white on it (well over
// 4.5:1 on any scene), the text a thirty-second of the visible height high.
class SaveNotice : public eng::Node {
 public:
  void build() {
    const eng::Size visible = eng::Director::instance().visibleSize();
    const eng::Vec2 origin = eng::Director::instance().visibleOrigin();
    strip_ = eng::LayerColor::create({20, 20, 20, 220}, {visible.width, visible.height / 22});
    strip_->setPosition(origin.x, origin.y);
    addChild(strip_);
    label_ = systemLabel("");
    label_->setTextColor({255, 255, 255, 255});
    // Half the strip's height, so the text is centred: 2200 visible gives a strip of 100 and a
    // text centre at 50.
    label_->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 44);
    addChild(label_);
    setVisible(false);
    scheduleUpdate();
    // Shows a problem that already exists at once; a dt of 0 leaves the retry clock where it was.
    update(0);
  }

  void update(float dt) override {
    eng::SettingsStore& store = eng::settings();
    // The key was settled before this retry, so its outcome can show on the next update at the
    // earliest.
    if (saveNoticeRules().step(store.saveProblem(), dt)) store.retry();
    const std::string& key = saveNoticeRules().shownKey();
    // Compared with this node's own copy, which starts empty, so a new strip sets its text even
    // when the shared key has not changed.
    if (key != showing_) {
      showing_ = key;
      if (!key.empty()) {
        const eng::Size visible = eng::Director::instance().visibleSize();
        label_->setString(LocalizedString(key, key));
        fitText(label_.get(), visible.height / 32, 0.94f * visible.width, 0.94f * visible.width);
      }
    }
    setVisible(!showing_.empty());
  }

  std::string typeName() const override { return "SaveNotice"; }

 private:
  std::shared_ptr<eng::LayerColor> strip_;
  std::shared_ptr<eng::Label> label_;
  std::string showing_;
};

}  // namespace

eng::NodePtr makeSaveNotice() {
  auto notice = std::make_shared<SaveNotice>();
  notice->build();
  return notice;
}

}  // namespace game::ui
