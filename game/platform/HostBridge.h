#pragma once
// The seam between the game and the host activity: static methods of the host
// looked up by name and JNI signature, and called with plain arguments. The
// Android host answers through JNI, the desktop emulates the services, and tests
// record every call.
//
// A method the host does not have is not called: a void call does nothing, a
// boolean query answers false and an integer query answers the fallback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace game {

// One argument of a host call: an int ("I") or a host string ("Ljava/lang/String;").
using HostArg = std::variant<int32_t, std::string>;

class HostBridge {
 public:
  virtual ~HostBridge() = default;
  virtual void callVoid(const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args) = 0;
  virtual bool callBool(const std::string& method, const std::string& signature) = 0;
  virtual int32_t callInt(const std::string& method, const std::string& signature,
                          int32_t ifMissing) = 0;
  // Until every file the host services were asked to write is written, with a
  // line for each that could not be (the process is about to end).
  virtual void finishWrites() {}
};

// The installed bridge; until a host installs one, the desktop bridge.
HostBridge& hostBridge();
void setHostBridge(std::unique_ptr<HostBridge> bridge);  // null restores the desktop bridge
// finishWrites of the installed bridge, if one is installed.
void finishHostWrites();

// The desktop's stand-in for the host activity: banners, interstitials and the
// privacy policy are logged; a rewarded video is always ready and counts as
// watched `rewardDelaySeconds` of game time after it is shown; scores are kept
// in "scores" beside the settings file (in memory when the settings are);
// notifications are logged when they fall due in wall time, also while the game
// is in the background (and shown with notify-send when it is installed).
std::unique_ptr<HostBridge> makeDesktopBridge(float rewardDelaySeconds = 1.5f);

// For tests: remembers every call, answers queries from a table.
class RecordingBridge : public HostBridge {
 public:
  struct Call {
    std::string method;
    std::string signature;
    std::vector<HostArg> args;
    bool operator==(const Call&) const = default;
  };

  void callVoid(const std::string& method, const std::string& signature,
                const std::vector<HostArg>& args) override;
  bool callBool(const std::string& method, const std::string& signature) override;
  int32_t callInt(const std::string& method, const std::string& signature,
                  int32_t ifMissing) override;

  const std::vector<Call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  // Names of the methods called, in order.
  std::vector<std::string> methods() const;
  size_t count(const std::string& method) const;

  // Answers of "isRewardedReady" and "isGPGSupported" (both false until set).
  void setRewardedReady(bool ready) { rewardedReady_ = ready; }
  void setServicesSupported(bool supported) { gpgSupported_ = supported; }
  // The answer of "collectScore"; unset, the method counts as missing.
  void setCollectedScore(int32_t score) {
    collectedScore_ = score;
    hasScore_ = true;
  }
  // The host's side of a watched video: delivers the reward as the host would.
  void deliverReward();

 private:
  std::vector<Call> calls_;
  bool rewardedReady_ = false;
  bool gpgSupported_ = false;
  bool hasScore_ = false;
  int32_t collectedScore_ = 0;
};

// Installs what happens when the host reports a watched rewarded video (the main
// menu's reward); null removes it.
void setRewardHandler(std::function<void()> handler);

// A host without an activity of its own for the leaderboard, the privacy policy
// or the store (the desktop) asks the game to show them in its own panel.
enum class HostPanel {
  Leaderboard,    // `scores`: the local best balances, best first
  PrivacyPolicy,  // the policy shipped with the game
  MoreApps,       // what else there is to play
};
void setHostPanelHandler(std::function<void(HostPanel, const std::vector<int32_t>& scores)> handler);
void showHostPanel(HostPanel panel, const std::vector<int32_t>& scores = {});

}  // namespace game
