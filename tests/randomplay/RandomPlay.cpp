#include "tests/randomplay/RandomPlay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/nodes/Menu.h"
#include "engine/platform/Random.h"
#include "game/app/Keys.h"
#include "game/content/ContentTables.h"
#include "tests/game/GameSession.h"

namespace randomplay {

namespace {

namespace settingKeys = game::settingKeys;
using game::testing::GameSession;

constexpr int64_t kFirstStart = 1798000000;  // the harness clock's start, 2026
constexpr double kFrame = 1.0 / 60;
// Stored instants are 32-bit seconds: the player's clock stays a year short of 2038.
constexpr int64_t kLatestClock = 2147483647LL - 366 * 24 * 3600;

// What the game can pay, as bounds.
constexpr int32_t kRegenerationStep = 3;
constexpr int32_t kRegenerationStopsAt = 1000;
constexpr int32_t kHighestRegenerated = kRegenerationStopsAt + 2;  // 998 or 999 online
constexpr double kFastestOnlinePeriod = 10;                        // seconds, money tier 5
constexpr int64_t kFastestOfflinePeriod = 5 * 60;                  // seconds, money tier 5
constexpr int64_t kClockSetBackSteps = 3;  // 15 minutes counted over 5-minute periods
constexpr int32_t kVideoReward = 100;
constexpr int32_t kSpecialSale = 50;
constexpr int32_t kHighestCasinoWin = 150;  // a slot machine line; blackjack pays at most 20
constexpr int kMainMenuTag = 11, kSlotMachineTag = 33, kBlackJackTag = 44, kRevealTag = 66;

const char* const kLanguages[] = {"en", "lt", "de", "ru", "ja", "zh_TW", "zh", "fr",
                                  "es", "it", "ko", "pl", "pt", "no",    "xx"};
const eng::Size kScreens[] = {{2048, 1536}, {1280, 720},  {2400, 1080}, {1024, 768},
                              {800, 480},   {1920, 1080}, {2960, 1440}, {720, 1280}};

// Every special count key (tier11 .. tier34).
std::vector<std::string> specialKeys() {
  std::vector<std::string> out;
  for (int row = 1; row <= 3; ++row)
    for (int column = 1; column <= 4; ++column) out.push_back(settingKeys::tier(row * 10 + column));
  return out;
}

// What the reveal can credit: the value of every item and big item of the
// storages bought, each once.
std::multiset<int64_t> lotValues(const eng::SavedSettings& saved) {
  std::multiset<int64_t> values;
  for (int n = 1; n <= settingKeys::kStorages; ++n) {
    if (!saved.getBool(settingKeys::storageWon(n))) continue;
    for (int b = 1; b <= settingKeys::kItemBoxes; ++b)
      for (int i = 1; i <= settingKeys::kItemsPerBox; ++i) {
        const int item = saved.getInt(settingKeys::storageBoxItem(n, b, i));
        if (item >= 1 && item <= viso_daiktu_paveiksliuku && vertes[item] > 0)
          values.insert(vertes[item]);
      }
    for (int k = 1; k <= 4; ++k) {
      const int big = saved.getInt(settingKeys::storageBigItemPicture(n, k));
      if (big >= 1 && big <= viso_dideliu_daiktu_paveiksliuku && dideliu_daiktu_vertes1[big] > 0)
        values.insert(dideliu_daiktu_vertes1[big]);
    }
  }
  return values;
}

class Player {
 public:
  explicit Player(const Options& options) : options_(options), rng_(options.seed) {
    dataDir_ = options.dataDir;
    if (dataDir_.empty()) {
      dataDir_ = std::filesystem::temp_directory_path() /
                 ("crateloft-randomplay-" + std::to_string(::getpid()) + "-" +
                  std::to_string(options.seed));
      ownsDataDir_ = true;
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir_ / "settings", ec);
  }
  ~Player() {
    game_.reset();
    if (ownsDataDir_) {
      std::error_code ec;
      std::filesystem::remove_all(dataDir_, ec);
    }
  }

  Figures play() {
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    restart(0, "first start");
    while (figures_.violations.size() < options_.maxViolations) {
      if (options_.actions && figures_.actions >= options_.actions) break;
      if (options_.wallSeconds > 0 && elapsed() >= options_.wallSeconds) break;
      act();
      ++figures_.actions;
    }
    figures_.realSeconds = elapsed();
    figures_.clockSeconds = game_->h.clock().nowSeconds() - kFirstStart;
    return figures_;
  }

