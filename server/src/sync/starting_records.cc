/*
 * Seeds a new company with four payment methods named in its language. It builds upsert operations
 * and applies them through apply_push in one write transaction, so they are stored like records a
 * device pushed. If any operation is not reported ok it throws before commit, so the transaction
 * is left uncommitted.
 */
#include "sync/starting_records.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sync/push.h"
#include "util/ids.h"

namespace rezevo::sync {
namespace {

using nlohmann::json;

struct MethodNames {
  std::string_view language;
  // Every table keeps this order, which becomes the methods' sort_order.
  std::array<const char*, 4> names;  // cash, cheque, card, bank transfer
};

constexpr MethodNames kEnglish{"en-GB", {"Cash", "Cheque", "Card", "Bank transfer"}};

// Matched by exact language id: "pt" or "en-AU" matches no entry and falls back to kEnglish.
constexpr std::array<MethodNames, 8> kTranslated{{
    {"en-US", {"Cash", "Check", "Card", "Bank transfer"}},
    {"fr", {"Espèces", "Chèque", "Carte", "Virement"}},
    {"de", {"Bar", "Scheck", "Karte", "Überweisung"}},
    {"it", {"Contanti", "Assegno", "Carta", "Bonifico"}},
    {"es", {"Efectivo", "Cheque", "Tarjeta", "Transferencia"}},
    {"pt-PT", {"Numerário", "Cheque", "Cartão", "Transferência bancária"}},
    {"pt-BR", {"Dinheiro", "Cheque", "Cartão", "Transferência bancária"}},
    {"pl", {"Gotówka", "Czek", "Karta", "Przelew"}},
}};

const MethodNames& names_in(std::string_view language) {
  for (const auto& t : kTranslated)
    if (t.language == language) return t;
  return kEnglish;
}

}  // namespace

void add_starting_records(store::SyncRecordStore& records, const Actor& admin,
                          std::string_view language) {
  json ops = json::array();
  int order = 0;
  // sort_order counts from 1 in table order: Cash gets 1 and Bank transfer gets 4.
  for (const char* name : names_in(language).names)
    ops.push_back({{"op_id", util::new_uuid()},
                   {"entity", "payment_method"},
                   {"uuid", util::new_uuid()},
                   {"op", "upsert"},
                   {"patch", {{"name", name}, {"sort_order", ++order}}}});
  const auto tx = records.write(admin.company_id);
  // The admin is the actor, so the records pass the same rules as an admin's own push.
  for (const auto& r : apply_push(*tx, admin, ops))
    if (r["status"] != "ok") throw std::runtime_error("starting records refused: " + r.dump());
  tx->commit();
}

}  // namespace rezevo::sync
