// Figures for the settings store and the text lookup:
//   - a flush of a store the size of a first run's: what it costs the thread
//     that asks, back to back and one a frame, and until it is on disk (µs),
//   - a full parse of a 1200-entry string file (median, µs),
//   - a cold lookup (read the file and fill the cache) and a warm one (ns).
// Usage: bench_store [folder for the settings file, default: a temporary folder]
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/kit/Args.h"
#include "bench/kit/BenchKit.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "game/i18n/LocalizedString.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench::percentile;

double microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

const char* fileSystemKind(const fs::path& dir) {
  struct statfs info {};
  if (statfs(dir.c_str(), &info) != 0) return "unknown";
  switch (info.f_type) {
    case 0x01021994:
      return "tmpfs";
    case 0xEF53:
      return "ext4";
    case 0x794c7630:
      return "overlayfs";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    default:
      return "other";
  }
}

// The keys a first run writes: scalars, then the lot record of four storages.
void fillLikeAFirstRun(eng::SettingsStore& store) {
  for (const char* key : {"sound", "music"}) store.setBool(key, true);
  for (const char* key : {"money", "moneyTier", "lastMoneyTime", "auctionTimeTier", "lastAuction",
                          "timeToAuctionTier", "lastAuctionDay", "totalBagsBought", "tier11",
                          "tier12", "tier13", "tier14", "tier21", "tier22", "tier23", "tier24"}) {
    store.setInt(key, 0);
  }
  store.setInt("money", 500);
  store.setInt("lastMoneyTime", 1798000000);
  char key[64];
  for (int n = 1; n <= 4; ++n) {
    std::snprintf(key, sizeof key, "storage%itotal_boxes", n);
    store.setInt(key, 1);
    std::snprintf(key, sizeof key, "storage%iwon", n);
    store.setBool(key, false);
    for (int b = 1; b <= 4; ++b) {
      std::snprintf(key, sizeof key, "storage%ibox%iscpecial", n, b);
      store.setInt(key, 0);
      std::snprintf(key, sizeof key, "storage%ibox%ipicture", n, b);
      store.setInt(key, 0);
    }
    std::snprintf(key, sizeof key, "storage%iprice", n);
    store.setInt(key, 0);
    for (int p = 1; p <= 3; ++p) {
      std::snprintf(key, sizeof key, "storage%ibig_item%ipicture", n, p);
      store.setInt(key, 0);
    }
    for (int b = 1; b <= 3; ++b) {
      for (int p = 1; p <= 4; ++p) {
        std::snprintf(key, sizeof key, "storage%ibox%iitem%i", n, b, p);
        store.setInt(key, 0);
      }
    }
  }
  store.setInt("ringsOfHanoi", 3);
  store.setBool("not_first_read", true);
}