 private:
  // --- draws of the player's own ---
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  template <typename T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[static_cast<size_t>(between(0, static_cast<int>(N) - 1))];
  }

  eng::Harness& h() { return game_->h; }
  const eng::Harness& h() const { return game_->h; }
  eng::Size visible() const { return eng::Director::instance().visibleSize(); }
  eng::Vec2 anywhere() {
    const eng::Size v = visible();
    return {static_cast<float>(between(0, std::max(1, static_cast<int>(v.width)))),
            static_cast<float>(between(0, std::max(1, static_cast<int>(v.height))))};
  }

  // --- one action ---
  void act() {
    struct Kind {
      const char* name;
      int weight;
      void (Player::*run)();
    };
    static const Kind kinds[] = {
        {"tap item", 30, &Player::tapItem},
        {"tap item again", 14, &Player::tapItemAgain},
        {"tap screen", 8, &Player::tapScreen},
        {"drag", 6, &Player::drag},
        {"back key", 4, &Player::backKey},
        {"keys", 6, &Player::keys},
        {"wait", 22, &Player::wait},
        {"away", 3, &Player::away},
        {"clock jump", 3, &Player::clockJump},
        {"host reward", 4, &Player::hostReward},
        {"restart", 2, &Player::restartAtRandom},
    };
    int total = 0;
    for (const Kind& k : kinds) total += k.weight;
    int r = between(0, total - 1);
    for (const Kind& k : kinds) {
      if (r < k.weight) {
        action_ = k.name;
        ++figures_.byAction[k.name];
        (this->*k.run)();
        break;
      }
      r -= k.weight;
    }
    // The back key in the main menu ends the game: the player starts it again.
    if (eng::Director::instance().hasEnded()) restart(between(0, 600), "after the game ended");
  }

  // The menu items on screen; `pressable`: only those a player can press now.
  std::vector<eng::Node*> menuItems(bool pressable) {
    return h().findAll([&](eng::Node* n) {
      auto* item = dynamic_cast<eng::MenuItem*>(n);
      if (!item || !h().isShown(item)) return false;
      auto* menu = dynamic_cast<eng::Menu*>(item->getParent());
      return !pressable || (item->isEnabled() && (!menu || menu->isEnabled()));
    });
  }
  // Mostly what can be pressed, now and then anything shown; a bigger button
  // is hit more often, as a finger would.
  eng::Node* anyItem() {
    auto items = menuItems(chance(0.9));
    if (items.empty()) items = menuItems(false);
    if (items.empty()) return nullptr;
    std::vector<double> areas;
    for (eng::Node* n : items) {
      double area = double(n->getContentSize().width) * n->getContentSize().height;
      for (const eng::Node* p = n; p; p = p->getParent())
        area *= std::abs(double(p->getScaleX()) * p->getScaleY());
      areas.push_back(std::max(area, 1.0));
    }
    std::discrete_distribution<size_t> which(areas.begin(), areas.end());
    return items[which(rng_)];
  }

  void tapItem() {
    if (eng::Node* item = anyItem()) h().tap(item);
    frames(between(1, 40));
  }

  // The same item again and again, a second or so apart, as long as it is in
  // the scene (tapped when it shows): how a bid is kept up, or a reveal
  // opened to the end.
  void tapItemAgain() {
    eng::Node* item = anyItem();
    const int times = between(2, 30);
    for (int i = 0; i < times && item; ++i) {
      const auto present = h().findAll([](eng::Node* n) { return n != nullptr; });
      if (std::find(present.begin(), present.end(), item) == present.end()) break;
      if (h().isShown(item)) h().tap(item);
      frames(between(10, 150));
      if (eng::Director::instance().hasEnded()) break;
    }
  }

  void tapScreen() {
    const eng::Vec2 p = anywhere();
    h().touchDown(p);
    if (chance(0.3)) frames(between(1, 20));
    h().touchUp(p);
    frames(between(1, 20));
  }

  void drag() {
    eng::Vec2 p = anywhere();
    h().touchDown(p);
    const int moves = between(1, 12);
    for (int i = 0; i < moves; ++i) {
      p = chance(0.2) ? anywhere()
                      : eng::Vec2{p.x + static_cast<float>(between(-120, 120)),
                                  p.y + static_cast<float>(between(-120, 120))};
      h().touchMove(p);
      frames(between(0, 3));
    }
    h().touchUp(p);
    frames(between(1, 20));
  }

