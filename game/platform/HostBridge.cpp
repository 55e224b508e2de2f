/*
 * Holds the one bridge to the host and the two handlers for what comes back from it, and
 * implements the bridge that records calls for tests. Outgoing calls go through hostBridge(),
 * while rewards and panel requests arrive through rewardPlayerAndroid and showHostPanel and are
 * dropped while no handler is set.
 */
#include "game/platform/HostBridge.h"

#include <algorithm>

#include "game/platform/HostServices.h"

namespace game {

namespace {

std::unique_ptr<HostBridge>& installedBridge() {
  static std::unique_ptr<HostBridge> bridge;
  return bridge;
}

std::function<void()>& rewardHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void(HostPanel, const std::vector<int32_t>&)>& hostPanelHandler() {
  static std::function<void(HostPanel, const std::vector<int32_t>&)> handler;
  return handler;
}

}  // namespace

// The reference is good only until the next setHostBridge, which destroys the bridge it replaces.
// After a null was installed, the next call here builds a new desktop bridge.
HostBridge& hostBridge() {
  auto& bridge = installedBridge();
  if (!bridge) bridge = makeDesktopBridge();
  return *bridge;
}

void setHostBridge(std::unique_ptr<HostBridge> bridge) {
  installedBridge() = std::move(bridge);
}

void finishHostWrites() {
  // Looks at the slot directly, since hostBridge() would create a desktop bridge just to finish
  // it.
  if (auto& bridge = installedBridge()) bridge->finishWrites();
}

void setRewardHandler(std::function<void()> handler) {
  rewardHandler() = std::move(handler);
}

void setHostPanelHandler(std::function<void(HostPanel, const std::vector<int32_t>&)> handler) {
  hostPanelHandler() = std::move(handler);
}

void showHostPanel(HostPanel panel, const std::vector<int32_t>& scores) {
  auto handler = hostPanelHandler();  // a copy: the handler may replace itself
  if (handler) handler(panel, scores);
}

void RecordingBridge::callVoid(const std::string& method, const std::string& signature,
                               const std::vector<HostArg>& args) {
  calls_.push_back({method, signature, args});
}

bool RecordingBridge::callBool(const std::string& method, const std::string& signature) {
  // Recorded before any check, so tests also see calls with an unknown name or a wrong signature.
  calls_.push_back({method, signature, {}});
  if (signature != "()Z") return false;
  if (method == "isRewardedReady") return rewardedReady_;
  if (method == "isGPGSupported") return gpgSupported_;
  return false;
}

int32_t RecordingBridge::callInt(const std::string& method, const std::string& signature,
                                 int32_t ifMissing) {
  calls_.push_back({method, signature, {}});
  // Until a score is set, the caller gets its own fallback, as from a host without this method.
  if (method == "collectScore" && signature == "()I" && hasScore_) return collectedScore_;
  return ifMissing;
}

std::vector<std::string> RecordingBridge::methods() const {
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const auto& call : calls_) names.push_back(call.method);
  return names;
}

size_t RecordingBridge::count(const std::string& method) const {
  return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                           [&](const Call& c) { return c.method == method; }));
}

void RecordingBridge::deliverReward() {
  // Takes the same entry point as the desktop's rewarded video, so a test exercises the installed
  // handler.
  rewardPlayerAndroid();
}

}  // namespace game

void rewardPlayerAndroid() {
  auto handler = game::rewardHandler();  // a copy: the handler may replace itself
  if (handler) handler();
}
