#pragma once
// The scene kit: rounded popup panels, the dialog convention, closing a
// dialog, the back key and the switches between scenes. Written once; every
// scene picks its own row of the tables in SceneTables.cpp by its SceneId.
//
// How a scene uses it:
//   - a dialog:  ui::Popup p = ui::Popup::create(ui::Dialog::X);  p.addLabel(...); p.addItem(...);
//                p.show(layer, sceneMenu, SceneId::X, tag);   // tag and z-order of the scene's row
//   - "close":   ui::closeLayer(SceneId::X, layer, sceneMenu);
//   - back key:  layer->setKeyReleasedHandler([=](int key) {
//                  ui::handleBackKey(SceneId::X, key, layer, sceneMenu, sceneOwnAction); });
//   - a switch:  ui::switchScene(SceneId::X, SceneId::Y)  (the target comes from the scene
//                registry, the transition from the table), or
//                ui::switchScene(SceneId::X, SceneId::Y, Y::createScene()).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/math/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ClippingNode.h"
#include "game/app/SceneRegistry.h"
#include "game/app/Scenes.h"

namespace eng {
class LayerColor;
class LayerGradient;
class Renderer;
class Menu;
class MenuItem;
class MenuItemLabel;
class Label;
}  // namespace eng

namespace game::ui {

// --- rounded panels ---
inline constexpr float kCornerK = 0.44777155f;  // control-point factor of each rounded corner
inline constexpr float kPanelRadius = 60;
inline constexpr int kCornerSamples = 16;
inline constexpr eng::Color4B kPanelTop{0, 255, 255, 245};
inline constexpr eng::Color4B kPanelBottom{128, 128, 128, 245};

// Writes `count` samples of a cubic Bezier curve into points[start .. start+count-1];
// sample j is at t = j / count. `points` must already be large enough.
void appendCubicBezier(int start, std::vector<eng::Vec2>& points, eng::Vec2 p0, eng::Vec2 p1,
                       eng::Vec2 p2, eng::Vec2 p3, int count);
// The closed outline of a rounded rectangle (origin at its bottom-left corner):
// 4 * samples + 1 points, the last equal to the first.
std::vector<eng::Vec2> roundedRectOutline(eng::Size size, float radius, int samples);
// A clipping container that draws its children only inside that outline.
std::shared_ptr<eng::ClippingNode> createRoundedRectMaskNode(eng::Size size, float radius,
                                                             int samples);

// --- sizing helpers (uniform scale so that one dimension reaches a size) ---
void scaleToHeight(eng::Node* node, float height);
void scaleToWidth(eng::Node* node, float width);
// Scales a text to `height`; if it is then wider than `maxWidth`, to `fallbackWidth` wide.
void fitText(eng::Node* node, float height, float maxWidth, float fallbackWidth);
// Shrinks a node uniformly if it is wider than `maxWidth` (long translations
// stay inside their panel); narrower nodes keep their scale.
void shrinkToWidth(eng::Node* node, float maxWidth);
float displayedWidth(const eng::Node* node);
float displayedHeight(const eng::Node* node);

// A text button in the system font "arial", black, scaled to `height` (rendered
// at about that size).
std::shared_ptr<eng::MenuItemLabel> textItem(const std::string& text, float height,
                                             std::function<void(eng::Node*)> callback);
// A label in the system font "arial" at size 50, black, centred.
std::shared_ptr<eng::Label> systemLabel(const std::string& text);
// The name of an icon that shows no words: a black text `height` tall on a
// light plate, centred on the icon's lower edge and kept inside the parent's
// width. `parent` holds the icon's menu at its origin (so the icon's position
// is a position in `parent`); the caption goes in at depth z.
// The text broken into lines (at spaces, or between any two characters of a
// text without spaces, as Japanese and Chinese are written) so that no line of
// the system font, shown `height` tall per line, is wider than `maxWidth`.
// Line breaks already in the text stay.
std::string wrapText(const std::string& text, float height, float maxWidth);
// With `onTop`, the caption sits on the icon's upper edge instead (where a
// neighbour's caption would take the room below).
eng::Label* addCaption(eng::Node* parent, const eng::Node* icon, const std::string& text,
                       float height, int z, bool onTop = false);

// A short line in the system font on a dark, half see-through strip, for words
// laid over our busy pictures; the node's position is the middle of the strip.
// The text is `height` high unless it would be wider than `maxWidth`.
struct Caption {
  eng::NodePtr node;
  eng::Label* label = nullptr;
};
Caption darkCaption(const std::string& text, float height, float maxWidth, eng::Color3B colour);

// --- dialogs ---
// Popup tags and z-orders of each scene: the z-order every dialog of the scene
// is added at, and the tags its closeLayer removes.
struct PopupRow {
  SceneId scene;
  int z;
  std::vector<int> closeTags;
};
const PopupRow& popupRow(SceneId scene);

// Every dialog of the game, for its row in SceneTables.cpp (its title).
enum class Dialog {
  Wallet,
  MoneyShop,
  AuctionWait,
  CasinoChooser,
  RingCount,
  Help,    // lays out its own heading over its pages
  Career,  // lays out its own heading over its columns
  Special,
  AuctionPause,
  RevealExit,
  HanoiRules,
  Leaderboard,  // the desktop's own panels for what a phone's host shows
  PrivacyPolicy,
  MoreApps,
};
struct DialogRow {
  Dialog dialog;
  const char* titleKey;  // null: the dialog draws its own heading
  const char* titleEnglish;
};
const DialogRow& dialogRow(Dialog dialog);

// The screen behind an open dialog is dimmed by this much, so that the scene's
// own texts do not show through the panel's translucent gradient.
inline constexpr eng::Color4B kBackdrop{0, 0, 0, 150};
inline constexpr int kPopupTitleTag = 9900;  // the title label on the panel

// The clipping container of a dialog: the rounded panel, and under it a dimmed
// backdrop over the whole screen that is drawn with the panel and goes with it.
class PopupPanel : public eng::ClippingNode {
 public:
  static std::shared_ptr<PopupPanel> create(eng::Size size, float radius, int samples);
  eng::LayerColor* backdrop() const { return backdrop_.get(); }
  void visit(eng::Renderer& renderer, const eng::Mat4& parentToWorld) override;
  void onEnter() override;
  void onExit() override;

