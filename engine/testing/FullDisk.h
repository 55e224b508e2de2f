#pragma once
// A full disk for tests, without a real one: `body` runs in a child process
// whose files cannot grow past `bytes`, so a write that reaches the limit comes
// back short and the next one fails (EFBIG), as writes on a full disk do.
#include <cstddef>
#include <functional>

namespace eng {

// The child's exit code: what `body` returned (keep it under 100), or 100 plus
// the signal that ended it.
int runWithFilesLimitedTo(size_t bytes, const std::function<int()>& body);

}  // namespace eng
