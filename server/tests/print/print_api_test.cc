// POST /print/pdf against the real server, its PDFs read back with poppler: pages, "Page n of m"
// footers, no row split across pages, letters of many languages, and the refusals.
#include <cairo.h>
#include <gtest/gtest.h>
#include <poppler.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "support/accounts.h"
#include "support/print_sample.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Deleter that lets unique_ptr release GObject-based poppler objects through g_object_unref.
struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// A poppler document parsed from PDF bytes. If parsing fails, a test failure is recorded and doc
// stays null, so pages() gives 0 and the loops below run over no pages.
struct Pdf {
  GPtr<PopplerDocument> doc;

  explicit Pdf(const std::string& bytes) {
    // g_bytes_new copies the string's bytes; this holder releases its reference when the
    // constructor ends.
    std::unique_ptr<GBytes, decltype(&g_bytes_unref)> data(g_bytes_new(bytes.data(), bytes.size()),
                                                           g_bytes_unref);
    GError* error = nullptr;
    doc.reset(poppler_document_new_from_bytes(data.get(), nullptr, &error));
    // The error message goes into the test output, and the GError is freed here.
    if (error) {
      ADD_FAILURE() << "not a readable PDF: " << error->message;
      g_error_free(error);
    }
  }

  int pages() const { return doc ? poppler_document_get_n_pages(doc.get()) : 0; }

  // Returns one string per page, in page order; a page poppler gives no text for becomes an empty
  // string.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (int i = 0; i < pages(); ++i) {
      GPtr<PopplerPage> page(poppler_document_get_page(doc.get(), i));
      std::unique_ptr<char, decltype(&g_free)> text(poppler_page_get_text(page.get()), g_free);
      out.emplace_back(text ? text.get() : "");
    }
    return out;
  }

  // Each page as "<name>-<n>.png" at 110 dpi, for people to look at.
  void save_pictures(const std::string& name) const {
    const std::filesystem::path dir = REZEVO_TEST_OUT;
    std::filesystem::create_directories(dir);
    for (int i = 0; i < pages(); ++i) {
      GPtr<PopplerPage> page(poppler_document_get_page(doc.get(), i));
      double w = 0, h = 0;
      poppler_page_get_size(page.get(), &w, &h);
      // Page sizes are in points, 72 to the inch, so this factor renders at 110 dpi; for example,
      // a 595-point width becomes 909 pixels.
      const double scale = 110.0 / 72;
      std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w * scale),
                                     static_cast<int>(h * scale)),
          cairo_surface_destroy);
      std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                            cairo_destroy);
      // RGB24 has no alpha channel, so the surface is painted white first to give the page its
      // paper. The scale is applied before poppler draws.
      cairo_set_source_rgb(cr.get(), 1, 1, 1);
      cairo_paint(cr.get());
      cairo_scale(cr.get(), scale, scale);
      poppler_page_render_for_printing(page.get(), cr.get());
      const auto file = dir / (name + "-" + std::to_string(i + 1) + ".png");
      cairo_surface_write_to_png(surface.get(), file.c_str());
    }
  }
};

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Each search restarts one character past the last hit, so overlapping matches count; for
  // example, "aa" occurs twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The pages (0-based) whose text holds `part`.
std::vector<int> pages_with(const std::vector<std::string>& texts, const std::string& part) {
  std::vector<int> out;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i].find(part) != std::string::npos) out.push_back(static_cast<int>(i));
  return out;
}

// One server and one company per file: an admin and a worker.
struct Company {
  // Members are built in declaration order: the folders, then a server without mail on them, then
  // a client on its port, then the admin's sign-up. The worker needs the admin, so it is added in
  // the body.
  TempDir dirs;
  ServerProcess server{dirs, {}, /*with_mail=*/false};
  Api api{server.port()};
  Session admin = sign_up(api, "Acme Windows", "ann@example.com");
  Session worker;
  Company() {
    add_person(api, admin, "Walt Worker", "walt@example.com", "worker");
    worker = sign_in(api, "walt@example.com");
  }
};

