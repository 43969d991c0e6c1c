/*
 * Tests the PDF print job helpers. check_pdf_payload must accept only raw bytes beginning with the
 * PDF signature. write_pdf_job must write the bytes to an owner-only file whose name, window label
 * and file URL share one stamp that differs per call, and report the system's error when the
 * folder is missing. file_url must percent-encode what a URL cannot carry.
 */
#include "print/pdf_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>

namespace rezevo::print {
namespace {

bridge::Bytes bytes(std::string_view text) {
  return bridge::Bytes(text.begin(), text.end());
}

TEST(PdfPayload, OnlyRawBytesStartingWithThePdfSignatureAreAccepted) {
  using V = bridge::Value;
  // The signature check is case-sensitive and needs all five characters. Text, arrays of numbers,
  // objects and the empty value are refused as not raw bytes, while short or different bytes are
  // "not a PDF".
  const struct {
    V payload;
    std::optional<std::string> refusal;
  } cases[] = {
      {V{bytes("%PDF-")}, std::nullopt},
      {V{bytes("%PDF-1.7\n...")}, std::nullopt},
      {V{bytes("%PDF")}, "That is not a PDF."},
      {V{bytes("")}, "That is not a PDF."},
      {V{bytes("%pdf-1.7")}, "That is not a PDF."},
      {V{bytes("<html>")}, "That is not a PDF."},
      {V{std::string("%PDF-1.7")}, "The PDF was not sent as raw bytes."},
      {V{V::Array{V{37.0}, V{80.0}}}, "The PDF was not sent as raw bytes."},
      {V{V::Object{}}, "The PDF was not sent as raw bytes."},
      {V{}, "The PDF was not sent as raw bytes."},
  };
  for (const auto& c : cases) EXPECT_EQ(check_pdf_payload(c.payload), c.refusal);
}

TEST(PdfJob, WritesAPrivateFileWithItsOwnNameForEveryCall) {
  const auto dir = std::filesystem::temp_directory_path() / "rezevo-pdfjob-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::set<std::string> labels;
  // All three labels must differ, so the stamp differs even between calls made this close
  // together.
  for (int i = 0; i < 3; ++i) {  // well within one millisecond
    auto result = write_pdf_job(bytes("%PDF-1.4 body"), dir);
    ASSERT_TRUE(std::holds_alternative<PdfJob>(result));
    const auto& job = std::get<PdfJob>(result);
    const std::string stamp = std::to_string(job.stamp);
    EXPECT_EQ(job.file, dir / ("orvella-worksheet-" + stamp + ".pdf"));
    EXPECT_EQ(job.window_label, "pdfprint-" + stamp);
    EXPECT_EQ(job.file_url, "file://" + job.file.string());
    std::ifstream in(job.file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF-1.4 body");
    struct stat info {};
    ASSERT_EQ(::stat(job.file.c_str(), &info), 0);
    // Only the owner may read and write the job file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    labels.insert(job.window_label);
  }
  EXPECT_EQ(labels.size(), 3u);

  auto failed = write_pdf_job(bytes("%PDF-"), dir / "missing-folder");
  ASSERT_TRUE(std::holds_alternative<std::string>(failed));
  // The failure is the system's message alone, without the path.
  EXPECT_EQ(std::get<std::string>(failed), "No such file or directory");
  std::filesystem::remove_all(dir);
}

TEST(PdfJob, FileUrlsEscapeWhatUrlsCannotCarry) {
  // Space, the two UTF-8 bytes of the non-ASCII letter, and '#' are percent-encoded while slashes
  // stay. A relative path has no file URL.
  EXPECT_EQ(file_url("/tmp/a b/ü#1.pdf"), "file:///tmp/a%20b/%C3%BC%231.pdf");
  EXPECT_EQ(file_url("relative.pdf"), std::nullopt);
}

}  // namespace
}  // namespace rezevo::print
