// The kill test's child: loads the store, then flushes a new state again and
// again until it is killed. After each flush it reports on a pipe the counter it
// flushed and the counter of the last state the writer has put on disk (two
// 4-byte numbers). With "wait" every flush waits for the disk, as going to the
// background does; with "async" it does not, as the frames do.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "KillState.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  int report = std::atoi(argv[2]);
  const bool wait = std::strcmp(argv[3], "wait") == 0;
  eng::SettingsStore store(argv[1]);
  const int32_t base = store.getInt("counter", 0);
  int32_t n = base;
  while (true) {
    ++n;
    killtest::write(store, n);
    if (wait) {
      store.flushAndWait();
    } else {
      store.flush();
    }
    const int32_t sent[2] = {n, base + static_cast<int32_t>(store.lastFlushOnDisk())};
    ssize_t written;
    do {
      written = ::write(report, sent, sizeof sent);
    } while (written < 0 && errno == EINTR);
    if (written != sizeof sent) return 3;
  }
}
