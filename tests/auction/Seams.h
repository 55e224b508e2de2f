#pragma once
// Small seams for the rule tests: an in-memory settings store and 32-bit draws
// that come from a script first and then from the system's source.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>

#include "engine/platform/Random.h"
#include "engine/store/SettingsStore.h"

namespace auction_test {

class Script : public eng::RandomSource {
 public:
  explicit Script(std::deque<uint32_t>* queue, uint64_t* drawn) : queue_(queue), drawn_(drawn) {}
  uint32_t next() override {
    ++*drawn_;
    if (queue_->empty()) return fallback_();
    const uint32_t v = queue_->front();
    queue_->pop_front();
    return v;
  }

 private:
  std::deque<uint32_t>* queue_;
  uint64_t* drawn_;
  std::mt19937 fallback_{777};
};

// Installs a fresh store and, when scripted, the scripted draws; restores the
// system's draws when it goes.
class Seams {
 public:
  explicit Seams(bool scripted = true) {
    eng::setSettings(eng::SettingsStore::inMemory());
    if (scripted)
      eng::setRandomSource(std::make_unique<Script>(&queue_, &drawn_));
    else
      eng::setRandomSource(nullptr);
  }
  ~Seams() { eng::setRandomSource(nullptr); }
  void push(std::initializer_list<uint32_t> values) { queue_.insert(queue_.end(), values); }
  size_t pending() const { return queue_.size(); }
  uint64_t drawn() const { return drawn_; }
  eng::SettingsStore& store() { return eng::settings(); }

 private:
  std::deque<uint32_t> queue_;
  uint64_t drawn_ = 0;
};

}  // namespace auction_test
