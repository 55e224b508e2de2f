#pragma once
// The seven screens of the game. Each scene class hangs its layer in its scene
// under a fixed tag, and the lifecycle handlers and the host's reward callback
// find the screen on display by it; the enum's values are those tags.
namespace game {

enum class SceneId {
  MainMenu = 11,     // HelloWorld
  Specials = 22,     // SpecialsScene
  SlotMachine = 33,  // slotMachineScene
  BlackJack = 44,    // blackJackScene
  Auction = 55,      // AuctionScene
  Reveal = 66,       // ItemsScene
  Hanoi = 77,        // HanoiScene
};

constexpr int layerTag(SceneId scene) {
  return static_cast<int>(scene);
}

// Every scene, in the order of their tags.
constexpr SceneId kAllScenes[] = {SceneId::MainMenu,  SceneId::Specials, SceneId::SlotMachine,
                                  SceneId::BlackJack, SceneId::Auction,  SceneId::Reveal,
                                  SceneId::Hanoi};

}  // namespace game
