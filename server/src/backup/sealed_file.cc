/*
 * Writes and reads the sealed line format of a backup: a magic line, a JSON header line with the
 * Argon2id settings, the salt and the secretstream header, then one base64 line per sealed chunk.
 * SealedWriter gathers content lines in pending_ and, each time the buffer reaches kChunkText,
 * deflates it, seals it and emits it as a chunk; close seals the rest with the final tag.
 * SealedReader checks both header lines and derives the key in its constructor; next_chunk then
 * opens one line at a time, in order, through a single pull state. On both sides the first chunk
 * authenticates the header line as additional data, so a changed header makes that chunk fail.
 */
#include "backup/sealed_file.h"

#include <zlib.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "backup/messages.h"

namespace rezevo::backup {
namespace {

using nlohmann::json;

// The reader refuses a file whose first line differs with kNotBackup, not with a damage sentence.
constexpr std::string_view kMagic = "ORVELLA-REZEVO-BACKUP";
// A file with a larger format number is refused as newer; any other mismatch is refused as
// damaged.
constexpr int kFormat = 1;
constexpr const char* kKdf = "argon2id13";
// The limits a new file is made with, and the range a file may ask for: one whose limits are
// outside it could make the server spend minutes or gigabytes before anything is checked.
constexpr unsigned long long kOpsLimit = 3;
// New files use 64 MiB of Argon2id memory, inside the 8 to 256 MiB range the reader accepts.
constexpr std::size_t kMemLimit = 64u << 20;
// A file may ask for 1 to 10 passes. Together with the memory range this bounds the cost of a
// derivation that runs before the passphrase can be tested.
constexpr unsigned long long kMaxOpsLimit = 10;
constexpr std::size_t kMinMemLimit = 8u << 20;
constexpr std::size_t kMaxMemLimit = 256u << 20;
// Content is sealed in chunks of about this much; a chunk opens to at most kMaxChunkText.
constexpr std::size_t kChunkText = 256u << 10;
// A chunk must decompress to at most 16 MiB. inflated refuses anything larger, so a small chunk
// cannot grow without limit.
constexpr std::size_t kMaxChunkText = 16u << 20;
constexpr int kCompressionLevel = 3;

constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;
using Bytes = std::vector<unsigned char>;

// sodium_base64_encoded_len counts the terminating NUL, which is trimmed after encoding. For
// example, 16 bytes give a length of 25 and a 24-character result.
std::string to_base64(const unsigned char* data, std::size_t size) {
  std::string out(sodium_base64_encoded_len(size, kBase64), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, kBase64);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// The buffer allows 3 bytes per 4 characters plus 3 spare; 24 characters, for example, give a
// 21-byte buffer, later shrunk to the 16 decoded bytes. With no characters to ignore, parsing
// stops at the first invalid character, and because end must reach the end of the text, that makes
// the whole decode fail.
std::optional<Bytes> from_base64(std::string_view text) {
  Bytes out(text.size() / 4 * 3 + 3);
  std::size_t size = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &size, &end,
                        kBase64) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(size);
  return out;
}

// crypto_pwhash fills the whole key from the passphrase and salt with the given passes and memory.
// A failure is thrown as a plain runtime_error, not a BackupError, so it is not reported as a
// refusal of the file.
void derive_key(StreamKey& key, const std::string& passphrase, const Bytes& salt,
                unsigned long long ops, std::size_t mem) {
  if (crypto_pwhash(key.bytes.data(), key.bytes.size(), passphrase.data(), passphrase.size(),
                    salt.data(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("not enough memory to derive a backup key");
}

// compressBound gives the largest possible output for this input. compress2 writes one zlib stream
// and sets size to the real length, to which the string is then shrunk.
std::string deflated(std::string_view text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(text.data()), text.size(),
                kCompressionLevel) != Z_OK)
    throw std::runtime_error("compression failed");
  out.resize(size);
  return out;
}

// The chunk's text, at most kMaxChunkText of it.
std::optional<std::string> inflated(const unsigned char* data, std::size_t size) {
  // The stream struct is zeroed so zlib uses its default allocators. The loop inflates into a 64
  // KiB buffer at a time and appends each piece; it ends on stream end, on an error, on output
  // past kMaxChunkText, or on Z_BUF_ERROR with no input left, which means a truncated stream.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("decompression failed to start");
  std::string out;
  std::array<char, 64 << 10> buffer{};
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer.data(), buffer.size() - z.avail_out);
    if (out.size() > kMaxChunkText || (status == Z_BUF_ERROR && z.avail_in == 0)) break;
  }
  inflateEnd(&z);
  // The text is accepted only when the stream ended, all input was used (no bytes trail the
  // stream) and the size is within the limit.
  if (status != Z_STREAM_END || z.avail_in != 0 || out.size() > kMaxChunkText) return std::nullopt;
  return out;
}

}  // namespace

