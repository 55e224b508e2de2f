#pragma once
// The main menu's ring-count chooser: before a Tower of Hanoi game the player
// picks 3 to 8 rings with a minus and a plus button; a preview shows the board
// for the count and the play button over it opens the puzzle. The count is
// kept in "ringsOfHanoi", so the chooser reopens with the last one.
#include <functional>
#include <memory>

namespace eng {
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace eng

class RingCountChooser {
 public:
  static constexpr int kTag = 777;  // the chooser's panel on the menu's layer
  // The previews: 3 x 2 of 512 x 512.
  static constexpr const char* kPreviews = "aprasymai.png";

  // Opens the chooser on `layer` (or shows it again where it is only hidden);
  // its "close" is `visibleHeight` / 18 high and runs `onClose`.
  void open(eng::Node* layer, eng::Menu* sceneMenu, float visibleHeight,
            std::function<void(eng::Node*)> onClose);
  void minusRings();
  void plusRings();
  // The play button: the main menu gives way to the Tower of Hanoi.
  static void play();

  // The chooser's parts while it is open (null once it is closed).
  eng::Node* panel() const { return panel_.lock().get(); }
  eng::MenuItemImage* minusButton() const { return minusButton_.lock().get(); }
  eng::MenuItemImage* plusButton() const { return plusButton_.lock().get(); }
  eng::Sprite* preview() const { return preview_.lock().get(); }

 private:
  void showPreview(int rings);
  // The panel, buttons and preview; they expire with the panel.
  std::weak_ptr<eng::Node> panel_;
  std::weak_ptr<eng::MenuItemImage> minusButton_;
  std::weak_ptr<eng::MenuItemImage> plusButton_;
  std::weak_ptr<eng::Sprite> preview_;
};
