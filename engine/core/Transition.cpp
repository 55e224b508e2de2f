/*
 * Drives two scenes through a transition by writing positions and opacities straight into them.
 * start() must run first: apply() computes each step from the values it recorded, not from the
 * scenes' current state, and land() writes those values back.
 */
#include "engine/core/Transition.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace eng::detail {

void TransitionRun::start(Transition t, const Scene& incoming, const Scene& outgoing) {
  transition = t;
  elapsed = 0;
  incomingPosition = incoming.getPosition();
  incomingOpacity = incoming.getOpacity();
  outgoingOpacity = outgoing.getOpacity();
}

void TransitionRun::apply(Scene& incoming, Scene& outgoing, float height) const {
  // Progress stops at 1; a duration of zero or less counts as finished, which also avoids a
  // division by zero.
  const float p = transition.duration > 0
                      ? static_cast<float>(std::min(1.0, elapsed / transition.duration))
                      : 1.0f;
  switch (transition.kind) {
    case TransitionKind::MoveInFromBottom:
      incoming.setPosition(incomingPosition.x, incomingPosition.y - height * (1 - p));
      break;
    case TransitionKind::MoveInFromTop:
      incoming.setPosition(incomingPosition.x, incomingPosition.y + height * (1 - p));
      break;
    case TransitionKind::CrossFade:
      // Adding 0.5 rounds to nearest: 255 at p = 0.25 gives 191.75, stored as 191.
      outgoing.setOpacity(static_cast<uint8_t>(outgoingOpacity * (1 - p) + 0.5f));
      incoming.setOpacity(static_cast<uint8_t>(incomingOpacity * p + 0.5f));
      break;
    case TransitionKind::None:
      break;
  }
}

void TransitionRun::land(Scene& incoming, Scene& outgoing) const {
  incoming.setPosition(incomingPosition);
  incoming.setOpacity(incomingOpacity);
  outgoing.setOpacity(outgoingOpacity);
}

}  // namespace eng::detail
