#include "shell/c_single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QLocalSocket>

#include "common/instance_marker_name.h"

namespace {

constexpr int answer_wait_ms = 1000;

}  // namespace

c_single_instance::~c_single_instance() {
  release();
}

bool c_single_instance::try_acquire() {
  if (held()) return true;
  const int fd = ::open(instance_lock_file_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void c_single_instance::release() {
  if (!held()) return;
  ::close(fd_);
  fd_ = -1;
}

bool c_single_instance::running_instance_answers() {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(instance_socket_name()));
  const bool answered = socket.waitForConnected(answer_wait_ms);
  socket.abort();
  return answered;
}