// A fresh random salt is drawn for each file, so the same passphrase gives a different key every
// time. The secretstream header from init_push goes into the header line in base64, and both
// header lines reach the sink in one call.
SealedWriter::SealedWriter(const std::string& passphrase, Sink sink) : sink_(std::move(sink)) {
  Bytes salt(crypto_pwhash_SALTBYTES);
  randombytes_buf(salt.data(), salt.size());
  derive_key(key_, passphrase, salt, kOpsLimit, kMemLimit);
  std::array<unsigned char, crypto_secretstream_xchacha20poly1305_HEADERBYTES> stream{};
  crypto_secretstream_xchacha20poly1305_init_push(&state_, stream.data(), key_.bytes.data());
  header_line_ = json{{"format", kFormat},
                      {"kdf", kKdf},
                      {"opslimit", kOpsLimit},
                      {"memlimit", kMemLimit},
                      {"salt", to_base64(salt.data(), salt.size())},
                      {"stream", to_base64(stream.data(), stream.size())}}
                     .dump();
  sink_(std::string(kMagic) + "\n" + header_line_ + "\n");
}

// Lines gather in pending_, each with its '\n'. Once the buffer holds at least 256 KiB it is
// sealed whole, so a chunk always holds whole lines and can exceed kChunkText by its last line.
// With 100 KiB lines, for example, the third line brings the buffer past 300 KiB and triggers a
// seal.
void SealedWriter::add_line(std::string_view line) {
  pending_.append(line);
  pending_ += '\n';
  if (pending_.size() >= kChunkText) seal(0);
}

// close must follow the last add_line. Without it the file has no final chunk, and the reader
// reports it as cut short. The final chunk may hold no lines at all.
void SealedWriter::close() {
  seal(crypto_secretstream_xchacha20poly1305_TAG_FINAL);
}

// The buffer is deflated and cleared, then sealed with the tag into space ABYTES longer than the
// compressed text, and written as one base64 line. Only the first chunk carries the header line as
// additional data, as SealedReader::next_chunk expects.
void SealedWriter::seal(unsigned char tag) {
  const auto packed = deflated(pending_);
  pending_.clear();
  Bytes sealed(packed.size() + crypto_secretstream_xchacha20poly1305_ABYTES);
  const auto* ad = first_ ? reinterpret_cast<const unsigned char*>(header_line_.data()) : nullptr;
  crypto_secretstream_xchacha20poly1305_push(
      &state_, sealed.data(), nullptr, reinterpret_cast<const unsigned char*>(packed.data()),
      packed.size(), ad, first_ ? header_line_.size() : 0, tag);
  first_ = false;
  sink_(to_base64(sealed.data(), sealed.size()) + "\n");
}

