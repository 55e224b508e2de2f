// The kill test's child: loads the store, then flushes a new state again and
// again, reporting each completed flush (its counter, 4 bytes) on a pipe, until
// it is killed.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "KillState.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int report = std::atoi(argv[2]);
  eng::SettingsStore store(argv[1]);
  int32_t n = store.getInt("counter", 0);
  while (true) {
    ++n;
    killtest::write(store, n);
    store.flush();
    ssize_t written;
    do {
      written = ::write(report, &n, sizeof n);
    } while (written < 0 && errno == EINTR);
    if (written != sizeof n) return 3;
  }
}
