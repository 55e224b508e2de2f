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

}  // namespace

void shrinkPixels(const uint8_t* src, int sw, int sh, size_t pitch, int channels, uint8_t* dst,
                  int dw, int dh) {
  if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const Taps across = tapsFor(sw, dw), down = tapsFor(sh, dh);
  std::vector<float> row(size_t(dw) * 4), sum(size_t(dw) * 4);
  // One stored row made narrow: four channels a texel.
  auto narrow = [&](int y) {
    const uint8_t* line = src + size_t(y) * pitch;
    const float* w = across.weight.data();
    for (int x = 0; x < dw; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      const uint8_t* p = line + size_t(across.first[size_t(x)]) * size_t(channels);
      for (int k = 0; k < across.count[size_t(x)]; ++k, p += channels) {
        const float f = *w++;
        r += f * p[0];
        g += f * p[1];
        b += f * p[2];
        a += channels == 4 ? f * p[3] : f * 255.0f;
      }
      float* out = &row[size_t(x) * 4];
      out[0] = r, out[1] = g, out[2] = b, out[3] = a;
    }
  };
  const float* w = down.weight.data();
  for (int y = 0; y < dh; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int k = 0; k < down.count[size_t(y)]; ++k) {
      narrow(down.first[size_t(y)] + k);
      const float f = *w++;
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += f * row[i];
    }
    uint8_t* out = dst + size_t(y) * size_t(dw) * 4;
    for (size_t i = 0; i < sum.size(); ++i)
      out[i] = uint8_t(std::clamp(std::lround(sum[i]), 0L, 255L));
  }
}

}  // namespace eng
