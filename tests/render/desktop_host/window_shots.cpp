// Pictures of the real game window after each resize, for a person to look
// at: the main menu, the auction and the reveal in 16:9, then 4:3, 21:9 and a
// tall window, the main menu built again for the last shape, and the window
// after fullscreen and back.
//
//   DISPLAY=:99 crateloft_window_shots OUT_DIR     (under Xvfb, say)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"
#include "game/ApplicationFactory.h"
#include "game/app/Keys.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "hosts/desktop/DesktopHost.h"

namespace {

namespace fs = std::filesystem;

struct Shots {
  desktop::Host& host;
  fs::path out;
  int failures = 0;

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) host.handle(e);
      eng::Director::instance().frame(1.0f / 60);
      SDL_GL_SwapWindow(host.window());
    }
  }
  void resize(int w, int h) {
    SDL_SetWindowSize(host.window(), w, h);
    frames(4);
  }
  void shot(const std::string& name) {
    auto& d = eng::Director::instance();
    d.drawFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    const fs::path file = out / (name + ".png");
    bool ok = d.renderer().readPixels(rgba, w, h);
    if (ok) {
      for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4,
                                                          SDL_PIXELFORMAT_ABGR8888);
      ok = s && IMG_SavePNG(s, file.c_str()) == 0;
      SDL_FreeSurface(s);
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(host.window(), &ww, &wh);
    std::printf("%s  window %dx%d  %s\n", file.c_str(), ww, wh, ok ? "" : "NOT WRITTEN");
    failures += ok ? 0 : 1;
  }
  void tour(const std::string& scene) {
    resize(1280, 720);
    shot(scene + "-16x9");
    resize(1024, 768);
    shot(scene + "-4x3");
    resize(1680, 720);
    shot(scene + "-21x9");
    resize(720, 1280);
    shot(scene + "-tall");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: crateloft_window_shots OUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out / "data");
  fs::remove(out / "data" / "window");
  desktop::Options options;
  options.dataDir = (out / "data").string();
  desktop::Host host(options, [] { return game::makeApplication(); });
  if (host.start() != 0) return 1;
  Shots shots{host, out};
  shots.frames(3);
  shots.tour("menu");
  // The next scene is laid out for the tall window it opens in.
  eng::Director::instance().replaceScene(HelloWorld::createScene());
  shots.frames(3);
  shots.shot("menu-rebuilt-tall");

  shots.resize(1280, 720);
  eng::Director::instance().replaceScene(AuctionScene::createScene());
  shots.frames(120);
  shots.tour("auction");

  shots.resize(1280, 720);
  auto& store = eng::settings();
  store.setBool(game::settingKeys::storageWon(1), true);
  store.setInt(game::settingKeys::storagePrice(1), 50);
  store.setInt(game::settingKeys::storageTotalBoxes(1), 1);
  store.setInt(game::settingKeys::storageBoxPicture(1, 1), 1);
  store.setInt(game::settingKeys::storageBoxItem(1, 1, 1), 7);
  store.setInt(game::settingKeys::storageBigItemPicture(1, 1), 3);
  store.flush();
  eng::Director::instance().replaceScene(ItemsScene::createScene());
  shots.frames(420);  // the shutter is up and the first things are out
  shots.tour("reveal");

  // F11 twice: back in the same window. (Without a window manager, as under a
  // bare Xvfb, fullscreen itself leaves the X window as it was.)
  shots.resize(1280, 720);
  host.toggleFullscreen();
  shots.frames(4);
  host.toggleFullscreen();
  shots.frames(4);
  shots.shot("reveal-after-fullscreen");
  return shots.failures == 0 ? 0 : 1;
}
