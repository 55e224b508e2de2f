// Linked into every test program that draws through the software rasteriser.
#if defined(__SANITIZE_ADDRESS__)
// GCC 12's leak checker crashes now and then in its own thread scan at exit
// ("Tracer caught signal 11"), inside the software rasteriser's worker
// threads: a crash of the checker, not of the program, that failed runs at
// random. The GL programs therefore keep AddressSanitizer's and
// UndefinedBehaviorSanitizer's checks but skip the leak check at exit; every
// other test program keeps it.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0:detect_leaks=0";
}
#endif
