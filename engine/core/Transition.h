#pragma once
// How one scene replaces another on screen, and the step of a transition in
// progress: where the incoming scene stands and how opaque both are.
#include <cstdint>

#include "engine/math/Geometry.h"

namespace eng {

class Scene;

enum class TransitionKind {
  None,
  MoveInFromBottom,  // the new scene slides up from below over the old one
  MoveInFromTop,     // the new scene slides down from above over the old one
  CrossFade,         // the old scene fades out while the new one fades in
};

struct Transition {
  TransitionKind kind = TransitionKind::None;
  float duration = 0;
  static Transition none() { return {}; }
  static Transition moveInFromBottom(float d) { return {TransitionKind::MoveInFromBottom, d}; }
  static Transition moveInFromTop(float d) { return {TransitionKind::MoveInFromTop, d}; }
  static Transition crossFade(float d) { return {TransitionKind::CrossFade, d}; }
};

namespace detail {

// A transition under way between two scenes. It remembers where the incoming
// scene rests and both scenes' own opacities, so that landing restores them.
struct TransitionRun {
  Transition transition;
  double elapsed = 0;
  Vec2 incomingPosition;
  uint8_t incomingOpacity = 255;
  uint8_t outgoingOpacity = 255;

  void start(Transition t, const Scene& incoming, const Scene& outgoing);
  // Places both scenes for the time elapsed; `height` is the distance a
  // sliding scene travels.
  void apply(Scene& incoming, Scene& outgoing, float height) const;
  // Puts both scenes back as they were before it started.
  void land(Scene& incoming, Scene& outgoing) const;
};

}  // namespace detail

}  // namespace eng
