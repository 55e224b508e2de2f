#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>

namespace eng {

int keptSize(int stored, float scale) {
  if (stored <= 0) return stored;
  if (!(scale < 1)) return stored;
  const int kept = int(std::lround(double(stored) * double(scale)));
  return std::clamp(kept, 1, stored);
}

namespace {

using Taps = RowShrinker::Taps;

Taps tapsFor(int stored, int kept) {
  Taps taps;
  taps.first.resize(size_t(kept));
  taps.count.resize(size_t(kept));
  taps.offset.resize(size_t(kept));
  const double ratio = double(stored) / kept;
  for (int i = 0; i < kept; ++i) {
    const double from = i * ratio, to = (i + 1) * ratio;
    const int a = std::min(stored - 1, int(std::floor(from)));
    const int b = std::clamp(int(std::ceil(to)), a + 1, stored);
    taps.first[size_t(i)] = a;
    taps.count[size_t(i)] = b - a;
    taps.offset[size_t(i)] = int(taps.weight.size());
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

// Adds one stored row, weighted, to a row of sums (long runs of bytes, which
// the compiler turns into vector code).
void addWeighted(float* sums, const uint8_t* line, float f, size_t values) {
  for (size_t i = 0; i < values; ++i) sums[i] += f * float(line[i]);
}

}  // namespace

RowShrinker::RowShrinker(int sw, int sh, int channels, uint8_t* dst, int dw, int dh)
    : sh_(sh), channels_(channels), dw_(dw), dh_(dh), dst_(dst) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || !dst) {
    sh_ = 0;  // nothing to make: every row is ignored
    return;
  }
  across_ = tapsFor(sw, dw);
  down_ = tapsFor(sh, dh);
  for (auto& s : sums_) s.assign(size_t(sw) * size_t(channels), 0.0f);
}

void RowShrinker::addRow(const uint8_t* line) {
  if (nextRow_ >= sh_) return;
  const int j = nextRow_++;
  const size_t values = sums_[0].size();
  // A stored row lies under at most two output rows (each output row covers
  // at least one stored row): this one and the next.
  for (int k = 0; k < 2; ++k) {
    const int y = row_ + k;
    if (y >= dh_) break;
    const int first = down_.first[size_t(y)];
    if (j < first || j >= first + down_.count[size_t(y)]) continue;
    addWeighted(sums_[(row_ + k) & 1].data(), line,
                down_.weight[size_t(down_.offset[size_t(y)] + (j - first))], values);
  }
  // The output row is whole once its last stored row is in.
  while (row_ < dh_ && j == down_.first[size_t(row_)] + down_.count[size_t(row_)] - 1) {
    std::vector<float>& sums = sums_[row_ & 1];
    uint8_t* out = dst_ + size_t(row_) * size_t(dw_) * 4;
    if (channels_ == 4)
      narrow<4>(sums.data(), across_, out, dw_);
    else
      narrow<3>(sums.data(), across_, out, dw_);
    std::fill(sums.begin(), sums.end(), 0.0f);
    ++row_;
  }
}

void shrinkPixels(const uint8_t* src, int sw, int sh, size_t pitch, int channels, uint8_t* dst,
                  int dw, int dh) {
  if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  RowShrinker shrinker(sw, sh, channels, dst, dw, dh);
  for (int y = 0; y < sh; ++y) shrinker.addRow(src + size_t(y) * pitch);
}

bool premultiplyRow(uint8_t* rgba, size_t count) {
  bool opaque = true;
  for (size_t i = 0; i < count; ++i, rgba += 4) {
    const uint8_t a = rgba[3];
    if (a == 255) continue;
    opaque = false;
    rgba[0] = premultiply(rgba[0], a);
    rgba[1] = premultiply(rgba[1], a);
    rgba[2] = premultiply(rgba[2], a);
  }
  return opaque;
}

}  // namespace eng