// header_line_ keeps the header's exact bytes, because the first chunk authenticates them. Parsing
// with exceptions off yields a discarded value on bad JSON, and that value fails the is_object
// check.
SealedReader::SealedReader(std::string_view text, const std::string& passphrase) : text_(text) {
  const auto magic = next_line();
  if (!magic || *magic != kMagic) throw BackupError(msg::kNotBackup);
  const auto header_text = next_line();
  if (!header_text) throw BackupError(msg::kNotBackupOrDamaged);
  header_line_ = std::string(*header_text);
  const json header = json::parse(header_line_, nullptr, false);
  if (!header.is_object() || !header.contains("format") || !header["format"].is_number_integer())
    throw BackupError(msg::kNotBackupOrDamaged);
  if (header["format"].get<std::int64_t>() > kFormat) throw BackupError(msg::kNewerVersion);
  if (header["format"].get<std::int64_t>() != kFormat) throw BackupError(msg::kNotBackupOrDamaged);
  // value() gives a null json for a missing key, which then fails the type checks below.
  const auto& ops = header.value("opslimit", json());
  const auto& mem = header.value("memlimit", json());
  // The KDF limits are checked before derive_key runs, so a file asking for costs outside the
  // range is refused with kBadSettings before any derivation.
  if (header.value("kdf", json()) != kKdf || !ops.is_number_unsigned() ||
      !mem.is_number_unsigned() || ops.get<std::uint64_t>() < 1 ||
      ops.get<std::uint64_t>() > kMaxOpsLimit || mem.get<std::uint64_t>() < kMinMemLimit ||
      mem.get<std::uint64_t>() > kMaxMemLimit)
    throw BackupError(msg::kBadSettings);
  const auto& salt_text = header.value("salt", json());
  const auto& stream_text = header.value("stream", json());
  const auto salt =
      salt_text.is_string() ? from_base64(salt_text.get<std::string>()) : std::nullopt;
  const auto stream =
      stream_text.is_string() ? from_base64(stream_text.get<std::string>()) : std::nullopt;
  if (!salt || salt->size() != crypto_pwhash_SALTBYTES || !stream ||
      stream->size() != crypto_secretstream_xchacha20poly1305_HEADERBYTES)
    throw BackupError(msg::kNotBackupOrDamaged);
  // A wrong passphrase is not detected here: the key is derived regardless, and only the first
  // chunk's pull fails.
  derive_key(key_, passphrase, *salt, ops.get<std::uint64_t>(), mem.get<std::size_t>());
  if (crypto_secretstream_xchacha20poly1305_init_pull(&state_, stream->data(), key_.bytes.data()) !=
      0)
    throw BackupError(msg::kNotBackupOrDamaged);
}

// Returns the text up to the next '\n', or up to the end, with one trailing '\r' removed, and
// moves at_ one past the line end. When the last line has no line end, at_ lands one past
// text_.size(); for the text "ab", for example, at_ becomes 3.
std::optional<std::string_view> SealedReader::next_line() {
  if (at_ >= text_.size()) return std::nullopt;
  auto end = text_.find('\n', at_);
  if (end == std::string_view::npos) end = text_.size();
  auto line = text_.substr(at_, end - at_);
  at_ = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::optional<std::string> SealedReader::next_chunk() {
  if (ended_) {
    // Nothing may follow the final chunk but blank lines.
    while (const auto line = next_line())
      if (!line->empty()) throw BackupError(msg::kDamaged);
    return std::nullopt;
  }
  const auto line = next_line();
  // On the first chunk a failed pull may mean a wrong passphrase as well as damage, hence the
  // broader sentence. Later chunks share the key that already opened the first, so a failure there
  // is damage.
  const char* broken = first_ ? msg::kNotBackupOrDamaged : msg::kDamaged;
  // A missing or blank line before the final chunk means the file ended early.
  if (!line || line->empty()) throw BackupError(msg::kCutShort);
  // The file's last line has no line end when the file was cut inside it.
  const bool cut_here = at_ > text_.size() && text_.back() != '\n';
  const auto sealed = from_base64(*line);
  if (!sealed || sealed->size() < crypto_secretstream_xchacha20poly1305_ABYTES)
    throw BackupError(cut_here ? msg::kCutShort : broken);
  Bytes packed(sealed->size() - crypto_secretstream_xchacha20poly1305_ABYTES);
  unsigned char tag = 0;
  const auto* ad = first_ ? reinterpret_cast<const unsigned char*>(header_line_.data()) : nullptr;
  // The pull checks this chunk's authenticity and its place in the stream, so an altered,
  // reordered or dropped chunk fails here.
  if (crypto_secretstream_xchacha20poly1305_pull(&state_, packed.data(), nullptr, &tag,
                                                 sealed->data(), sealed->size(), ad,
                                                 first_ ? header_line_.size() : 0) != 0)
    throw BackupError(cut_here ? msg::kCutShort : broken);
  first_ = false;
  // Only the final tag ends the stream. A chunk with any other tag lets reading go on.
  ended_ = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
  auto content = inflated(packed.data(), packed.size());
  // A decompression failure counts as damage even on the first chunk, since the chunk has already
  // authenticated.
  if (!content) throw BackupError(msg::kDamaged);
  return content;
}

}  // namespace rezevo::backup
