/*
 * Handles the file side of printing a PDF. The payload is checked for the PDF signature and
 * written to a freshly created, user-only file named by a unique millisecond stamp. The path is
 * then turned into a file URL and a window label that carries the same stamp. next_stamp keeps
 * stamps strictly increasing across threads, and write_pdf_job also skips any name already present
 * in the folder.
 */
#include "print/pdf_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace rezevo::print {
namespace {

std::atomic<std::uint64_t> last_stamp{0};

// A stamp not handed out before in this process.
std::uint64_t next_stamp() {
  // Starts from the clock and moves past the last stamp handed out: two calls in millisecond 1000
  // get 1000 and 1001. A failed compare_exchange reloads last with the winning stamp, and the loop
  // retries against it.
  std::uint64_t stamp = stamp_now();
  std::uint64_t last = last_stamp.load(std::memory_order_acquire);
  do {
    if (stamp <= last) stamp = last + 1;
  } while (!last_stamp.compare_exchange_weak(last, stamp, std::memory_order_acq_rel));
  return stamp;
}

std::string system_error_text(int error) {
  return std::strerror(error);
}

bool write_all(int fd, const bridge::Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the buffer, so the loop continues from where it stopped. EINTR
    // retries the same chunk.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> check_pdf_payload(const bridge::Value& payload) {
  const auto* bytes = std::get_if<bridge::Bytes>(&payload.data);
  // Only a byte payload is accepted; a string or any other value is refused with kNotRawBytes.
  if (bytes == nullptr) return std::string(kNotRawBytes);
  static constexpr char kSignature[] = "%PDF-";
  // Only the five-byte "%PDF-" signature is checked, so any payload shorter than five bytes is
  // refused.
  if (bytes->size() < 5 || std::memcmp(bytes->data(), kSignature, 5) != 0) {
    return std::string(kNotAPdf);
  }
  return std::nullopt;
}

std::uint64_t stamp_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // A clock set before 1970 gives a negative count, which is clamped to 0.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::variant<PdfJob, std::string> write_pdf_job(const bridge::Bytes& pdf,
                                                const std::filesystem::path& folder) {
  for (;;) {
    const std::uint64_t stamp = next_stamp();
    auto file = folder / ("orvella-worksheet-" + std::to_string(stamp) + ".pdf");
    // O_EXCL: never write through a name someone else placed in the shared temporary folder.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // EEXIST means the name is taken, so the loop draws the next stamp and tries again. Any other
    // open failure ends the job with the system's error text.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return system_error_text(errno);
    const bool written = write_all(fd, pdf);
    // errno is saved at once because close may overwrite it. The reported error is the write's
    // when writing failed, and the close's otherwise.
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      const int error = written ? errno : write_error;
      std::error_code ignored;
      // A partly written file is removed so no broken PDF is left behind; a failed removal is
      // ignored.
      std::filesystem::remove(file, ignored);
      return system_error_text(error);
    }
    auto url = file_url(file);
    if (!url) return std::string(kNoFileUrl);
    return PdfJob{stamp, std::move(file), std::move(*url), "pdfprint-" + std::to_string(stamp)};
  }
}

std::optional<std::string> file_url(const std::filesystem::path& path) {
  // A relative path has no file URL.
  if (!path.is_absolute()) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path.string()) {
    const auto byte = static_cast<unsigned char>(c);
    // An embedded NUL byte cannot be put into the URL.
    if (byte == 0) return std::nullopt;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::strchr("/-._~", c) != nullptr;
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 15];
    }
  }
  return url;
}

}  // namespace rezevo::print