 private:
  std::shared_ptr<eng::LayerColor> backdrop_;
};

// A dialog being built: a rounded panel of two-thirds of the visible size with
// the cyan-to-grey gradient, its title along the top; labels and one menu go on
// the gradient at z-order 1.
class Popup {
 public:
  static Popup create(Dialog dialog);  // sized from the director's visible size
  eng::Size size() const { return size_; }
  PopupPanel* container() const { return clip_.get(); }
  eng::Label* title() const { return title_.get(); }
  eng::LayerGradient* panel() const { return panel_.get(); }
  eng::Menu* menu() const { return menu_.get(); }
  void addLabel(eng::NodePtr label);  // positions are the caller's, in panel space
  void addItem(std::shared_ptr<eng::MenuItem> item);
  // Places the panel at one-sixth of the visible size, adds it to the scene's
  // layer with `tag` at the scene's dialog z-order and switches the scene's menu off.
  void show(eng::Node* layer, eng::Menu* sceneMenu, SceneId scene, int tag);

 private:
  void fitTitleAboveContent();
  eng::Size size_;
  std::shared_ptr<PopupPanel> clip_;
  std::shared_ptr<eng::Label> title_;
  std::shared_ptr<eng::LayerGradient> panel_;
  std::shared_ptr<eng::Menu> menu_;
};

// The "close" of every dialog: the scene's menu on again, the scene's dialog tags removed.
void closeLayer(SceneId scene, eng::Node* layer, eng::Menu* sceneMenu);

// --- back key ---
enum class BackWithoutDialog {
  EndApplication,  // the main menu ends the game
  ToMainMenu,      // through the scene switch table
  SceneAction,     // the scene decides (auction: pause / leave; reveal: confirm / leave)
};
struct BackKeyRow {
  SceneId scene;
  std::vector<int> dialogTags;  // any of these present = a dialog is open
  std::vector<int> removeTags;  // removed (menu on) when a dialog is open
  BackWithoutDialog withoutDialog;
};
const BackKeyRow& backKeyRow(SceneId scene);
bool isBackKey(int keyCode);  // the Android back key (6) and backspace (7)
// Handles a released key for a scene; returns true if it did something. With a
// dialog open, `closeDialog` (the scene's own closeLayer, where the scene has
// one with more to it, such as the auction keeping its menu off while paused)
// runs instead of the plain close: the menu on and the row's tags removed.
bool handleBackKey(SceneId scene, int keyCode, eng::Node* layer, eng::Menu* sceneMenu,
                   const std::function<void()>& sceneAction = {},
                   const std::function<void()>& closeDialog = {});

// --- shortcut keys ---
// What a scene's shortcut keys do: most press one of its buttons (and do
// nothing while that button is hidden or disabled); the Tower of Hanoi's pick
// a tower.
enum class Shortcut { Bid, Pause, Hit, Stand, Bet1, Bet5, Bet10, Spin, Tower1, Tower2, Tower3 };
struct ShortcutRow {
  SceneId scene;
  int key;  // an eng::keys code
  Shortcut action;
};
// The scene's shortcut for a key; false when it has none.
bool shortcutFor(SceneId scene, int key, Shortcut& action);
// Gives the scene's buttons the keys of its rows; `button` names the button
// of an action (null for one that is not a button).
void bindShortcuts(SceneId scene, const std::function<eng::MenuItem*(Shortcut)>& button);

// --- scene switches ---
struct SwitchRow {
  SceneId from;
  SceneId to;
  eng::Transition transition;
};
// The transition of a switch; none for a pair that is not in the table.
eng::Transition transitionFor(SceneId from, SceneId to);
bool hasSwitch(SceneId from, SceneId to);

// Scene factories by id live in the scene registry of app/.
using game::createScene;
using game::isSceneRegistered;
using game::registerScene;
// Replaces the running scene by a fresh `to` through the table's transition.
// Returns false (and does nothing) if `to` has no factory.
bool switchScene(SceneId from, SceneId to);
void switchScene(SceneId from, SceneId to, eng::ScenePtr next);

// An empty scene holding a layer that is already built as its only child at
// z-order 1 under the scene's tag (for plain stand-in layers; a game scene is
// made with makeScene below).
eng::ScenePtr wrapInScene(SceneId scene, eng::NodePtr layer);
// The same with the empty scene made first and the layer built after it, so
// that the layer lays out for the window as it is now (it may have been
// resized since the scene on screen was built).
eng::ScenePtr wrapInScene(SceneId scene, const std::function<eng::NodePtr()>& buildLayer);

// The one way every game scene is made: the scene first, then its layer of
// class `Layer` built (and init()ed) inside it for the window as it is now.
template <typename Layer>
eng::ScenePtr makeScene(SceneId scene) {
  return wrapInScene(scene, [] {
    auto layer = std::make_shared<Layer>();
    layer->init();
    return eng::NodePtr(layer);
  });
}

}  // namespace game::ui
