#pragma once
// The plate behind a text: the pill of every text button, pressed while a touch
// is on it, and the backing strip behind a text of a fixed colour that stands
// over our pictures. The plate is light behind a dark text and dark behind a
// light one, whichever sets the text off more, and it follows its text on every
// frame: size, place, scale, visibility, pressed look.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {
class Label;
class MenuItem;
class MenuItemLabel;
class Sprite;
}  // namespace eng

namespace game::ui {

class Plate : public eng::Node {
 public:
  // Behind a text button's label, inside the item (so it takes the press).
  static Plate* behind(eng::MenuItemLabel* item);
  // Behind a label, in its parent at its depth, drawn just before it. The label
  // must have a parent.
  static Plate* behind(eng::Label* label);
  // The plate of a text button or label, or null.
  static Plate* of(const eng::Node* text);

  // The plate ends short of `other` where the two share a height, so that a
  // text placed close beside this one is not covered; it never ends short of
  // its own text. The plate holds `other` weakly and forgets it once it is gone.
  void keepClearOf(eng::Node* other);

  const eng::Label* text() const { return text_.lock().get(); }
  // The picture now shown ("plate.png", "plateDarkSel.png", ...).
  const std::string& picture() const { return picture_; }
  void visit(eng::Renderer& renderer, const eng::Mat4& parentToWorld) override;
  std::string typeName() const override { return "Plate"; }

 private:
  void follow();
  std::weak_ptr<eng::Label> text_;
  std::vector<std::weak_ptr<eng::Node>> clearOf_;
  eng::MenuItem* item_ = nullptr;  // the button it belongs to (its parent), if any
  std::shared_ptr<eng::Sprite> left_, middle_, right_;
  std::string picture_;
};

// The picture behind a text of this colour: "plate.png" (light) or "plateDark.png".
std::string plateFor(eng::Color3B text);

}  // namespace game::ui
