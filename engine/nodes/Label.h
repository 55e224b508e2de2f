#pragma once
// A line (or lines, split at '\n' and centred) of text drawn with a font file
// from the assets folder ("fonts/Marker Felt.ttf") or a named system font
// ("arial" resolves to an installed font that covers every language of the
// game, CJK included). The text is rendered into a picture when it changes; the
// content size is that picture's size. The node's colour is the text colour.
// A missing font falls back to the system font and logs its name once.
#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace eng {

class Texture;
struct TextImage;

class Label : public Node {
 public:
  static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                              float fontSize);
  static std::shared_ptr<Label> createWithSystemFont(const std::string& text,
                                                     const std::string& fontName, float fontSize);
  Label();
  ~Label() override;
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setTextColor(Color4B c);  // colour and opacity
  const std::string& font() const { return font_; }
  float fontSize() const { return fontSize_; }
  void draw(Renderer& renderer, const Mat4& nodeToWorld) override;
  std::string typeName() const override { return "Label"; }
  std::string displayedText() const override { return text_; }

 private:
  void render();
  std::string text_;
  std::string font_;
  float fontSize_ = 12;
  bool systemFont_ = false;
  std::unique_ptr<TextImage> image_;  // CPU pixels, uploaded on first draw
  std::shared_ptr<Texture> texture_;
};
using LabelPtr = std::shared_ptr<Label>;

}  // namespace eng
