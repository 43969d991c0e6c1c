/*
 * Holds each supported language's fixed statement words in a table keyed by language tag and finds
 * one by exact match. A tag that is not in the table, including a regional variant that is not
 * listed, gets the first row, so that row is the fallback and must stay first. The fields of each
 * row follow the order of StatementWords, and the last field is the file-name stem, which is plain
 * ASCII in every row.
 */
#include "notices/statement_words.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace rezevo::notices {
namespace {

// clang-format off
const std::pair<std::string_view, StatementWords> kWords[] = {
    {"en-GB", {"Statement", "Statement date: {date}", "Date", "Entry", "Amount", "Balance",
               "Balance brought forward", "No entries since the last statement.", "Balance due",
               "Visit", "Payment", "Credit", "Debit", "Page {n} of {m}", "statement"}},
    {"fr", {"Relevé de compte", "Date du relevé : {date}", "Date", "Opération", "Montant", "Solde",
            "Solde reporté", "Aucune opération depuis le dernier relevé.", "Solde dû",
            "Passage", "Paiement", "Avoir", "Débit", "Page {n} sur {m}", "releve"}},
    {"de", {"Kontoauszug", "Datum: {date}", "Datum", "Buchung", "Betrag", "Saldo",
            "Saldovortrag", "Keine Buchungen seit dem letzten Kontoauszug.", "Offener Betrag",
            "Besuch", "Zahlung", "Gutschrift", "Belastung", "Seite {n} von {m}", "kontoauszug"}},
    {"it", {"Estratto conto", "Data dell'estratto: {date}", "Data", "Voce", "Importo", "Saldo",
            "Saldo riportato", "Nessuna voce dall'ultimo estratto conto.", "Saldo dovuto",
            "Visita", "Pagamento", "Accredito", "Addebito", "Pagina {n} di {m}", "estratto-conto"}},
    {"es", {"Extracto de cuenta", "Fecha del extracto: {date}", "Fecha", "Concepto", "Importe", "Saldo",
            "Saldo anterior", "Sin movimientos desde el último extracto.", "Saldo pendiente",
            "Visita", "Pago", "Abono", "Cargo", "Página {n} de {m}", "extracto"}},
    {"pt-PT", {"Extrato de conta", "Data do extrato: {date}", "Data", "Movimento", "Valor", "Saldo",
               "Saldo transitado", "Sem movimentos desde o último extrato.", "Saldo em dívida",
               "Visita", "Pagamento", "Crédito", "Débito", "Página {n} de {m}", "extrato"}},
    {"pt-BR", {"Extrato de conta", "Data do extrato: {date}", "Data", "Lançamento", "Valor", "Saldo",
               "Saldo anterior", "Nenhum lançamento desde o último extrato.", "Saldo devedor",
               "Visita", "Pagamento", "Crédito", "Débito", "Página {n} de {m}", "extrato"}},
    {"pl", {"Wyciąg z konta", "Data wyciągu: {date}", "Data", "Pozycja", "Kwota", "Saldo",
            "Saldo z poprzedniego wyciągu", "Brak pozycji od ostatniego wyciągu.", "Do zapłaty",
            "Wizyta", "Płatność", "Uznanie", "Obciążenie", "Strona {n} z {m}", "wyciag"}},
};
// clang-format on

}  // namespace

// A linear search over the eight rows; because the match is exact, "pt" or "en-US" finds nothing
// and gets the first row.
const StatementWords& statement_words(std::string_view language) {
  const auto it = std::find_if(std::begin(kWords), std::end(kWords),
                               [&](const auto& w) { return w.first == language; });
  // Returns a reference into a static table, so the string_views stay valid for the whole life of
  // the program.
  return it == std::end(kWords) ? kWords[0].second : it->second;
}

}  // namespace rezevo::notices
