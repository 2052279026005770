// What LeakSanitizer must not report about libraries built without it (ThreadSanitizer's
// list is tests/support/thread_sanitizer.supp): libdbus keeps a buffer of the session bus
// connection that Qt's D-Bus thread opened until the process ends.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif
