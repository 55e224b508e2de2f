// The NDK's <sys/random.h> as far as what it declares goes: getrandom and
// getentropy exist only when the library is built for API level 28 or later.
// Standing first on the include path, this keeps the C library's own header
// (which declares them whatever the level) out of the Android-branch checks.
#pragma once
#include <sys/types.h>

#if !defined(__ANDROID_API__)
#error "__ANDROID_API__ is not set: the check compiles for one API level"
#endif

#ifdef __cplusplus
extern "C" {
#endif
#if __ANDROID_API__ >= 28
int getentropy(void* buffer, size_t size);
ssize_t getrandom(void* buffer, size_t size, unsigned int flags);
#endif
#ifdef __cplusplus
}
#endif
