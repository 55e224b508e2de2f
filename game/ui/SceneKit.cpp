#include "game/ui/SceneKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/i18n/LocalizedString.h"
#include "game/ui/Plate.h"
#include "game/ui/SaveNotice.h"

namespace game::ui {

using eng::Vec2;

// --- rounded panels ---

namespace {

eng::NodePtr roundedStencil(eng::Size size, float radius, int samples) {
  auto stencil = eng::DrawNode::create(2);
  const eng::Color4F white{1, 1, 1, 1};
  stencil->drawPolygon(roundedRectOutline(size, radius, samples), white, 0, white);
  return stencil;
}

}  // namespace

std::shared_ptr<eng::ClippingNode> createRoundedRectMaskNode(eng::Size size, float radius,
                                                             int samples) {
  auto clip = eng::ClippingNode::create(roundedStencil(size, radius, samples));
  clip->setContentSize(size);
  return clip;
}

std::shared_ptr<PopupPanel> PopupPanel::create(eng::Size size, float radius, int samples) {
  auto panel = std::make_shared<PopupPanel>();
  panel->setStencil(roundedStencil(size, radius, samples));
  panel->setContentSize(size);
  // Three screens wide and high around the panel: whole screen dimmed wherever
  // the panel stands, bars included.
  const eng::Size visible = eng::Director::instance().visibleSize();
  panel->backdrop_ =
      eng::LayerColor::create(kBackdrop, eng::Size(3 * visible.width, 3 * visible.height));
  panel->backdrop_->setPosition(-visible.width, -visible.height);
  return panel;
}

void PopupPanel::visit(eng::Renderer& renderer, const eng::Mat4& parentToWorld) {
  if (!isVisible()) return;
  backdrop_->visit(renderer, parentToWorld * nodeToParentTransform());
  eng::ClippingNode::visit(renderer, parentToWorld);
}

void PopupPanel::onEnter() {
  eng::ClippingNode::onEnter();
  backdrop_->onEnter();
}

void PopupPanel::onExit() {
  backdrop_->onExit();
  eng::ClippingNode::onExit();
}

// --- sizing helpers ---

void scaleToHeight(eng::Node* node, float height) {
  // Content size leaves out the node's scale, so repeated calls don't compound. A node of height 0
  // keeps its scale instead of dividing by zero.
  const float h = node->getContentSize().height;
  if (h > 0) node->setScale(height / h);
}

void scaleToWidth(eng::Node* node, float width) {
  const float w = node->getContentSize().width;
  if (w > 0) node->setScale(width / w);
}

void fitText(eng::Node* node, float height, float maxWidth, float fallbackWidth) {
  // Height comes first because the width check needs the resulting scale: a 400 by 50 text at
  // height 100 is 800 wide, and a limit and fallback of 600 bring it back to scale 1.5, so 75
  // high.
  scaleToHeight(node, height);
  if (displayedWidth(node) > maxWidth) scaleToWidth(node, fallbackWidth);
}

void shrinkToWidth(eng::Node* node, float maxWidth) {
  if (displayedWidth(node) > maxWidth) scaleToWidth(node, maxWidth);
}

float displayedWidth(const eng::Node* node) {
  return node->getContentSize().width * node->getScaleX();
}
float displayedHeight(const eng::Node* node) {
  return node->getContentSize().height * node->getScaleY();
}

std::shared_ptr<eng::Label> systemLabel(const std::string& text) {
  auto label = eng::Label::createWithSystemFont(text, "arial", 50);
  label->setColor(eng::colors::black);
  label->setAnchorPoint({0.5f, 0.5f});
  return label;
}

namespace {

// The pieces a line may break between: words with the space before them;
// Japanese and Chinese, written without spaces, may break between any two of
// their characters (three- and four-byte UTF-8 sequences from U+3000 up).
std::vector<std::string> breakPieces(const std::string& line) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::string ch = line.substr(i, n);
    // Closing marks never start a line: they go with the character before.
    static const std::string kClosing[] = {"。", "、", "，", "！", "？", "」", "）", "．", "：", "；"};
    if (!pieces.empty() && piece.empty() &&
        std::find(std::begin(kClosing), std::end(kClosing), ch) != std::end(kClosing)) {
      pieces.back() += ch;
      i += n;
      continue;
    }
    const bool wide = lead >= 0xE3;
    if ((ch == " " || wide) && !piece.empty() && piece != " ") {
      pieces.push_back(piece);
      piece.clear();
    }
    piece += ch;
    if (wide) {
      pieces.push_back(piece);
      piece.clear();
    }
    i += n;
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

float lineWidth(const std::string& line, float height) {
  auto probe = systemLabel(line.empty() ? " " : line);
  const eng::Size size = probe->getContentSize();
  // Measured at size 50, one line of which is size.height tall.
  return size.height > 0 ? size.width * height / size.height : 0;
}

// A line made of its pieces; the space a piece brings along is dropped at the
// start of a line.
std::string joinLine(const std::vector<std::string>& pieces) {
  std::string line;
  for (const std::string& piece : pieces)
    line += line.empty() && !piece.empty() && piece.front() == ' ' ? piece.substr(1) : piece;
  return line;
}

// Characters other than spaces (UTF-8 lead bytes).
int characters(const std::string& line) {
  int n = 0;
  for (char c : line)
    if (c != ' ' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::string wrapText(const std::string& text, float height, float maxWidth) {
  // A last line of fewer characters than this takes some from the line above
  // ("ます。" rather than a lone "す。"), where they fit.
  constexpr int kShortestLastLine = 3;
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::vector<std::string>> lines(1);
    for (const std::string& piece : breakPieces(text.substr(start, end - start))) {
      std::vector<std::string> longer = lines.back();
      longer.push_back(piece);
      if (!lines.back().empty() && lineWidth(joinLine(longer), height) > maxWidth) {
        lines.push_back({piece});
      } else {
        lines.back() = std::move(longer);
      }
    }
    if (lines.size() >= 2) {
      std::vector<std::string>& above = lines[lines.size() - 2];
      std::vector<std::string>& last = lines.back();
      while (characters(joinLine(last)) < kShortestLastLine && above.size() > 1) {
        std::vector<std::string> moved = last;
        moved.insert(moved.begin(), above.back());
        if (lineWidth(joinLine(moved), height) > maxWidth) break;
        last = std::move(moved);
        above.pop_back();
      }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) out += '\n';
      out += joinLine(lines[i]);
    }
    if (end == text.size()) break;
    out += "\n";
    start = end + 1;
  }
  return out;
}

eng::Label* addCaption(eng::Node* parent, const eng::Node* icon, const std::string& text,
                       float height, int z, bool onTop) {
  // Rendered near the size it is shown at, as the text buttons are.
  auto probe = systemLabel(text);
  const float measured = probe->getContentSize().height;
  const float size = measured > 0 ? std::clamp(std::round(50 * height / measured), 8.0f, 400.0f) : 50;
  auto label = eng::Label::createWithSystemFont(text, "arial", size);
  label->setColor(eng::colors::black);
  label->setAnchorPoint({0.5f, 0.5f});
  scaleToHeight(label.get(), height);
  const eng::Rect box = icon->getBoundingBox();
  const float half = displayedWidth(label.get()) / 2 + 0.6f * height;  // the plate's ends too
  const float right = parent->getContentSize().width;
  float x = box.midX();
  if (right > 2 * half) x = std::clamp(x, half, right - half);
  label->setPosition(x, onTop ? box.maxY() - 0.15f * height : box.minY() + 0.15f * height);
  eng::Label* shown = label.get();
  parent->addChild(label, z);
  Plate::behind(shown);
  return shown;
}

std::shared_ptr<eng::MenuItemLabel> textItem(const std::string& text, float height,
                                             std::function<void(eng::Node*)> callback) {
  // Rendered near the size it is shown at, so that it stays sharp and its
  // scale stays close to 1.
  auto label = systemLabel(text);
  const float measured = label->getContentSize().height;
  if (measured > 0 && height > 0) {
    const float size = std::clamp(std::round(50 * height / measured), 8.0f, 400.0f);
    if (size != 50) {
      label = eng::Label::createWithSystemFont(text, "arial", size);
      label->setColor(eng::colors::black);
      label->setAnchorPoint({0.5f, 0.5f});
    }
  }
  auto item = eng::MenuItemLabel::create(label, std::move(callback));
  item->setAnchorPoint({0.5f, 0.5f});
  Plate::behind(item.get());  // every text button stands on its plate
  scaleToHeight(item.get(), height);
  return item;
}

Caption darkCaption(const std::string& text, float height, float maxWidth, eng::Color3B colour) {
  Caption caption;
  caption.node = eng::Node::create();
  auto label = systemLabel(text);
  label->setColor(colour);
  scaleToHeight(label.get(), height);
  shrinkToWidth(label.get(), maxWidth);
  const float stripW = displayedWidth(label.get()) + height;
  const float stripH = 1.3f * displayedHeight(label.get());
  auto strip = eng::LayerColor::create({0, 0, 0, 170}, eng::Size(stripW, stripH));
  caption.node->setContentSize(eng::Size(stripW, stripH));
  caption.node->setAnchorPoint({0.5f, 0.5f});
  caption.node->addChild(strip);
  label->setPosition(stripW / 2, stripH / 2);
  caption.node->addChild(label, 1);
  caption.label = label.get();
  return caption;
}

// --- dialogs ---

Popup Popup::create(Dialog dialog) {
  const eng::Size visible = eng::Director::instance().visibleSize();
  Popup p;
  p.size_ = eng::Size(visible.width * 2 / 3, visible.height * 2 / 3);
  p.clip_ = PopupPanel::create(p.size_, kPanelRadius, kCornerSamples);
  p.panel_ = eng::LayerGradient::create(kPanelTop, kPanelBottom);
  p.panel_->setContentSize(p.size_);
  p.clip_->addChild(p.panel_);
  p.menu_ = eng::Menu::create();
  p.menu_->setPosition(0, 0);
  p.panel_->addChild(p.menu_, 1);
  const DialogRow& row = dialogRow(dialog);
  if (row.titleKey) {
    // Along the top of the panel, clear of its rounded corners and of the
    // dialog's own texts below it.
    p.title_ = systemLabel(LocalizedString(row.titleKey, row.titleEnglish));
    // The corners are 60 round, so the title may reach to 0.86 of the width
    // at its height before it has to shrink.
    scaleToHeight(p.title_.get(), visible.height / 22);
    shrinkToWidth(p.title_.get(), 0.86f * p.size_.width);
    p.title_->setPosition(p.size_.width / 2, 0.945f * p.size_.height);
    p.panel_->addChild(p.title_, 1, kPopupTitleTag);
  }
  return p;
}

void Popup::addLabel(eng::NodePtr label) {
  panel_->addChild(std::move(label), 1);
}

void Popup::addItem(std::shared_ptr<eng::MenuItem> item) {
  menu_->addItem(std::move(item));
}

namespace {

// What a node draws, in its parent's space: its own box where it draws itself
// (a picture, a text, a colour), and its shown children's. A button's own box
// can be larger than the picture it shows.
bool drawnBox(const eng::Node* node, const eng::Mat4& toSpace, eng::Rect& out) {
  if (!node->isVisible()) return false;
  const eng::Mat4 m = toSpace * node->nodeToParentTransform();
  eng::Rect box;  // of no area until something is drawn
  if (dynamic_cast<const eng::Sprite*>(node) || dynamic_cast<const eng::Label*>(node) ||
      dynamic_cast<const eng::LayerColor*>(node)) {
    const eng::Size s = node->getContentSize();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (eng::Vec2 c : {eng::Vec2{0, 0}, eng::Vec2{s.width, 0}, eng::Vec2{0, s.height},
                        eng::Vec2{s.width, s.height}}) {
      const eng::Vec3 q = m.transformPoint({c.x, c.y, 0});
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    box = box.unionWith({x0, y0, x1 - x0, y1 - y0});
  }
  for (const eng::NodePtr& child : node->getChildren()) {
    eng::Rect r;
    if (drawnBox(child.get(), m, r)) box = box.unionWith(r);
  }
  if (box.size.width <= 0 || box.size.height <= 0) return false;
  out = box;
  return true;
}

}  // namespace

// A panel whose own content reaches up under the title (the pause panel's
// sound switch) keeps its title in the band above that content, as large as
// the band allows and never larger than it was made.
void Popup::fitTitleAboveContent() {
  if (!title_) return;
  const float h = size_.height;
  const float gap = 0.006f * h;
  const float half = displayedWidth(title_.get()) / 2, mid = size_.width / 2;
  float top = h;  // the highest content under the title's width
  bool under = false;
  for (const eng::NodePtr& child : panel_->getChildren()) {
    if (child.get() == title_.get()) continue;
    std::vector<const eng::Node*> nodes;
    if (child.get() == menu_.get()) {
      for (const eng::NodePtr& item : menu_->getChildren()) nodes.push_back(item.get());
    } else {
      nodes.push_back(child.get());
    }
    for (const eng::Node* node : nodes) {
      eng::Rect r;
      const eng::Mat4 toPanel = node == child.get() ? eng::Mat4() : menu_->nodeToParentTransform();
      if (!drawnBox(node, toPanel, r)) continue;
      if (r.maxX() <= mid - half || r.minX() >= mid + half) continue;
      if (!under || r.maxY() > top) top = r.maxY();
      under = true;
    }
  }
  const float titleBottom = title_->getPositionY() - displayedHeight(title_.get()) / 2;
  if (!under || top + gap <= titleBottom) return;
  const float band = h - gap - (top + gap);
  if (band <= 0) return;
  if (displayedHeight(title_.get()) > band) title_->setScale(title_->getScale() * band / displayedHeight(title_.get()));
  title_->setPosition(mid, top + gap + band / 2);
}

void Popup::show(eng::Node* layer, eng::Menu* sceneMenu, SceneId scene, int tag) {
  fitTitleAboveContent();
  const eng::Size visible = eng::Director::instance().visibleSize();
  clip_->setPosition(visible.width / 6, visible.height / 6);
  layer->addChild(clip_, popupRow(scene).z, tag);
  if (sceneMenu) sceneMenu->setEnabled(false);
}

void closeLayer(SceneId scene, eng::Node* layer, eng::Menu* sceneMenu) {
  // The menu comes on even when no dialog is up, and absent tags are skipped, so a second call
  // changes nothing more.
  if (sceneMenu) sceneMenu->setEnabled(true);
  for (int tag : popupRow(scene).closeTags) {
    if (layer->getChildByTag(tag)) layer->removeChildByTag(tag, true);
  }
}

// --- back key ---

bool isBackKey(int keyCode) {
  return keyCode == eng::keys::kBack || keyCode == eng::keys::kBackspace;
}

bool handleBackKey(SceneId scene, int keyCode, eng::Node* layer, eng::Menu* sceneMenu,
                   const std::function<void()>& sceneAction,
                   const std::function<void()>& closeDialog) {
  if (!isBackKey(keyCode)) return false;
  const BackKeyRow& row = backKeyRow(scene);
  const bool dialogOpen = std::any_of(row.dialogTags.begin(), row.dialogTags.end(), [&](int tag) {
    return layer->getChildByTag(tag) != nullptr;
  });
  // The scene's own closer replaces the plain close entirely: here the menu isn't enabled and no
  // tag is removed.
  if (dialogOpen && closeDialog) {
    closeDialog();
    return true;
  }
  if (dialogOpen) {
    if (sceneMenu) sceneMenu->setEnabled(true);
    for (int tag : row.removeTags) {
      if (layer->getChildByTag(tag)) layer->removeChildByTag(tag, true);
    }
    return true;
  }
  switch (row.withoutDialog) {
    case BackWithoutDialog::EndApplication:
      eng::Director::instance().end();
      return true;
    case BackWithoutDialog::ToMainMenu:
      return switchScene(scene, SceneId::MainMenu);
    case BackWithoutDialog::SceneAction:
      if (sceneAction) sceneAction();
      // Without an action the key counts as not handled.
      return static_cast<bool>(sceneAction);
  }
  return false;
}

// --- scene switches ---

bool switchScene(SceneId from, SceneId to) {
  // The target is built before the running scene is touched, so an unregistered id leaves the
  // current scene in place.
  eng::ScenePtr next = createScene(to);
  if (!next) return false;
  switchScene(from, to, std::move(next));
  return true;
}

void switchScene(SceneId from, SceneId to, eng::ScenePtr next) {
  eng::Director::instance().replaceScene(std::move(next), transitionFor(from, to));
}

eng::ScenePtr wrapInScene(SceneId scene, eng::NodePtr layer) {
  return wrapInScene(scene, [&layer] { return std::move(layer); });
}

eng::ScenePtr wrapInScene(SceneId scene, const std::function<eng::NodePtr()>& buildLayer) {
  auto s = eng::Scene::create();
  eng::NodePtr layer = buildLayer();
  layer->setTag(layerTag(scene));
  // Every scene shows it when progress cannot be saved.
  layer->addChild(makeSaveNotice(), kSaveNoticeZ, kSaveNoticeTag);
  s->addChild(std::move(layer), 1, layerTag(scene));
  return s;
}

}  // namespace game::ui
