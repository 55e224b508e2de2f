/*
 * Cuts hidden parts out of a frame in two passes over its commands. The first gathers opaque quads
 * that can hide others; the second copies every command into new arrays, cutting each unclipped
 * axis-aligned quad by the covers of later commands. Both passes count clip depth the same way,
 * and covers refer to commands by their index in the old list, so that list stays unchanged until
 * the final swap.
 */
#include "engine/render/CoveredParts.h"

#include <algorithm>

#include "engine/render/QuadPieces.h"

namespace eng {

void leaveOutCovered(std::vector<GlCommand>& frameCommands, std::vector<GpuVertex>& frameVertices) {
  // Opaque quads along the axes drawn outside every clip, by command.
  struct Cover {
    size_t command;
    quads::Box box;
  };
  std::vector<Cover> covers;
  int depth = 0;
  for (size_t i = 0; i < frameCommands.size(); ++i) {
    const GlCommand& c = frameCommands[i];
    if (c.op == GlOp::MaskBegin) ++depth;
    if (c.op == GlOp::ClipEnd) --depth;
    if (c.op != GlOp::Draw || depth != 0 || c.blend || c.count % 6 != 0) continue;
    for (size_t v = c.first; v < c.first + c.count; v += 6) {
      quads::Box box;
      if (quads::isQuad(&frameVertices[v]) && quads::boxOf(&frameVertices[v], box))
        covers.push_back({i, box});
    }
  }
  if (covers.empty()) return;
  // The biggest first: they leave the fewest pieces behind. A frame of many
  // small opaque quads is cut by its biggest only, so the work stays small.
  std::stable_sort(covers.begin(), covers.end(), [](const Cover& a, const Cover& b) {
    return (a.box.x1 - a.box.x0) * (a.box.y1 - a.box.y0) >
           (b.box.x1 - b.box.x0) * (b.box.y1 - b.box.y0);
  });
  constexpr size_t kMostCovers = 64;
  if (covers.size() > kMostCovers) covers.resize(kMostCovers);

  // What is left of each earlier quad once the later covers are taken away.
  constexpr size_t kMostPieces = 64;
  std::vector<GpuVertex> vertices;
  std::vector<GlCommand> commands;
  vertices.reserve(frameVertices.size());
  std::vector<quads::Box> pieces, next;
  depth = 0;
  for (size_t i = 0; i < frameCommands.size(); ++i) {
    GlCommand c = frameCommands[i];
    if (c.op == GlOp::MaskBegin) ++depth;
    if (c.op == GlOp::ClipEnd) --depth;
    if (c.op != GlOp::Draw) {
      commands.push_back(c);
      continue;
    }
    const size_t first = c.first;
    const size_t end = c.first + c.count;
    // The draw now starts where its surviving vertices begin in the new array.
    c.first = vertices.size();
    for (size_t v = first; v < end;) {
      const GpuVertex* q = &frameVertices[v];
      quads::Box box;
      const bool candidate = depth == 0 && end - v >= 6 && (end - first) % 6 == 0 &&
                             quads::isQuad(q) && quads::boxOf(q, box);
      if (!candidate) {
        // An unsuitable quad is copied alone, so the next one in the draw is still tried; inside a
        // clip, or when the count is no multiple of six, the whole rest is copied.
        const size_t n = depth == 0 && (end - first) % 6 == 0 ? 6 : end - v;
        vertices.insert(vertices.end(), q, q + n);
        v += n;
        continue;
      }
      pieces.assign(1, box);
      bool cut = false;
      for (const Cover& cover : covers) {
        // Quads of the same command never cut each other, only those of later commands do.
        if (cover.command <= i) continue;
        const quads::Box& b = cover.box;
        const bool hits = std::any_of(pieces.begin(), pieces.end(), [&](const quads::Box& p) {
          // Strict comparisons: a piece spanning x 0 to 10 is not hit by a cover spanning 10 to
          // 20.
          return p.x0 < b.x1 && b.x0 < p.x1 && p.y0 < b.y1 && b.y0 < p.y1;
        });
        if (!hits) continue;
        next.clear();
        for (const quads::Box& p : pieces) quads::subtract(p, b, next);
        cut = true;
        pieces.swap(next);
        if (pieces.empty() || pieces.size() > kMostPieces) break;
      }
      // Past the piece limit the cutting stopped midway, so the original quad is kept whole.
      if (!cut || pieces.size() > kMostPieces) {
        vertices.insert(vertices.end(), q, q + 6);
      } else {
        for (const quads::Box& p : pieces) quads::appendBox(q, p, vertices);
      }
      v += 6;
    }
    c.count = vertices.size() - c.first;
    // A draw whose quads were all covered has no vertices left and is dropped.
    if (c.count > 0) commands.push_back(c);
  }
  frameVertices.swap(vertices);
  frameCommands.swap(commands);
}

}  // namespace eng
