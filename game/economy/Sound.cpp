/*
 * Plays a sound effect only when its switch is on; playSound takes that switch from the scene's
 * wallet copies.
 */
#include "game/economy/Sound.h"

#include "engine/audio/Audio.h"
#include "game/economy/Wallet.h"

namespace game::economy {

int playIfOn(bool soundOn, const std::string& file) {
  if (!soundOn) return 0;
  return eng::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

int playSound(SceneId scene, const std::string& file) {
  return playIfOn(walletCopies(scene).sound, file);
}

}  // namespace game::economy
