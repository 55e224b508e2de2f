#pragma once
// Every sound effect of the game plays once, at full volume, centred and at
// its own pitch, and only while the scene's sound switch is on.
#include <string>

#include "game/app/Scenes.h"

namespace game::economy {

// Plays `file` if `soundOn`; returns the effect's id, or 0 when nothing played.
int playIfOn(bool soundOn, const std::string& file);
// The same under the sound switch of `scene` (its copy of "sound").
int playSound(SceneId scene, const std::string& file);

}  // namespace game::economy
