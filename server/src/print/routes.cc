/*
 * Registers the PDF route. Its handler checks the session and admin role, then reads and bounds
 * the model. It then takes a slot from one pool shared by every request, and renders and returns
 * the bytes while the slot is held.
 */
#include "print/routes.h"

#include <exception>
#include <memory>

#include "auth/session.h"
#include "http/errors.h"
#include "print/messages.h"
#include "print/print_model.h"
#include "print/render_slots.h"
#include "print/worksheet_pdf.h"

namespace rezevo::print {

void register_routes(http::Router& router, app::Services& services) {
  auto& accounts = services.store.accounts();
  // One slot pool for the route, kept alive by the handler's copy of the pointer.
  auto slots = std::make_shared<RenderSlots>(default_render_slots());
  router.add(
      "POST", "/print/pdf",
      [&accounts, slots](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(accounts, req);
        auth::require_admin(who);
        // The model is read before a slot is taken, so a malformed or oversized body never
        // occupies one.
        const PrintModel model = read_print_model(req.raw);
        const auto slot = slots->try_take(who.company_id);
        if (!slot) throw http::HttpError(429, msg::kPdfBusy);
        std::string pdf;
        try {
          pdf = render_worksheet_pdf(model);
        } catch (const http::HttpError&) {
          throw;
        } catch (const std::exception&) {
          // Out of memory or a font library's refusal: a sentence, never half a document.
          throw http::HttpError(500, msg::kCouldntMakePdf);
        }
        res.status = 200;
        res.set_content(std::move(pdf), "application/pdf");
      },
      kMaxPrintBody);
}

}  // namespace rezevo::print
