// Reports ThreadSanitizer must not make about libraries built without it. Their own
// atomics (Qt's reference counts, libpulse's hand-overs between its threads) are
// invisible to the sanitizer, so it sees races where the library orders the accesses:
// - Qt: a queued call's slot object is released inside libQt6Core by whichever thread
//   drops the last reference, after the other thread ran it;
// - libpulse: objects made on its mainloop thread and used under its own locks.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
  return "race:QMetaObject::invokeMethodImpl\n"
         "race:libpulsecommon-16.1.so\n"
         "race:libpulse.so.0\n";
}
#endif
