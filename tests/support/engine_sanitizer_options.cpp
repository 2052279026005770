// For test programs that run the browser engine under AddressSanitizer: the engine's
// own (uninstrumented) code keeps allocations until exit and frees some with a
// mismatched sized delete; neither is this project's code.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0:new_delete_type_mismatch=0";
}
#endif
