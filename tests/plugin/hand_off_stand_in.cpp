// A program in the player's place for the hand-off tests: started from the settings
// entry "path" like the player, it ends at once when another instance holds the
// instance lock, otherwise takes a moment to "start up", listens on the player's
// hand-off socket and writes what it receives to $HAND_OFF_STAND_IN_OUTPUT:
//   listening <milliseconds since the epoch>
//   received <milliseconds since the epoch> <the text in hex>
// It ends a second after its first delivery, or after 30 seconds without one.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "common/instance_marker_name.h"
#include "hand_off_receiver.h"

namespace {

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main() {
  const char* output_path = std::getenv("HAND_OFF_STAND_IN_OUTPUT");
  if (!output_path) return 2;
  int lock = open(instance_lock_file_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  hand_off_receiver receiver(instance_socket_name());
  std::FILE* output = std::fopen(output_path, "a");
  std::fprintf(output, "listening %lld\n", now_ms());
  std::fflush(output);
  auto got = receiver.wait_for(1, std::chrono::seconds(30));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (const auto& delivery : receiver.received()) {
    const auto age = std::chrono::steady_clock::now() - delivery.at;
    std::fprintf(output, "received %lld ",
                 now_ms() - std::chrono::duration_cast<std::chrono::milliseconds>(age).count());
    for (unsigned char c : delivery.text) std::fprintf(output, "%02x", c);
    std::fprintf(output, "\n");
  }
  std::fclose(output);
  return got.empty() ? 1 : 0;
}