  void backKey() {
    const int r = between(0, 9);
    h().keyRelease(r < 7 ? 6 : (r < 9 ? 7 : between(0, 300)));
    frames(between(1, 30));
  }

  // The keyboard or a controller: the focus moved, buttons pressed through it,
  // the scenes' shortcuts; now and then a key held over a few frames.
  void keys() {
    namespace k = eng::keys;
    static const int kKeys[] = {k::kTab,     k::kBackTab, k::kLeft,     k::kRight,   k::kUp,
                                k::kDown,    k::kEnter,   k::kSpace,    k::kPadA,    k::kPadStart,
                                k::kPadLeft, k::kPadUp,   k::kPadRight, k::kPadDown, k::of('h'),
                                k::of('s'),  k::of('p'),  k::of('1'),   k::of('2'),  k::of('3'),
                                k::of('5'),  k::of('0')};
    const int presses = between(1, 6);
    for (int i = 0; i < presses; ++i) {
      const int key = kKeys[between(0, static_cast<int>(std::size(kKeys)) - 1)];
      h().keyPress(key);
      if (chance(0.2)) frames(between(1, 40));
      h().keyRelease(key);
      frames(between(0, 10));
    }
    if (chance(0.1)) h().moveMouse();
    frames(between(1, 20));
  }

  void wait() {
    const int r = between(0, 99);
    const double seconds =
        r < 70 ? between(1, 200) * kFrame : (r < 95 ? between(3, 40) : between(60, 700));
    frames(static_cast<int>(seconds * 60));
  }

  void away() {
    h().toBackground();
    const int r = between(0, 9);
    const int64_t seconds = r < 2   ? -between(1, 48 * 3600)  // the clock set back while away
                            : r < 6 ? between(1, 900)
                                    : between(900, 4 * 24 * 3600);
    h().passTime(withinClockRange(seconds));
    if (chance(0.5)) frames(between(1, 30));  // the host goes on calling the director
    h().toForeground();
    ++allowance_.catchUps;
    frames(between(1, 30));
  }

  void clockJump() {
    h().passTime(withinClockRange(chance(0.3) ? -between(1, 7200) : between(1, 7200)));
    frames(between(1, 30));
  }

  void hostReward() {
    game_->bridge().deliverReward();
    allowance_.credits += kVideoReward;
    frames(between(1, 30));
  }

  void restartAtRandom() {
    const int r = between(0, 9);
    const int64_t gap = r < 2 ? -between(1, 7200) : (r < 6 ? between(0, 60) : between(60, 86400));
    restart(withinClockRange(gap), "restart");
  }

  // A move of the clock, turned into one back by up to a year where it would
  // pass the latest instant the game can store.
  int64_t withinClockRange(int64_t seconds) {
    if (h().clock().nowSeconds() + seconds <= kLatestClock) return seconds;
    return -between(1, 365 * 24 * 3600);
  }

  // The process ends (whatever was flushed is what is left) and a new one
  // starts on the same file, `gap` seconds of wall clock later.
  void restart(int64_t gap, const char* why) {
    const int64_t now = game_ ? h().clock().nowSeconds() : kFirstStart;
    const bool hadFile = game_ != nullptr;
    // What the game held when the process ended: all of it must come back.
    const int32_t before = hadFile ? h().store().getInt(settingKeys::kMoney, 0) : 0;
    if (game_) ++figures_.restarts;
    game_.reset();
    lastScene_ = nullptr;
    revealValues_.clear();

    eng::Harness::Options o;
    o.frameSize = chance(0.3) ? pick(kScreens)
                              : eng::Size(static_cast<float>(between(320, 2960)),
                                          static_cast<float>(between(240, 1800)));
    o.language = pick(kLanguages);
    o.dataDir = dataDir_;
    game_ = std::make_unique<GameSession>(o);
    h().clock().set(now + gap);
    h().random().reseed(static_cast<uint32_t>(rng_()));
    eng::sharedMersenneTwister().seed(static_cast<uint32_t>(rng_()));
    game_->bridge().setRewardedReady(chance(0.7));
    game_->bridge().setServicesSupported(chance(0.5));
    game_->launch(1);
    ++allowance_.catchUps;  // the main menu credits the time away

    const eng::SavedSettings saved = h().saved();
    const int32_t after = saved.getInt(settingKeys::kMoney, -1);
    if (hadFile && after < before) {
      violation(std::string(why) + ": the balance went from " + std::to_string(before) + " to " +
                std::to_string(after));
    }
    if (game_->mainMenu() && game_->balanceText() != std::to_string(after) + "$") {
      violation(std::string(why) + ": the main menu shows " + game_->balanceText() + " with " +
                std::to_string(after) + " saved");
    }
    observe();
    check();
  }

