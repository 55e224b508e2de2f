#include "engine/demo/DemoApplication.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {

// A few pictures from the assets folder (by their asset names), sorted so the
// scene looks the same on every run. Empty when there are none: the sprites
// then show the placeholder.
std::vector<std::string> somePictures(size_t wanted) {
  std::vector<std::string> names;
  std::error_code ec;
  const auto& root = assetsRoot();
  if (root.empty() || !std::filesystem::is_directory(root, ec)) return names;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    auto ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
      names.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
  }
  std::sort(names.begin(), names.end());
  if (names.size() > wanted) {
    // Spread the choice over the whole folder rather than the first few files.
    std::vector<std::string> spread;
    for (size_t i = 0; i < wanted; ++i) spread.push_back(names[i * names.size() / wanted]);
    names = std::move(spread);
  }
  return names;
}

// Turns a node to nearly edge-on about its vertical axis and back, for a few minutes.
void turnBackAndForth(Node* node) {
  std::vector<ActionPtr> steps;
  for (int i = 0; i < 100; ++i) {
    steps.push_back(rotateYTo(1.2f, 75));
    steps.push_back(rotateYTo(1.2f, 0));
  }
  node->runAction(sequence(std::move(steps)));
}

}  // namespace

std::vector<Vec2> roundedRectangle(Size size, float radius, int segmentsPerCorner) {
  radius = std::min({radius, size.width / 2, size.height / 2});
  std::vector<Vec2> points;
  const Vec2 centres[4] = {{size.width - radius, size.height - radius},
                           {radius, size.height - radius},
                           {radius, radius},
                           {size.width - radius, radius}};
  const float pi = 3.14159265358979f;
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= segmentsPerCorner; ++i) {
      float a = (corner + float(i) / segmentsPerCorner) * pi / 2;
      points.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * radius);
    }
  }
  return points;
}

void DemoApplication::initContextAttributes(ContextAttributes& attributes) {
  attributes = ContextAttributes{};
}

bool DemoApplication::launch() {
  auto& director = Director::instance();
  if (!director.view()) director.setView(View::create("crateloft"));
  director.setFrameInterval(1.0 / 60);
  director.setDesignResolution(director.view()->frameSize(), FitPolicy::FillAndCrop);
  const Size vs = director.visibleSize();
  const Vec2 origin = director.visibleOrigin();

  auto scene = Scene::create();
  auto background = LayerGradient::create({24, 40, 96, 255}, {200, 120, 40, 255});
  scene->addChild(background, -1);

  // A rounded panel with its own gradient, clipped to the rounded outline.
  const Size panelSize(vs.width * 0.5f, vs.height * 0.42f);
  auto stencil = DrawNode::create();
  stencil->drawPolygon(roundedRectangle(panelSize, panelSize.height / 6, 16), {1, 1, 1, 1}, 0,
                       {0, 0, 0, 0});
  auto clip = ClippingNode::create(stencil);
  clip->setContentSize(panelSize);
  clip->setPosition(origin.x + vs.width * 0.25f, origin.y + vs.height * 0.2f);
  auto panelFill = LayerGradient::create({0, 255, 255, 245}, {128, 128, 128, 245});
  panelFill->setContentSize(panelSize);
  clip->addChild(panelFill);
  scene->addChild(clip, 1);

  // Pictures along the bottom of the panel, one turning about its vertical axis.
  auto pictures = somePictures(4);
  if (pictures.empty()) pictures.push_back("demo/missing.png");
  const float slot = panelSize.width / 4;
  for (size_t i = 0; i < 4; ++i) {
    auto sprite = Sprite::create(pictures[i % pictures.size()]);
    Size s = sprite->getContentSize();
    float fit = s.width > 0 && s.height > 0
                    ? std::min(slot * 0.8f / s.width, panelSize.height * 0.35f / s.height)
                    : 1.0f;
    sprite->setScale(fit);
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(slot * (i + 1), panelSize.height * 0.27f);
    if (i == 3) {
      // In the middle of the screen, where the eye looks straight at it.
      sprite->setPosition(panelSize.width / 2, panelSize.height * 0.7f);
      turnBackAndForth(sprite.get());
    }
    clip->addChild(sprite, 2);
  }

  // Labels in several scripts through the system font.
  const char* lines[] = {"Crateloft", "Аукцион складов", "Licitacija, Aukcja: żółć",
                         "倉庫オークション 창고 경매 仓库拍卖 倉庫拍賣"};
  float y = vs.height * 0.93f;
  for (const char* text : lines) {
    auto label = Label::createWithSystemFont(text, "arial", vs.height / 20);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(origin.x + vs.width / 2, origin.y + y);
    scene->addChild(label, 2);
    y -= vs.height / 16;
  }

  // A button: the text lights up while pressed, a press logs one line.
  auto buttonLabel = Label::createWithSystemFont("Press me", "arial", vs.height / 18);
  buttonLabel->setColor({255, 230, 120});
  auto button =
      MenuItemLabel::create(buttonLabel, [](Node*) { logLine("demo", "button pressed"); });
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(origin.x + vs.width / 2, origin.y + vs.height * 0.12f);
  auto menu = Menu::create({button});
  scene->addChild(menu, 3);

  director.runWithScene(scene);
  return true;
}

void DemoApplication::enterBackground() {
  Director::instance().stopFrameLoop();
}

void DemoApplication::enterForeground() {
  Director::instance().startFrameLoop();
}

std::unique_ptr<Application> makeDemoApplication() {
  return std::make_unique<DemoApplication>();
}

}  // namespace eng
