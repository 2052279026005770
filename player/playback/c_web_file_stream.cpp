// Threads: see the header. The transfer thread is the only caller of libcurl for the
// track; the other threads meet it only under mutex_ or through curl_multi_wakeup,
// which libcurl allows from any thread.
#include "playback/c_web_file_stream.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>

#include "common/debug_log.h"
#include "service/c_curl_handle.h"

// One track's transfer: the player's usual request handle (cookies, redirects,
// protocols) driven through a multi handle so that closing can wake it at once.
struct c_web_file_stream::transfer {
  explicit transfer(const std::string& url) : easy(url, c_curl_handle::purpose::stream) {}
  ~transfer() {
    if (multi) {
      curl_multi_remove_handle(multi, easy.get());
      curl_multi_cleanup(multi);
    }
  }
  c_curl_handle easy;
  CURLM* multi = curl_multi_init();
};

c_web_file_stream::c_web_file_stream(std::chrono::milliseconds limit) : stall_limit_(limit) {}

c_web_file_stream::~c_web_file_stream() {
  close();
}

void c_web_file_stream::open(const std::string& url) {
  close();  // the engine stops a track before the next; this keeps one transfer at most
  std::lock_guard lock(mutex_);
  url_ = url;
  state_ = state::opening;
}

void c_web_file_stream::open_on_worker(const std::string& stream_url) {
  std::unique_lock lock(mutex_);
  if (state_ != state::opening || stream_url != url_) return;
  size_ = minimum_size;
  size_announced_ = false;
  closing_ = false;
  reply_begun_ = false;
  delivered_ = 0;
  reopens_ = 0;
  transfer_ended_ = true;
  state_ = state::open;
  buffer_.reset();
  start_transfer();
  // Without a transfer, reads find no data.
  if (transfer_ended_) buffer_.end();
  answered_.wait_for(lock, reply_limit,
                     [this] { return reply_begun_ || transfer_ended_ || closing_; });
}

void c_web_file_stream::announce_size(std::int32_t size, bool from_reply) {
  size_ = std::max(size, minimum_size);
  size_announced_ = from_reply;
}

// Under mutex_. A connection that cannot be set up (logged) leaves the stream open
// without data, which the reader takes as an empty track.
void c_web_file_stream::start_transfer() {
  auto job = make_transfer(0);
  if (!job) return;
  transfer_ended_ = false;
  transfer_ = std::move(job);
  transfer_thread_ = std::thread(&c_web_file_stream::run_transfer, this);
}

// Under mutex_, before the transfer thread runs or on it: a connection for the track
// from byte `from` on.
std::unique_ptr<c_web_file_stream::transfer> c_web_file_stream::make_transfer(std::int64_t from) {
  auto job = std::make_unique<transfer>(url_);
  if (!job->easy.ok()) return nullptr;
  if (!job->multi) {
    debug_log("libcurl: cannot create a transfer for " + url_);
    return nullptr;
  }
  CURL* easy = job->easy.get();
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &c_web_file_stream::on_data);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &c_web_file_stream::on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  // A plain range rather than libcurl's resume, which fails a service that answers
  // with the whole track: that answer is usable, by dropping what came before.
  const auto range = std::to_string(from) + "-";
  if (from > 0) curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
  reply_status_ = 0;
  reply_range_start_ = -1;
  resume_from_ = from;
  skip_ = 0;
  reply_usable_ = true;
  last_arrival_ = clock::now();
  curl_multi_add_handle(job->multi, easy);
  return job;
}

bool c_web_file_stream::close() {
  std::thread ending;
  {
    std::lock_guard lock(mutex_);
    if (state_ == state::closed) return false;
    state_ = state::closed;
    closing_ = true;
    buffer_.close();
    if (transfer_) curl_multi_wakeup(transfer_->multi);
    ending = std::move(transfer_thread_);
  }
  answered_.notify_all();
  if (ending.joinable()) ending.join();
  std::lock_guard lock(mutex_);
  transfer_.reset();
  transfer_ended_ = true;
  return true;
}

bool c_web_file_stream::is_open() const {
  std::lock_guard lock(mutex_);
  return state_ == state::open;
}

int c_web_file_stream::reopens() const {
  std::lock_guard lock(mutex_);
  return reopens_;
}

void c_web_file_stream::run_transfer() {
  transfer* job = nullptr;
  do {
    std::lock_guard lock(mutex_);
    job = transfer_.get();
  } while (drive(job) == outcome::stalled && reopen());
  log_transfer_result(*job);
  {
    std::lock_guard lock(mutex_);
    transfer_ended_ = true;
  }
  buffer_.end();
  answered_.notify_all();
}

