// The notice that progress cannot be saved, as the player meets it: it comes
// up in the player's language when a save fails, stays while saving is retried,
// and goes once a save works again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/Scenes.h"
#include "game/i18n/LocalizedString.h"
#include "game/ui/SaveNotice.h"
#include "tests/game/GameSession.h"

namespace fs = std::filesystem;
using Problem = eng::SettingsStore::SaveProblem;
using game::testing::GameSession;

namespace {

eng::Node* noticeOnScreen() {
  eng::Scene* scene = eng::Director::instance().runningScene();
  eng::Node* layer = scene ? scene->getChildByTag(game::layerTag(game::SceneId::MainMenu)) : nullptr;
  return layer ? layer->getChildByTag(game::ui::kSaveNoticeTag) : nullptr;
}

// Frames run far faster than the disk here: let the writer finish, then one
// frame for the notice to see how it went.
void settle(GameSession& game) {
  game.h.store().waitForWriter();
  game.h.step();
}

TEST(SaveNotice, SaysWhyInThePlayersLanguageAndGoesWhenSavingWorksAgain) {
  const struct {
    const char* language;
    const char* says;
  } cases[] = {
      {"en", "Progress is not being saved: something else is where the settings file should be. "
             "Trying again."},
      {"de", "Der Spielstand wird nicht gespeichert: An der Stelle der Einstellungsdatei liegt "
             "etwas anderes. Neuer Versuch läuft."},
      {"ja", "進行状況を保存できません：設定ファイルの場所に別のものがあります。再試行しています。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    PurgeLocalizedStringCache();  // a process plays in one language: each case is a new one
    eng::Harness::Options options;
    options.language = c.language;
    GameSession game(options);
    game.install({{"money", 500}});
    game.launch();
    eng::Node* notice = noticeOnScreen();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    // Something takes the settings file's place; the money that regenerates
    // cannot be saved.
    const fs::path file = game.h.dataDir() / "settings";
    game.h.store().waitForWriter();  // the start's own save is on disk
    fs::remove(file);
    fs::create_directories(file / "in the way");
    game.h.advance(70);
    settle(game);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_NE(game.h.findText(c.says), nullptr);
    const int shown = game::ui::saveNoticeRules().timesShown();
    game.h.advance(30);  // every retry fails the same way: still the one notice
    settle(game);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(game::ui::saveNoticeRules().timesShown(), shown);

    // Out of the way again: the next retry saves what the player has, and the notice goes.
    fs::remove_all(file);
    game.h.advance(game::ui::SaveNoticeRules::kRetryEverySeconds + 1);
    settle(game);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(game.h.findText(c.says), nullptr);
    EXPECT_EQ(game.h.saved().getInt("money"), game.h.store().getInt("money"));
    EXPECT_GT(game.h.saved().getInt("money"), 500);
  }
}

TEST(SaveNoticeRules, ComesUpOncePerCauseAndRetriesEveryFewSeconds) {
  struct Frame {
    Problem problem;
    float dt;
    bool retry;
    const char* shows;
  };
  const float every = game::ui::SaveNoticeRules::kRetryEverySeconds;
  const std::vector<Frame> frames = {
      {Problem::None, 1, false, ""},
      {Problem::DiskFull, 0.1f, false, "save_problem_disk_full"},  // shown 1
      {Problem::DiskFull, every - 1, false, "save_problem_disk_full"},
      {Problem::DiskFull, 1.5f, true, "save_problem_disk_full"},
      {Problem::DiskFull, 1, false, "save_problem_disk_full"},
      {Problem::ReadOnly, 1, false, "save_problem_read_only"},  // shown 2: another cause
      {Problem::ReadOnly, every, true, "save_problem_read_only"},
      {Problem::None, every * 3, false, ""},
      {Problem::ReadOnly, 0.1f, false, "save_problem_read_only"},  // shown 3: back after working
      {Problem::Unreadable, every * 3, false, "save_problem_unreadable"},  // shown 4; never retried
      {Problem::Other, 0.1f, false, "save_problem_other"},                 // shown 5
  };
  game::ui::SaveNoticeRules rules;
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(rules.step(frames[i].problem, frames[i].dt), frames[i].retry) << i;
    EXPECT_EQ(rules.shownKey(), frames[i].shows) << i;
  }
  EXPECT_EQ(rules.timesShown(), 5);
}

}  // namespace
