// Reports ThreadSanitizer must not make about libpulse, which is built without it: it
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
