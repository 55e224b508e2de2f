#include "engine/platform/Random.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(__ANDROID__)
#include <stdlib.h>  // arc4random_buf: at every API level, unlike getrandom (28 on)
#else
#include <sys/random.h>
#endif

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace eng {

namespace {

// Draws from the kernel's generator, a buffer at a time.
class SystemRandom : public RandomSource {
 public:
  uint32_t next() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // used_ starts at 256, so the first draw refills. At 252 the last four bytes still fit; at 256
    // the next draw refills.
    if (used_ + sizeof(uint32_t) > buffer_.size()) refill();
    uint32_t value;
    std::memcpy(&value, buffer_.data() + used_, sizeof value);
    used_ += sizeof value;
    return value;
  }

 private:
  void refill() {
#if defined(__ANDROID__)
    ::arc4random_buf(buffer_.data(), buffer_.size());
    used_ = 0;
#else
    size_t filled = 0;
    while (filled < buffer_.size()) {
#if defined(__EMSCRIPTEN__)
      // The browser's libc declares getrandom but has no body for it; its
      // getentropy draws from the page's crypto source, 256 bytes at most a call.
      const size_t want = buffer_.size() - filled < 256 ? buffer_.size() - filled : 256;
      ssize_t n = ::getentropy(buffer_.data() + filled, want) == 0 ? ssize_t(want) : -1;
#else
      ssize_t n = ::getrandom(buffer_.data() + filled, buffer_.size() - filled, 0);
#endif
      if (n < 0) {
        if (errno == EINTR) continue;
        fillFromDevice(filled);
        break;
      }
      filled += static_cast<size_t>(n);
    }
    used_ = 0;
#endif
  }

#if !defined(__ANDROID__)
  // Old kernels without getrandom: read the device instead.
  void fillFromDevice(size_t filled) {
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && filled < buffer_.size()) {
      ssize_t n = ::read(fd, buffer_.data() + filled, buffer_.size() - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      filled += static_cast<size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    // Should even that fail, the remaining bytes come from a Mersenne Twister
    // seeded by the library's random device.
    if (filled < buffer_.size()) {
      std::random_device device;
      std::mt19937 fallback(device());
      for (size_t i = filled; i < buffer_.size(); ++i) {
        buffer_[i] = static_cast<unsigned char>(fallback());
      }
    }
  }
#endif

  std::mutex mutex_;
  std::array<unsigned char, 256> buffer_{};
  size_t used_ = 256;
};

std::unique_ptr<RandomSource>& installedSource() {
  static std::unique_ptr<RandomSource> source;
  return source;
}

}  // namespace

uint32_t random32() {
  auto& source = installedSource();
  if (!source) source = std::make_unique<SystemRandom>();
  return source->next();
}

void setRandomSource(std::unique_ptr<RandomSource> source) {
  // Null empties the slot, and the next random32() then builds a new SystemRandom with an unfilled
  // buffer.
  installedSource() = std::move(source);
}

std::mt19937& sharedMersenneTwister() {
  static std::mt19937 twister = [] {
    std::random_device device;
    return std::mt19937(device());
  }();
  return twister;
}

}  // namespace eng
