#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

int keptSize(int stored, float scale) {
  if (stored <= 0) return stored;
  if (!(scale < 1)) return stored;
  const int kept = int(std::lround(double(stored) * double(scale)));
  return std::clamp(kept, 1, stored);
}

namespace {

// The stored pixels an output texel covers along one side, and how much of
// each (the weights of a texel add up to one).
struct Taps {
  std::vector<int> first, count;
  std::vector<float> weight;  // count[i] weights for texel i, one texel after another
};

Taps tapsFor(int stored, int kept) {
  Taps taps;
  taps.first.resize(size_t(kept));
  taps.count.resize(size_t(kept));
  const double ratio = double(stored) / kept;
  for (int i = 0; i < kept; ++i) {
    const double from = i * ratio, to = (i + 1) * ratio;
    const int a = std::min(stored - 1, int(std::floor(from)));
    const int b = std::clamp(int(std::ceil(to)), a + 1, stored);
    taps.first[size_t(i)] = a;
    taps.count[size_t(i)] = b - a;
    for (int j = a; j < b; ++j) {
      const double part = std::min(to, double(j + 1)) - std::max(from, double(j));
      taps.weight.push_back(float(std::max(0.0, part) / ratio));
    }
  }
  return taps;
}

// One row of summed stored pixels made narrow into dw texels of RGBA.
template <int kChannels>
void narrow(const float* row, const Taps& across, uint8_t* out, int dw) {
  const float* w = across.weight.data();
  for (int x = 0; x < dw; ++x, out += 4) {
    float sum[4] = {0, 0, 0, kChannels == 4 ? 0.0f : 255.0f};
    const float* p = row + size_t(across.first[size_t(x)]) * kChannels;
    for (int k = 0; k < across.count[size_t(x)]; ++k, p += kChannels) {
      const float f = *w++;
      for (int c = 0; c < kChannels; ++c) sum[c] += f * p[c];
    }
    for (int c = 0; c < 4; ++c) out[c] = uint8_t(std::clamp(sum[c], 0.0f, 255.0f) + 0.5f);
  }
}

}  // namespace

void shrinkPixels(const uint8_t* src, int sw, int sh, size_t pitch, int channels, uint8_t* dst,
                  int dw, int dh) {
  if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const Taps across = tapsFor(sw, dw), down = tapsFor(sh, dh);
  // Each output row: the stored rows under it added up first (long runs of
  // bytes, which the compiler turns into vector code), then that one row made
  // narrow.
  const size_t values = size_t(sw) * size_t(channels);
  std::vector<float> tall(values);
  const float* wy = down.weight.data();
  for (int y = 0; y < dh; ++y) {
    std::fill(tall.begin(), tall.end(), 0.0f);
    for (int k = 0; k < down.count[size_t(y)]; ++k) {
      const uint8_t* line = src + size_t(down.first[size_t(y)] + k) * pitch;
      const float f = *wy++;
      float* t = tall.data();
      for (size_t i = 0; i < values; ++i) t[i] += f * float(line[i]);
    }
    uint8_t* out = dst + size_t(y) * size_t(dw) * 4;
    if (channels == 4)
      narrow<4>(tall.data(), across, out, dw);
    else
      narrow<3>(tall.data(), across, out, dw);
  }
}

}  // namespace eng
