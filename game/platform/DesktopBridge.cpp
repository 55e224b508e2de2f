// The desktop's stand-in for the Android host activity.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "game/platform/HostBridge.h"
#include "game/platform/HostServices.h"
#include "game/platform/ScoresFile.h"

namespace game {

namespace {

// Starts a program with its arguments, no shell, and does not wait for it.
void spawnDetached(std::vector<std::string> argv) {
  // Forks twice: the middle process exits at once and is reaped below, and the program itself, now
  // an orphan, is reaped by the system. The game therefore neither waits for it nor collects
  // zombies. If the first fork fails, the program is simply not started.
  pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    if (::fork() == 0) {
      int devnull = ::open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
      }
      // execvp wants an array of pointers ended by null. The pointers refer to argv's own strings,
      // which live until the process image is replaced. If that fails, _exit ends the copy without
      // running the game's exit handlers.
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  // A signal can interrupt the wait before the child is reaped, so it is repeated for EINTR and
  // given up on any other error.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// A missing argument or one of the wrong type reads as 0, so a malformed call does not throw.
int32_t intArg(const std::vector<HostArg>& args, size_t i) {
  if (i < args.size()) {
    if (const int32_t* v = std::get_if<int32_t>(&args[i])) return *v;
  }
  return 0;
}

std::string textArg(const std::vector<HostArg>& args, size_t i) {
  if (i < args.size()) {
    if (const std::string* v = std::get_if<std::string>(&args[i])) return *v;
  }
  return {};
}

// What outlives the bridge while a timed call is still queued in the director.
struct Pending {
  std::map<int32_t, uint64_t> notifications;  // id -> generation of the latest show
  // One counter serves all ids and only goes up, so a queued call can tell whether its id has been
  // shown again since.
  uint64_t generation = 0;
};

// Calls are matched on name and signature together, and a void call that matches neither pair does
// nothing. The scores live in memory and are mirrored to a file, while rewards and notifications
// come back later through the director.
class DesktopBridge : public HostBridge {
 public:
  explicit DesktopBridge(float rewardDelay) : rewardDelay_(rewardDelay) {}
  ~DesktopBridge() override { finishWrites(); }

  void finishWrites() override {
    // No writer means that no score has been handed over for saving. Otherwise the wait comes
    // first, so that a failure of the last write is also reported.
    if (!scoresWriter_) return;
    scoresWriter_->wait();
    reportWriteFailures();
  }

  void callVoid(const std::string& method, const std::string& signature,
                const std::vector<HostArg>& args) override {
    if (method == "showInterstitialAd" && signature == "()V") {
      eng::logLine("host", "interstitial advertisement shown");
    } else if (method == "setAdMobVisible" && signature == "()V") {
      eng::logLine("host", "banner shown");
    } else if (method == "setAdMobHidden" && signature == "()V") {
      eng::logLine("host", "banner hidden");
    } else if (method == "showPrivacyPolicy" && signature == "()V") {
      eng::logLine("host", "privacy policy shown");
      showHostPanel(HostPanel::PrivacyPolicy);
    } else if (method == "showRewarded" && signature == "()V") {
      eng::logLine("host", "rewarded video playing");
      // The callback captures nothing of the bridge, so it still works if another bridge has been
      // installed by the time the video ends.
      eng::Director::instance().runAfter(rewardDelay_, [] {
        eng::logLine("host", "rewarded video watched");
        rewardPlayerAndroid();
      });
    } else if (method == "openLeaderboard" && signature == "(I)V") {
      // Opening shows nothing; it selects the board that later submit, show and collect calls work
      // on. Until then that is board 0.
      board_ = intArg(args, 0);
    } else if (method == "submitScoreToLeaderboard" && signature == "(I)V") {
      submit(intArg(args, 0));
    } else if (method == "openLeaderboardUI" && signature == "()V") {
      loadScores();
      const std::vector<int32_t>& best = scores_[board_];
      eng::logLine("host", "leaderboard " + std::to_string(board_) + ": best " +
                               (best.empty() ? std::string("none") : std::to_string(best.front())));
      showHostPanel(HostPanel::Leaderboard, best);
    } else if (method == "showLocalNotification" && signature == "(Ljava/lang/String;II)V") {
      notify(textArg(args, 0), intArg(args, 1), intArg(args, 2));
    } else if (method == "cancelLocalNotification" && signature == "(I)V") {
      // The call queued in the director is not removed. It still runs when due, finds its id gone
      // and returns. The line is logged only if the id was still waiting.
      if (pending_->notifications.erase(intArg(args, 0))) {
        eng::logLine("host", "notification " + std::to_string(intArg(args, 0)) + " cancelled");
      }
    }
  }

  bool callBool(const std::string& method, const std::string& signature) override {
    if (signature != "()Z") return false;
    return method == "isRewardedReady" || method == "isGPGSupported";
  }

  int32_t callInt(const std::string& method, const std::string& signature,
                  int32_t ifMissing) override {
    if (method != "collectScore" || signature != "()I") return ifMissing;
    loadScores();
    // find is used rather than [] so that a query does not create an empty board. A board without
    // scores answers 0; ifMissing is kept for methods the bridge does not have.
    auto it = scores_.find(board_);
    return it == scores_.end() || it->second.empty() ? 0 : it->second.front();
  }

 private:
  std::filesystem::path scoresFile() const {
    const auto& settingsFile = eng::settings().path();
    if (settingsFile.empty()) return {};
    return settingsFile.parent_path() / "scores";
  }

  // Reads the file once per path, and again if the settings file has moved elsewhere. Without a
  // settings file nothing is read and the scores in memory stay as they are.
  void loadScores() {
    auto file = scoresFile();
    if (loaded_ && file == loadedFrom_) return;
    loaded_ = true;
    loadedFrom_ = file;
    if (file.empty()) return;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    size_t skipped = 0;
    scores_.clear();
    for (const auto& [board, all] : parseScoreLists(text.str(), &skipped)) {
      // Scores pass through keep again, so lines out of order, repeated or too many still give a
      // sorted, short list.
      for (int32_t score : all) keep(scores_[board], score);
    }
    if (skipped > 0)
      eng::logLine("host", "scores file " + file.string() + ": skipped " + std::to_string(skipped) +
                               " lines that are not scores; kept " +
                               std::to_string(scores_.size()) + " boards");
  }

  // A board keeps its few best scores, best first, each once.
  static bool keep(std::vector<int32_t>& best, int32_t score) {
    // False means the list is unchanged, which lets submit skip the write.
    if (std::find(best.begin(), best.end(), score) != best.end()) return false;
    if (best.size() >= kKeptScores && score <= best.back()) return false;
    // The list is in descending order, hence the reversed comparison. With 90, 70, 50, 30, 10 a
    // score of 60 goes in before 50 and the 10 drops off the end.
    best.insert(std::upper_bound(best.begin(), best.end(), score, std::greater<int32_t>()), score);
    if (best.size() > kKeptScores) best.pop_back();
    return true;
  }

  void submit(int32_t score) {
    // The stored scores must be in memory first, because the whole file is rewritten below and
    // boards not yet loaded would be lost.
    loadScores();
    std::vector<int32_t>& best = scores_[board_];
    // Decided before keep inserts the score, since afterwards the front could already be this very
    // score.
    const bool newBest = best.empty() || score > best.front();
    if (!keep(best, score)) return;
    if (newBest) {
      eng::logLine("host",
                   "leaderboard " + std::to_string(board_) + ": new best " + std::to_string(score));
    }
    auto file = scoresFile();
    if (file.empty()) return;
    std::ostringstream text;
    // Every board is written, one score a line, board number first: "0 500" is a score of 500 on
    // board 0.
    for (const auto& [board, kept] : scores_) {
      for (int32_t one : kept) text << board << ' ' << one << '\n';
    }
    // Written off the frame; a full disk keeps the old file whole.
    reportWriteFailures();
    // A writer belongs to one path, so a new path needs a new writer. The old one's failures are
    // reported just before this, while scoresWriterFile_ still names its file.
    if (!scoresWriter_ || scoresWriterFile_ != file) {
      scoresWriter_ = std::make_unique<eng::FileWriter>(file);
      scoresWriterFile_ = file;
    }
    scoresWriter_->submit(text.str());
  }

  void reportWriteFailures() {
    if (!scoresWriter_) return;
    for (const std::string& failure : scoresWriter_->takeFailures()) {
      eng::logLine("host", "could not save " + scoresWriterFile_.string() + " (" + failure + ")");
    }
  }

  // Showing an id again replaces the earlier one. If id 7 is queued as generation 1 and again as
  // 2, the first call finds 2 in the map and gives up, and only the second is delivered.
  void notify(const std::string& text, int32_t delay, int32_t id) {
    uint64_t generation = ++pending_->generation;
    pending_->notifications[id] = generation;
    eng::logLine("host", "notification " + std::to_string(id) + " in " + std::to_string(delay) +
                             " s: " + text);
    // A weak pointer, because the director may hold the call longer than the bridge lives; once
    // the bridge is gone the lock fails and nothing is shown.
    std::weak_ptr<Pending> pending = pending_;
    // Due in wall time, so that it also falls due while the game is away.
    const int64_t due = eng::clock().nowSeconds() + (delay < 0 ? 0 : delay);
    eng::Director::instance().runAtTime(due, [pending, generation, id, text] {
      auto state = pending.lock();
      if (!state) return;
      auto it = state->notifications.find(id);
      if (it == state->notifications.end() || it->second != generation) {
        return;  // cancelled or replaced since
      }
      // A delivered id is forgotten, so cancelling it afterwards finds nothing and logs nothing.
      state->notifications.erase(it);
      eng::logLine("host", "notification: " + text);
      if (eng::programOnPath("notify-send")) {
        spawnDetached({"notify-send", "Crateloft", text});
      }
    });
  }

  float rewardDelay_;
  int32_t board_ = 0;
  bool loaded_ = false;
  std::filesystem::path loadedFrom_;
  static constexpr size_t kKeptScores = 5;
  std::map<int32_t, std::vector<int32_t>> scores_;  // per board, best first
  std::unique_ptr<eng::FileWriter> scoresWriter_;
  std::filesystem::path scoresWriterFile_;
  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace

std::unique_ptr<HostBridge> makeDesktopBridge(float rewardDelaySeconds) {
  return std::make_unique<DesktopBridge>(rewardDelaySeconds);
}

}  // namespace game
