// The file side of the "print_pdf" command: checking the payload, naming and writing the
// temporary PDF, and its file URL. The print window itself belongs to the platform layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "bridge/message.h"

namespace rezevo::print {

inline constexpr std::string_view kNotRawBytes = "The PDF was not sent as raw bytes.";
inline constexpr std::string_view kNotAPdf = "That is not a PDF.";
inline constexpr std::string_view kNoFileUrl = "Could not address the PDF file.";

// The refusal text for a "print_pdf" payload, or nothing when it may be printed.
std::optional<std::string> check_pdf_payload(const bridge::Value& payload);

// Milliseconds since 1970-01-01 UTC (0 before that).
std::uint64_t stamp_now();

struct PdfJob {
  std::uint64_t stamp;
  std::filesystem::path file;
  std::string file_url;
  std::string window_label;  // "pdfprint-" + stamp
};

// Writes the bytes to "orvella-worksheet-{stamp}.pdf" in `folder` (creating the file anew, only
// for this user) and names the job. Calls within one millisecond, or a name already taken, get
// the next free stamp, so every call has its own file and window. Returns the failure text.
std::variant<PdfJob, std::string> write_pdf_job(const bridge::Bytes& pdf,
                                                const std::filesystem::path& folder);

// "file://" URL of an absolute path, or nothing when the path cannot be addressed.
std::optional<std::string> file_url(const std::filesystem::path& path);

}  // namespace rezevo::print