class PrintPdf : public ::testing::Test {
 protected:
  // One company is shared by every test in the suite, made before the first test and destroyed
  // after the last, so tests see each other's effects on the server.
  static void SetUpTestSuite() { company_ = std::make_unique<Company>(); }
  static void TearDownTestSuite() { company_.reset(); }

  // The default argument is evaluated at each call, after SetUpTestSuite has made the company.
  static Reply print(const json& model, const std::string& token = company_->admin.token) {
    return company_->api.post("/print/pdf", model, token);
  }

  // The model's PDF, which must come back whole.
  static Pdf pdf_of(const json& model) {
    // rfind from position 0 checks only that the body begins with the %PDF- signature. The status
    // and content type are checked too, but the Pdf is built either way.
    const Reply reply = print(model);
    EXPECT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    EXPECT_EQ(reply.header("Content-Type"), "application/pdf");
    EXPECT_EQ(reply.body.rfind("%PDF-", 0), 0u);
    return Pdf(reply.body);
  }

  static std::unique_ptr<Company> company_;
};

std::unique_ptr<Company> PrintPdf::company_;

TEST_F(PrintPdf, ThreeSectionsOf40RowsArePagedWithFootersAndNoRowSplit) {
  const json model = print_model(3, 40);
  const Pdf pdf = pdf_of(model);
  const auto texts = pdf.texts();
  const int pages = pdf.pages();
  ASSERT_GE(pages, 6) << "120 rows never fit on fewer than two pages per section";

  for (int i = 0; i < pages; ++i) {
    const std::string& page = texts[i];
    // The footer must carry the final page count; for example, "Page 2 of 6".
    const std::string footer = "Page " + std::to_string(i + 1) + " of " + std::to_string(pages);
    EXPECT_EQ(count(page, footer), 1u) << "page " << i + 1;
    // The foot text appears once on every page, and page 1 carries it a second time in its title.
    EXPECT_EQ(count(page, "Orvella! Rezevo"), i == 0 ? 2u : 1u)
        << "the foot (and title), page " << i + 1;
    EXPECT_EQ(count(page, "Worksheet: Round "), 1u) << "the section heading, page " << i + 1;
    EXPECT_EQ(count(page, "Job Details"), 1u) << "the column headings, page " << i + 1;
    EXPECT_EQ(count(page, "Work List"), i == 0 ? 1u : 0u) << "the head is on page 1 only";
  }
  EXPECT_NE(texts[0].find("Total Jobs: 120"), std::string::npos);
  EXPECT_NE(texts[0].find("Printed on: 15 Dec 2026"), std::string::npos);

  // Every row once, its first and last lines on the same page; sections in order, each from a
  // fresh page.
  int last_page = 0;
  // Row r is section r / 40, index r % 40; for example, row 85 is section 2, row 5. Its R tag must
  // be on exactly one page, and when it has notes, its N tag must be on that same page.
  for (int r = 0; r < 120; ++r) {
    const auto at = pages_with(texts, row_tag('R', r));
    ASSERT_EQ(at.size(), 1u) << row_tag('R', r);
    if (!model["sections"][r / 40]["rows"][r % 40]["notes"].get<std::string>().empty()) {
      EXPECT_EQ(pages_with(texts, row_tag('N', r)), at) << "row " << r << " split";
    }
    // Successive rows never go back a page. The first row of sections 1 and 2 must land on a later
    // page than the previous section's last row.
    EXPECT_GE(at[0], last_page);
    if (r % 40 == 0 && r > 0) {
      EXPECT_GT(at[0], last_page) << "section " << r / 40;
    }
    last_page = at[0];
  }
}

TEST_F(PrintPdf, LettersOfManyLanguagesComeOutAsTheSameLetters) {
  json model = print_model(1, 7);
  // Cyrillic and Vietnamese in a row name and Polish and Greek in the section name must come back
  // unchanged from the PDF's text layer.
  model["sections"][0]["rows"][6]["name"] = "Дмитрий Шостакович – Nguyễn Văn Trỗi";
  model["sections"][0]["name"] = "Łódź & Θεσσαλονίκη";
  const Pdf pdf = pdf_of(model);
  const std::string text = pdf.texts().at(0);
  for (const char* name :
       {"Zofia Łukasiewicz R0000", "Ελένη Παπαδοπούλου R0001", "Jürgen Weiß R0002",
        "Françoise Lefèvre R0003", "Agnieszka Żółtowska R0004", "Seán Ó Briain R0005",
        "Дмитрий Шостакович – Nguyễn Văn Trỗi", "ul. Świętokrzyska", "Οδός Ερμού",
        "rue de l'Église", "Worksheet: Łódź & Θεσσαλονίκη", "Orvella! Rezevo – Work List"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(PrintPdf, AThreePageWorksheetToLookAt) {
  const Pdf pdf = pdf_of(print_model(1, 32));
  // The test requires exactly three pages for 32 rows in one section; the saved pictures are not
  // checked.
  EXPECT_EQ(pdf.pages(), 3);
  pdf.save_pictures("print-worksheet");
}

// Large and negative amounts, and a name a little too long for its line: each stays whole on
// one line of the PDF's text.
TEST_F(PrintPdf, AmountsAndNamesAreNeverWrapped) {
  json model = print_model(1, 15);
  // Five sets of balance, price and due amount are reused in turn over the 15 rows; for example,
  // row 7 gets set 2. A row is owed when its balance has a minus sign, and credit otherwise.
  const std::string amounts[][3] = {{"£-123.00", "£100.00", "£223.00"},
                                    {"£-1,234.56", "£150.00", "£1,384.56"},
                                    {"£-12,345.67", "£100.00", "£12,445.67"},
                                    {"£250.00", "£100.00", "£0.00"},
                                    {"£-99,999.99", "£999.99", "£100,999.98"}};
  auto& rows = model["sections"][0]["rows"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& a = amounts[i % std::size(amounts)];
    rows[i]["balance"] = a[0];
    rows[i]["price"] = a[1];
    rows[i]["dueAmt"] = a[2];
    rows[i]["owed"] = a[0].find('-') != std::string::npos;
    rows[i]["credit"] = !rows[i]["owed"].get<bool>();
  }
  const std::string long_name = "Bartholomew Fotheringham-Montgomery";
  rows[1]["name"] = long_name;
  const Pdf pdf = pdf_of(model);
  pdf.save_pictures("print-large-amounts");
  const std::string text = pdf.texts().at(0);
  for (const auto& a : amounts)
    for (const std::string& amount : a) EXPECT_NE(text.find(amount), std::string::npos) << amount;
  EXPECT_NE(text.find(long_name), std::string::npos);
}

TEST_F(PrintPdf, EmptySectionsShowNoJobsAndLongNotesAreCutToFitAPage) {
  json model = print_model(2, 1);
  model["sections"][0]["rows"] = json::array();
  json& row = model["sections"][1]["rows"][0];
  std::string notes;
  while (notes.size() < 3990) notes += "word ";
  row["notes"] = notes;
  // The tab and newline in the name are expected back in the text as single spaces.
  row["name"] = "Tab\there\nand a line break";
  const Pdf pdf = pdf_of(model);
  pdf.save_pictures("print-long-notes");
  const auto texts = pdf.texts();
  // Notes taller than a page end in "…" (the text layer still holds them whole), so the row
  // stays on the one page after the empty section's.
  ASSERT_EQ(pdf.pages(), 2);
  EXPECT_NE(texts[0].find("No jobs."), std::string::npos);
  EXPECT_NE(texts[1].find("Tab here and a line break"), std::string::npos);
  EXPECT_NE(texts[1].find("Page 2 of 2"), std::string::npos);
}

TEST_F(PrintPdf, RefusalsSayWhy) {
  const json good = print_model(1, 2);
  // Returns a variant of the good model as a body: a null value erases the key at the pointer, and
  // any other value replaces it.
  auto with = [&](const json::json_pointer& at, json value) {
    json m = good;
    if (value.is_null())
      m[at.parent_pointer()].erase(at.back());
    else
      m[at] = std::move(value);
    return m.dump();
  };
  // Each of these oversized inputs (1001 characters, 3001 rows, 301 sections) is expected to be
  // refused with 413.
  const std::string too_long(1001, 'x');
  json many_rows = print_model(1, 0);
  for (int i = 0; i < 3001; ++i) many_rows["sections"][0]["rows"].push_back(print_row(i));
  json many_sections = print_model(301, 0);

  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string detail;
  };
  const std::string form = "the print model is not in the expected form: ";
  const std::string nothing = "nothing to print, or too much for one print";
  // Broken JSON gives 400, and a wrong shape gives 422 naming the first bad field. Empty sections
  // give 422, while oversized prints and a body of 5u << 20 spaces (5,242,880 bytes) give 413.
  const Case cases[] = {
      {"not JSON", "{\"sections\": [", 400, "the request body is not valid JSON"},
      {"not an object", "[]", 400, "the request body must be a JSON object"},
      {"empty", "{}", 422, form + "printed is missing"},
      {"labels missing one", with("/labels/cr"_json_pointer, nullptr), 422,
       form + "labels.cr is missing"},
      {"sections not a list", with("/sections"_json_pointer, "Monday"), 422,
       form + "sections must be a list"},
      {"a row not an object", with("/sections/0/rows/1"_json_pointer, 7), 422,
       form + "sections[0].rows[1] must be an object"},
      {"a name not text", with("/sections/0/rows/1/name"_json_pointer, 5), 422,
       form + "sections[0].rows[1].name must be text"},
      {"owed not a flag", with("/sections/0/rows/0/owed"_json_pointer, "yes"), 422,
       form + "sections[0].rows[0].owed must be true or false"},
      {"a negative count", with("/totalJobs"_json_pointer, -1), 422,
       form + "totalJobs must be a whole number, 0 or more"},
      {"no sections", with("/sections"_json_pointer, json::array()), 422, nothing},
      {"too long a text", with("/sections/0/rows/0/addr"_json_pointer, too_long), 413, nothing},
      {"too many rows", many_rows.dump(), 413, nothing},
      {"too many sections", many_sections.dump(), 413, nothing},
      {"too large a body", std::string(5u << 20, ' '), 413, "the request body is too large"},
  };
  for (const Case& c : cases) {
    // The raw send call is used so bodies that are not JSON go out unchanged.
    const Reply reply = company_->api.send("POST", "/print/pdf", c.body,
                                           {{"Authorization", "Bearer " + company_->admin.token},
                                            {"Content-Type", "application/json"}});
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.detail(), c.detail) << c.what;
  }
}

TEST_F(PrintPdf, OnlyASignedInAdminMayPrint) {
  const json model = print_model(1, 1);
  // An empty token means not signed in (401); the worker is signed in but its role is refused
  // (403).
  EXPECT_EQ(print(model, "").status, 401);
  const Reply worker = print(model, company_->worker.token);
  EXPECT_EQ(worker.status, 403);
  EXPECT_EQ(worker.detail(), "your role (worker) cannot do this");
}

// One company's PDFs are made one at a time; the others are told at once, not queued.
TEST_F(PrintPdf, ACompanyMakesOnePdfAtATime) {
  // Ten sections of 100 rows make the model large, so the first PDF is still being made when the
  // other requests arrive.
  const std::string model = print_model(10, 100).dump();
  const auto& admin = company_->admin.token;
  std::vector<std::future<Reply>> at_once;
  for (int i = 0; i < 3; ++i)
    at_once.push_back(std::async(std::launch::async, [&] {
      Api api(company_->server.port());
      return api.send("POST", "/print/pdf", model, {{"Authorization", "Bearer " + admin}});
    }));
  int made = 0;
  int busy = 0;
  for (auto& f : at_once) {
    const Reply reply = f.get();
    made += reply.status == 200;
    if (reply.status == 429) {
      ++busy;
      EXPECT_EQ(reply.detail(), "another PDF is being made; try again in a moment");
    }
  }
  // The three replies must split between made and busy with at least one of each, and no reply may
  // have any other status.
  EXPECT_GE(made, 1);
  EXPECT_GE(busy, 1);
  EXPECT_EQ(made + busy, 3);
  // Once made, the next one is made.
  EXPECT_EQ(print(print_model(1, 1)).status, 200);
}

}  // namespace
}  // namespace rezevo::test