  // Frames in short runs, each followed by a look at the screen and the file.
  void frames(int n) {
    while (n > 0) {
      const int run = std::min(n, 30);
      h().step(run);
      n -= run;
      figures_.gameSeconds += run * kFrame;
      allowance_.onlineSeconds += run * kFrame;
      if (casinoOnScreen()) allowance_.casinoSeconds += run * kFrame;
      observe();
      check();
      if (eng::Director::instance().hasEnded()) return;
    }
    observe();
    check();
  }

  int sceneTag() const {
    eng::Scene* s = h().scene();
    if (!s || s->getChildren().empty()) return 0;
    return s->getChildren().front()->getTag();
  }
  bool casinoOnScreen() const {
    const int tag = sceneTag();
    return tag == kSlotMachineTag || tag == kBlackJackTag;
  }

  // Counts each scene entered, by the tag its layer hangs under.
  void observe() {
    eng::Scene* s = h().scene();
    const int tag = sceneTag();
    if (!s || (s == lastScene_ && tag == lastTag_)) return;
    lastScene_ = s;
    lastTag_ = tag;
    ++figures_.scenesEntered[tag];
    // Every start of the main menu credits the time since "lastMoneyTime", and
    // a clock jump in another scene leaves that time behind it.
    if (tag == kMainMenuTag) ++allowance_.catchUps;
    // The reveal opens the lot bought; anywhere else nothing of it can be credited.
    revealValues_ = tag == kRevealTag ? lotValues(h().saved()) : std::multiset<int64_t>{};
  }

  // The rules the file on disk keeps after every action.
  void check() {
    const eng::SavedSettings saved = h().saved();
    if (!saved.exists) {
      violation("no settings file after the game started");
      return;
    }
    if (saved.unreadableLines > 0) {
      violation(std::to_string(saved.unreadableLines) + " unreadable lines in the settings file");
    }
    if (!saved.contains(settingKeys::kMoney)) violation("no money in the settings file");
    const int32_t money = saved.getInt(settingKeys::kMoney, 0);
    if (money < 0) violation("money " + std::to_string(money));
    // Every change of the balance is flushed at once.
    const int32_t held = h().store().getInt(settingKeys::kMoney, 0);
    if (held != money) {
      violation("the game holds " + std::to_string(held) + "$ but the file " +
                std::to_string(money) + "$");
    }

    int64_t sold = 0;
    std::map<std::string, int32_t> counts;
    for (const std::string& key : specialKeys()) {
      counts[key] = saved.getInt(key);
      if (haveLast_) sold += std::max(0, lastCounts_[key] - counts[key]);
    }

    if (haveLast_ && money > lastMoney_) {
      const int64_t rise = int64_t(money) - lastMoney_;
      const int64_t now = h().clock().nowSeconds();
      int64_t steps = static_cast<int64_t>(allowance_.onlineSeconds / kFastestOnlinePeriod) + 1;
      if (allowance_.catchUps > 0) {
        const int64_t away = now - lastStamp_;
        steps += allowance_.catchUps *
                 std::max<int64_t>(kClockSetBackSteps, away / kFastestOfflinePeriod + 1);
      }
      // Regeneration never lifts the balance past 1002.
      const int64_t regenerated = std::min<int64_t>(
          kRegenerationStep * steps, std::max<int64_t>(0, kHighestRegenerated - lastMoney_));
      const int64_t credits =
          allowance_.credits + kSpecialSale * sold +
          (allowance_.casinoSeconds > 0
               ? kHighestCasinoWin * static_cast<int64_t>(allowance_.casinoSeconds + 1)
               : 0);
      const int64_t unexplained = rise - regenerated - credits;
      if (unexplained > 0 && !takeRevealCredit(unexplained, rise)) {
        violation("money rose from " + std::to_string(lastMoney_) + " to " + std::to_string(money) +
                  ": " + std::to_string(unexplained) + " more than regeneration (" +
                  std::to_string(regenerated) + ") and credits (" + std::to_string(credits) +
                  ") can pay, and no item of the lot bought is worth that");
      }
    }
    if (!haveLast_) {
      figures_.lowestMoney = figures_.highestMoney = money;
    }
    figures_.lowestMoney = std::min(figures_.lowestMoney, money);
    figures_.highestMoney = std::max(figures_.highestMoney, money);
    haveLast_ = true;
    lastMoney_ = money;
    lastStamp_ = saved.getInt(settingKeys::kLastMoneyTime);
    const int32_t bought = saved.getInt(settingKeys::kTotalBagsBought);
    if (haveLast_ && bought > lastBought_) figures_.storagesBought += bought - lastBought_;
    lastBought_ = bought;
    lastCounts_ = std::move(counts);
    allowance_ = {};
    // What was recorded since the last look is not needed any more.
    game_->bridge().clear();
    h().audio().clear();
  }

