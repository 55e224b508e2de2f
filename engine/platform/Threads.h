#pragma once
// Whether this build starts threads of its own. The browser build does not: a
// page on a plain static host has no shared memory for workers, so there the
// picture decoder, the file writer and the library loaders do their work on
// the game thread, at the moment it is asked for.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENG_THREADS 0
#else
#define ENG_THREADS 1
#endif