std::string stringFile(int entries) {
  std::string text = "// item descriptions\n";
  std::mt19937 random(7);
  const char* words[] = {"old",     "wooden", "chair",   "lamp",    "brass",
                         "vintage", "radio",  "box",     "painted", "clock",
                         "silver",  "tray",   "leather", "boots",   "toy"};
  for (int i = 1; i <= entries; ++i) {
    // Appended piece by piece: a literal + std::to_string(i) here trips GCC 12's
    // false -Wrestrict at -O2 and above.
    text += '"';
    text += std::to_string(i);
    text += "\" = \"";
    int n = 2 + static_cast<int>(random() % 5);
    for (int w = 0; w < n; ++w) {
      if (w) text += ' ';
      text += words[random() % 15];
    }
    if (i % 10 == 0) text += "\\nsecond line";
    text += "\";\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  const int status =
      bench::Args("bench_store", "What the settings store's flushes cost, and how they survive.")
          .folder(folder, "DIR", "write in DIR and keep it (default: a temporary folder)", false)
          .read(argc, argv);
  if (status >= 0) return status;
  fs::path dir = !folder.empty() ? fs::path(folder)
                                 : fs::temp_directory_path() /
                                       ("crateloft-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  eng::setLogSink([](const std::string&, const std::string&) {});

  // --- settings flush ---
  {
    fs::path file = dir / "settings";
    fs::remove(file);
    eng::SettingsStore store(file);
    fillLikeAFirstRun(store);
    store.flushAndWait();
    // Back to back: what a flush costs the thread that asks for it.
    std::vector<double> times;
    constexpr int kFlushes = 300;
    for (int i = 0; i < kFlushes; ++i) {
      store.setInt("money", 500 + i);  // a money update, as the game writes it
      auto start = Clock::now();
      store.flush();
      times.push_back(microseconds(Clock::now() - start));
    }
    store.flushAndWait();
    std::printf(
        "settings flush, back to back (%zu keys, %ju bytes, %s): median %.1f us, p90 %.1f us, "
        "max %.1f us on the asking thread (%d flushes)\n",
        store.size(), static_cast<uintmax_t>(fs::file_size(file)), fileSystemKind(dir),
        percentile(times, 0.5), percentile(times, 0.9), percentile(times, 1.0), kFlushes);

    // One a frame, as the game asks for them.
    times.clear();
    auto next = Clock::now();
    for (int i = 0; i < 120; ++i) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      store.setInt("money", 1000 + i);
      auto start = Clock::now();
      store.flush();
      times.push_back(microseconds(Clock::now() - start));
    }
    std::printf(
        "settings flush, one a frame: median %.1f us, p99 %.1f us, max %.1f us on the frame "
        "(120 flushes)\n",
        percentile(times, 0.5), percentile(times, 0.99), percentile(times, 1.0));

    // The same pacing with only the text built and no writer: what the machine's
    // scheduling alone does to such a short piece of work.
    times.clear();
    next = Clock::now();
    size_t control = 0;
    for (int i = 0; i < 120; ++i) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      store.setInt("money", 1500 + i);
      auto start = Clock::now();
      control += eng::SettingsStore::serialize(store.values()).size();
      times.push_back(microseconds(Clock::now() - start));
    }
    std::printf(
        "  the same with the text only, no writer: median %.1f us, p99 %.1f us, max %.1f us "
        "(%zu bytes)\n",
        percentile(times, 0.5), percentile(times, 0.99), percentile(times, 1.0), control);

    // Until it is on disk, as going to the background waits.
    times.clear();
    for (int i = 0; i < 100; ++i) {
      store.setInt("money", 2000 + i);
      auto start = Clock::now();
      store.flushAndWait();
      times.push_back(microseconds(Clock::now() - start));
    }
    std::printf("settings flush and wait for the disk: median %.1f us, p90 %.1f us\n",
                percentile(times, 0.5), percentile(times, 0.9));

    std::vector<double> encodes;
    size_t bytes = 0;
    for (int i = 0; i < 300; ++i) {
      auto start = Clock::now();
      bytes += eng::SettingsStore::serialize(store.values()).size();
      encodes.push_back(microseconds(Clock::now() - start));
    }
    std::printf("settings text for a flush (no disk): median %.1f us (%zu bytes over all runs)\n",
                percentile(encodes, 0.5), bytes);

    std::vector<double> loads;
    for (int i = 0; i < 200; ++i) {
      auto start = Clock::now();
      eng::SettingsStore loaded(file);
      loads.push_back(microseconds(Clock::now() - start));
      if (loaded.size() != store.size()) return 1;
    }
    std::printf("settings load: median %.1f us\n", percentile(loads, 0.5));
    fs::remove(file);
  }

  // --- string file parse ---
  const std::string text = stringFile(1200);
  {
    std::vector<double> times;
    size_t entries = 0;
    for (int i = 0; i < 300; ++i) {
      std::map<std::string, std::string> into;
      auto start = Clock::now();
      entries = i18n::parseStringFile(text, into);
      times.push_back(microseconds(Clock::now() - start));
    }
    std::printf("string file parse (%zu entries, %zu bytes): median %.1f us\n", entries,
                text.size(), percentile(times, 0.5));
  }

  // --- lookups ---
  {
    fs::path assets = dir / "assets";
    fs::create_directories(assets / "descriptions");
    std::ofstream(assets / "descriptions" / "item_description_en", std::ios::binary) << text;
    eng::setAssetsRoot(assets);
    eng::setLanguageOverride("en_US");

    std::vector<double> cold;
    for (int i = 0; i < 100; ++i) {
      PurgeLocalizedItemDescriptionCache();
      auto start = Clock::now();
      std::string first = LocalizedItemDescription("600", "");
      cold.push_back(microseconds(Clock::now() - start));
      if (first == "600") return 1;
    }
    std::printf("cold lookup (read and fill the cache): median %.1f us\n", percentile(cold, 0.5));

    std::vector<std::string> keys;
    std::mt19937 random(11);
    for (int i = 0; i < 4096; ++i) keys.push_back(std::to_string(1 + random() % 1200));
    std::vector<double> perLookup;
    size_t sink = 0;
    for (int round = 0; round < 50; ++round) {
      auto start = Clock::now();
      for (const auto& key : keys) sink += LocalizedItemDescription(key, "").size();
      perLookup.push_back(microseconds(Clock::now() - start) * 1000.0 /
                          static_cast<double>(keys.size()));
    }
    std::printf("warm lookup (language check, map search, copy): median %.0f ns (checksum %zu)\n",
                percentile(perLookup, 0.5), sink);
  }

  if (folder.empty()) fs::remove_all(dir);
  return 0;
}