  // A reveal credit of at least `least` and at most `most`: one item of the
  // lot not yet credited, or two.
  bool takeRevealCredit(int64_t least, int64_t most) {
    auto one = revealValues_.lower_bound(least);
    if (one != revealValues_.end() && *one <= most) {
      revealValues_.erase(one);
      ++figures_.revealCredits;
      return true;
    }
    for (auto a = revealValues_.begin(); a != revealValues_.end(); ++a) {
      for (auto b = std::next(a); b != revealValues_.end(); ++b) {
        const int64_t sum = *a + *b;
        if (sum >= least && sum <= most) {
          revealValues_.erase(b);
          revealValues_.erase(a);
          figures_.revealCredits += 2;
          return true;
        }
      }
    }
    return false;
  }

  void violation(const std::string& what) {
    if (figures_.violations.size() >= options_.maxViolations) return;
    char where[96];
    std::snprintf(where, sizeof where, "action %llu (%s) in scene %d: ",
                  static_cast<unsigned long long>(figures_.actions), action_.c_str(), sceneTag());
    figures_.violations.push_back(where + what);
  }

  // What may be paid since the last check.
  struct Allowance {
    double onlineSeconds = 0;
    int64_t catchUps = 0;  // offline credits run (foreground, start)
    int64_t credits = 0;   // rewards delivered
    double casinoSeconds = 0;
  };

  Options options_;
  std::mt19937 rng_;
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  std::unique_ptr<GameSession> game_;
  Figures figures_;
  std::string action_ = "start";
  eng::Scene* lastScene_ = nullptr;
  int lastTag_ = 0;
  Allowance allowance_;
  bool haveLast_ = false;
  int32_t lastMoney_ = 0;
  int64_t lastStamp_ = 0;
  int32_t lastBought_ = 0;
  std::map<std::string, int32_t> lastCounts_;
  std::multiset<int64_t> revealValues_;  // what the reveal on screen may still credit
};

}  // namespace

Figures run(const Options& options) {
  Player player(options);
  return player.play();
}

std::string describe(const Figures& f) {
  std::ostringstream out;
  char line[160];
  std::snprintf(line, sizeof line,
                "%llu actions, %llu restarts, %.0f s of game time (%.1f h), %lld s on the wall "
                "clock, in %.1f s\n",
                static_cast<unsigned long long>(f.actions),
                static_cast<unsigned long long>(f.restarts), f.gameSeconds, f.gameSeconds / 3600,
                static_cast<long long>(f.clockSeconds), f.realSeconds);
  out << line;
  out << "scenes entered:";
  for (const auto& [tag, times] : f.scenesEntered) out << ' ' << tag << " x" << times;
  out << "\nactions:";
  for (const auto& [kind, times] : f.byAction) out << ' ' << kind << " x" << times << ',';
  out << "\nstorages bought " << f.storagesBought << ", reveal credits " << f.revealCredits;
  out << "\nmoney from " << f.lowestMoney << "$ to " << f.highestMoney << "$\n";
  if (f.violations.empty()) {
    out << "every check held\n";
  } else {
    out << f.violations.size() << " broken:\n";
    for (const std::string& v : f.violations) out << "  " << v << '\n';
  }
  return out.str();
}

}  // namespace randomplay
