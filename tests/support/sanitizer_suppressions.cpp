// Reports the sanitizers must not make about libraries built without them.
//
// ThreadSanitizer, about libpulse: it
// hands objects made on its mainloop thread to the caller's thread with atomics of its
// own that the sanitizer cannot see, so it reports races where libpulse orders the
// accesses. glibc guards its time zone state (localtime_r, and Qt's mktime calls on
// the interface thread) with an internal lock the sanitizer does not see either.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
  return "race:libpulsecommon-16.1.so\n"
         "race:libpulse.so.0\n"
         "race:tzset_internal\n";
}
#endif

// LeakSanitizer: libdbus keeps a buffer of the session bus connection that Qt's D-Bus
// thread opened until the process ends.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif
