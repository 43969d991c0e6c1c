// The printed worksheet's PDF for 300 rows, read from its JSON and laid out in pages, beside
// the floor: the same texts laid out with pango alone and drawn into one cairo PDF surface, in
// the same run. Then, against the real server on a generated company, the PDF request beside
// a /balances request of the same company. The ratios are printed at the end.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <stdexcept>

#include "bench_run.h"
#include "google_bench.h"
#include "print/print_model.h"
#include "print/worksheet_pdf.h"
#include "support/api_client.h"
#include "support/print_sample.h"
#include "support/server_process.h"

namespace {

using nlohmann::json;
namespace print = rezevo::print;
namespace test = rezevo::test;

// The model is built on first use; BM_WorksheetPdf reads it before its timed loop, so building is
// never timed.
const json& model_json() {
  static const json model = test::print_model(3, rezevo::bench::sized(100, 10));
  return model;
}

// The render benchmark and the PDF request send these same bytes, so both parse identical input.
const std::string& model_text() {
  static const std::string text = model_json().dump();
  return text;
}

void BM_WorksheetPdf(benchmark::State& state) {
  httplib::Request req;
  req.set_header("Content-Type", "application/json");
  // The body is set once, and each iteration parses it again, so reading the JSON counts in the
  // timing.
  req.body = model_text();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto pdf = print::render_worksheet_pdf(print::read_print_model(req));
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf.data());
  }
  // bytes holds the size of the last PDF rendered, reported after the loop.
  state.counters["pdf_kB"] = static_cast<double>(bytes) / 1024;
}

// Stream callback that accepts and drops every byte, so the floor pays for layout and PDF drawing
// but not for file output.
cairo_status_t discard(void*, const unsigned char*, unsigned int) {
  return CAIRO_STATUS_SUCCESS;
}

// Every text of every row, as one wrapped paragraph per text, in a column 200 points wide.
void BM_PangoFloor(benchmark::State& state) {
  // Texts are gathered outside the timing; number values and empty strings are skipped.
  std::vector<std::string> texts;
  for (const auto& section : model_json()["sections"])
    for (const auto& row : section["rows"])
      for (const auto& [key, value] : row.items())
        if (value.is_string() && !value.get<std::string>().empty()) texts.push_back(value);
  for (auto _ : state) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(discard, nullptr, 595, 842), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          cairo_destroy);
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> font(
        pango_font_description_from_string("DejaVu Sans 8"), pango_font_description_free);
    double y = 0;
    for (const std::string& text : texts) {
      std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(
          pango_cairo_create_layout(cr.get()), g_object_unref);
      pango_layout_set_font_description(layout.get(), font.get());
      // Pango widths are in Pango units, so 200 points is 200 * PANGO_SCALE.
      pango_layout_set_width(layout.get(), 200 * PANGO_SCALE);
      pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
      pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
      int w = 0, h = 0;
      pango_layout_get_size(layout.get(), &w, &h);
      cairo_move_to(cr.get(), 20, y);
      pango_cairo_show_layout(cr.get(), layout.get());
      // y moves down by each layout's height in points and goes back to 0 once past 800, so every
      // text is drawn onto the single page.
      y = y > 800 ? 0 : y + static_cast<double>(h) / PANGO_SCALE;
    }
    // The context is destroyed before the surface is finished, and finishing makes cairo emit the
    // PDF through discard inside the timing.
    cr.reset();
    cairo_surface_finish(surface.get());
    benchmark::DoNotOptimize(y);
  }
}

// The real server on a generated company of 300 customers (20 in a tiny run), signed in as its
// admin.
struct Server {
  // Members are destroyed in reverse order, so the Api and the server process go before their
  // directories.
  test::TempDir dirs;
  std::unique_ptr<test::ServerProcess> process;
  std::unique_ptr<test::Api> api;
  std::string token;

  Server() {
    const auto seeded =
        test::run_server_command(dirs, {"seed-demo", "--company", "Bench Windows", "--customers",
                                        rezevo::bench::sized<std::string>("300", "20")});
    std::smatch login;
    // The two captures are the email and the password after "admin: ", separated by two spaces;
    // without them the constructor throws with both outputs.
    if (!std::regex_search(seeded.out, login, std::regex(R"(admin: (\S+)  (\S+))")))
      throw std::runtime_error("seed-demo printed no admin login: " + seeded.out + seeded.err);
    process = std::make_unique<test::ServerProcess>(dirs, std::vector<std::string>{}, false);
    api = std::make_unique<test::Api>(process->port());
    const auto session = api->post(
        "/auth/login", {{"email", login[1]}, {"password", login[2]}, {"device_name", "bench"}});
    if (!session.json.contains("token")) throw std::runtime_error("no session: " + session.body);
    token = session.json["token"];
  }
};

// A function-local static starts the server once, on first call, outside the timed loops, and both
// request benchmarks share it.
Server& server() {
  static Server s;
  return s;
}

void BM_PdfRequest(benchmark::State& state) {
  auto& s = server();
  const httplib::Headers headers = {{"Authorization", "Bearer " + s.token},
                                    {"Content-Type", "application/json"}};
  for (auto _ : state) {
    const auto reply = s.api->send("POST", "/print/pdf", model_text(), headers);
    if (reply.status != 200) state.SkipWithError("the PDF request failed");
  }
}

void BM_BalancesRequest(benchmark::State& state) {
  auto& s = server();
  for (auto _ : state) {
    const auto reply = s.api->get("/balances", s.token);
    if (reply.status != 200) state.SkipWithError("the balances request failed");
  }
}

BENCHMARK(BM_WorksheetPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PangoFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalancesRequest)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  rezevo::bench::start_google_benchmark(argc, argv);
  rezevo::bench::KeptResults reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  try {
    for (const auto& [what, floor] :
         {std::pair{"BM_WorksheetPdf", "BM_PangoFloor"}, {"BM_PdfRequest", "BM_BalancesRequest"}})
      std::printf("%s: %.1f ms, %s: %.1f ms, ratio %.2f\n", what, reporter.time(what), floor,
                  reporter.time(floor), reporter.time(what) / reporter.time(floor));
  } catch (const std::runtime_error& e) {
    // An error thrown by reporter.time is printed and the program exits with 1.
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
