#pragma once

// Threads: `open` and `close` run on the user-interface thread, `open_on_worker` on
// the HTTP worker (request 1001), `read` and `stat` on the reader's thread, and the
// libcurl transfer on a transfer thread of its own. The transfer thread fills a small
// bounded buffer (c_stream_buffer, guarded on its own) and the reader drains it; the
// state, the url and whether the reply has begun are guarded by one mutex, with a
// condition variable the worker waits on for the reply. `close` closes the buffer, which
// wakes any blocked read or write, wakes the transfer (curl_multi_wakeup), then joins
// the transfer thread, so a blocked read returns at once. `size` and `ref_count` are
// atomics.
//
// A connection that delivers nothing for stall_limit is given up and reopened by the
// transfer thread itself, asking for the rest of the track from the byte it stopped at
// (a Range request; a service that answers with the whole track instead has the bytes
// already delivered read and dropped). The transfer thread waits in curl_multi_poll
// until the stall deadline, so the wait costs nothing and close still wakes it at once.
// After reopen_limit reopens of one track the transfer ends, which the reader takes as
// the end of the track.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "playback/c_stream_buffer.h"
#include "playback/i_byte_source.h"
#include "service/i_web_file_stream_opener.h"

// Results of the stream operations, in the sense of the COM results they stand for.
enum class stream_result { ok, not_implemented, invalid_argument };

// What `stat` fills in: the stream kind (2, a stream) and its size.
struct stream_statistics {
  int type = 0;
  std::uint64_t size = 0;
};

// The forward-only stream through which the reader takes a track straight from its
// HTTP connection. One object per engine, reused for every track; memory use does
// not depend on the track's length.
class c_web_file_stream : public i_web_file_stream_opener, public i_byte_source {
 public:
  static constexpr std::size_t buffer_capacity = 64 * 1024;
  static constexpr std::int32_t minimum_size = 1024;
  static constexpr int stat_no_name = 1;
  static constexpr int stream_type = 2;
  // How long a track's connection may deliver nothing before it is reopened.
  static constexpr std::chrono::seconds stall_limit{15};
  // How often one track's connection is reopened before the track is given up.
  static constexpr int reopen_limit = 3;

  // limit: stall_limit, shortened only by tests.
  explicit c_web_file_stream(std::chrono::milliseconds limit = stall_limit);
  ~c_web_file_stream() override;
  c_web_file_stream(const c_web_file_stream&) = delete;
  c_web_file_stream& operator=(const c_web_file_stream&) = delete;

  // User-interface thread: a new track's address; the caller then queues worker
  // request 1001, which calls open_on_worker.
  void open(const std::string& url);
  // HTTP worker: start the transfer and wait until the service has answered the
  // request (its reply has begun), the transfer has failed or the stream is closed,
  // for at most reply_limit. Does nothing when the stream was closed since `open` (the
  // track was stopped before the worker got here) or when stream_url is not the
  // address `open` was given.
  void open_on_worker(const std::string& stream_url) override;
  // HTTP worker, after open_on_worker: the size the service announced.
  void announce_size(std::int32_t size, bool from_reply) override;
  // User-interface thread: abort the transfer and any blocked read, release the
  // connection. A second close without an open in between does nothing (false).
  bool close();
  // True from the worker's open_on_worker until close.
  bool is_open() const;

  // Blocks until some bytes have arrived or the transfer has ended (completed, failed
  // or closed); returns the number of bytes copied, up to count: whatever has arrived,
  // so a decoder can start on a slow link; 0 at the end.
  std::size_t read(void* buffer, std::size_t count) override;
  stream_result write(const void* buffer, std::size_t count);
  // Forward-only: origins 0, 1 and 2 are accepted without moving, others refused.
  stream_result seek(std::int64_t move, int origin);
  stream_result stat(stream_statistics* statistics, int flag) const;
  std::int32_t add_ref();
  // Never frees the stream: its lifetime is the engine's.
  std::int32_t release();

  std::int32_t size() const override { return size_; }
  // Whether the size came from the service rather than from the 1024 fallback.
  bool size_announced() const override { return size_announced_; }
  // How often the current track's connection has been reopened after a stall.
  int reopens() const;

  static constexpr std::chrono::seconds reply_limit{5};

 private:
  struct transfer;
  enum class state { closed, opening, open };
  enum class outcome { finished, stalled, closed };
  using clock = std::chrono::steady_clock;

  void start_transfer();
  std::unique_ptr<transfer> make_transfer(std::int64_t from);
  void run_transfer();
  outcome drive(transfer* job);
  bool reopen();
  static void log_transfer_result(const transfer& job);
  static std::size_t on_data(char* data, std::size_t one, std::size_t count, void* self);
  static std::size_t on_header(char* data, std::size_t one, std::size_t count, void* self);
  void take_header(std::string_view line);
  void judge_resumed_reply();
  std::size_t take_data(const char* data, std::size_t count);

  c_stream_buffer buffer_{buffer_capacity};
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  state state_ = state::closed;
  std::string url_;
  bool transfer_ended_ = true;
  bool closing_ = false;
  bool reply_begun_ = false;
  std::int64_t delivered_ = 0;  // bytes of the track put into the buffer
  int reopens_ = 0;
  clock::time_point last_arrival_;
  std::unique_ptr<transfer> transfer_;
  // The transfer thread's own (set before it starts, or by it while reopening).
  int reply_status_ = 0;
  std::int64_t reply_range_start_ = -1;  // of the reply's Content-Range, -1 for none
  std::int64_t resume_from_ = 0;         // where the current connection was asked to start
  std::int64_t skip_ = 0;                // bytes of the reply already delivered before
  bool reply_usable_ = true;
  const std::chrono::milliseconds stall_limit_;
  std::thread transfer_thread_;

  std::atomic<std::int32_t> size_{minimum_size};
  std::atomic<bool> size_announced_{false};
  std::atomic<std::int32_t> ref_count_{1};
};