// Runs one connection until it finishes, the stream is closed, or nothing has arrived
// for stall_limit. Between calls into libcurl it sleeps in curl_multi_poll until data
// comes, the stall deadline passes or close wakes it.
c_web_file_stream::outcome c_web_file_stream::drive(transfer* job) {
  int running = 1;
  while (running) {
    std::chrono::milliseconds left{};
    {
      std::lock_guard lock(mutex_);
      if (closing_) return outcome::closed;
      const auto idle = clock::now() - last_arrival_;
      if (idle >= stall_limit_) return outcome::stalled;
      left = std::chrono::ceil<std::chrono::milliseconds>(stall_limit_ - idle);
    }
    if (curl_multi_perform(job->multi, &running) != CURLM_OK) break;
    if (running) curl_multi_poll(job->multi, nullptr, 0, static_cast<int>(left.count()), nullptr);
  }
  return outcome::finished;
}

// Transfer thread, after a stall: replaces the connection with one that asks for the
// rest of the track, unless the track has had its reopens or is being closed.
bool c_web_file_stream::reopen() {
  std::lock_guard lock(mutex_);
  if (closing_) return false;
  if (reopens_ >= reopen_limit) {
    debug_log("stream: nothing arrived after " + std::to_string(reopen_limit) +
              " reopens, the track ends: " + url_);
    return false;
  }
  auto job = make_transfer(delivered_);
  if (!job) return false;
  ++reopens_;
  debug_log("stream: nothing arrived for " + std::to_string(stall_limit_.count()) +
            " ms, reopening from byte " + std::to_string(delivered_));
  transfer_ = std::move(job);
  return true;
}

// The transfer's own result, when it finished: a refused connection or a cut reply
// is logged with libcurl's reason.
void c_web_file_stream::log_transfer_result(const transfer& job) {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(job.multi, &left)) {
    if (message->msg == CURLMSG_DONE) job.easy.log_result(message->data.result);
  }
}

std::size_t c_web_file_stream::on_data(char* data, std::size_t one, std::size_t count, void* self) {
  return static_cast<c_web_file_stream*>(self)->take_data(data, one * count);
}

std::size_t c_web_file_stream::on_header(char* data, std::size_t one, std::size_t count,
                                         void* self) {
  static_cast<c_web_file_stream*>(self)->take_header(std::string_view(data, one * count));
  return one * count;
}

// The blank line after the final reply's headers (not a redirect, which libcurl
// follows) is where the service has taken the request.
void c_web_file_stream::take_header(std::string_view line) {
  if (line.starts_with("HTTP/")) {
    const auto blank = line.find(' ');
    reply_status_ = blank == std::string_view::npos ? 0 : std::atoi(line.data() + blank + 1);
    reply_range_start_ = -1;
    return;
  }
  constexpr std::string_view range_field = "content-range: bytes ";
  if (line.size() > range_field.size() &&
      std::equal(range_field.begin(), range_field.end(), line.begin(),
                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
    reply_range_start_ = std::atoll(line.data() + range_field.size());
    return;
  }
  if (line != "\r\n" && line != "\n") return;
  if (reply_status_ >= 300 && reply_status_ < 400) return;
  if (resume_from_ > 0) judge_resumed_reply();
  {
    std::lock_guard lock(mutex_);
    reply_begun_ = true;
  }
  answered_.notify_all();
}

// A reopened connection goes on where the last one stopped: the rest of the track
// (206 from that byte), or the whole track again with what came before dropped; any
// other answer would put foreign bytes into the track, so it ends the transfer.
void c_web_file_stream::judge_resumed_reply() {
  if (reply_status_ == 206 && reply_range_start_ == resume_from_) return;
  if (reply_status_ == 200) {
    skip_ = resume_from_;
    return;
  }
  debug_log("stream: a reopened connection was answered " + std::to_string(reply_status_) +
            ", the track ends");
  reply_usable_ = false;
}

// Drops what a reopened connection repeats, then puts the rest into the buffer, waiting
// for room; a short count (the stream is being closed) tells libcurl to abort.
std::size_t c_web_file_stream::take_data(const char* data, std::size_t count) {
  if (!reply_usable_) return 0;
  const auto skipped =
      static_cast<std::size_t>(std::min<std::int64_t>(skip_, static_cast<std::int64_t>(count)));
  skip_ -= static_cast<std::int64_t>(skipped);
  const std::size_t put = buffer_.put(data + skipped, count - skipped);
  std::lock_guard lock(mutex_);
  delivered_ += static_cast<std::int64_t>(put);
  last_arrival_ = clock::now();
  return skipped + put;
}

std::size_t c_web_file_stream::read(void* buffer, std::size_t count) {
  return buffer_.take(buffer, count);
}

stream_result c_web_file_stream::write(const void*, std::size_t) {
  return stream_result::not_implemented;
}

stream_result c_web_file_stream::seek(std::int64_t, int origin) {
  return origin >= 0 && origin <= 2 ? stream_result::ok : stream_result::invalid_argument;
}

stream_result c_web_file_stream::stat(stream_statistics* statistics, int flag) const {
  if (!statistics || flag != stat_no_name) return stream_result::invalid_argument;
  *statistics = {};
  statistics->type = stream_type;
  statistics->size = static_cast<std::uint64_t>(size_.load());
  return stream_result::ok;
}

std::int32_t c_web_file_stream::add_ref() {
  return ++ref_count_;
}

std::int32_t c_web_file_stream::release() {
  return --ref_count_;
}
