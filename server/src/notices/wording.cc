/*
 * Holds the notice wording of each supported language in one static table and answers lookups into
 * it. words_of scans the table by exact id and falls back to the first entry, so an unknown id
 * gets the en-GB words, and so does en-US, which has no entry of its own. default_wording and
 * fixed_words both go through that lookup. is_language and is_kind check the lists in the header
 * instead of the table, so a language can be accepted there yet served with the fallback words.
 */
#include "notices/wording.h"

#include <algorithm>

namespace rezevo::notices {
namespace {

// One row of kWords, filled by positional aggregate initializers in member order (id, reminder,
// receipt, fixed, statement); swapping two members of the same type, such as reminder and receipt,
// would still compile but give each notice the other's words.
struct LanguageWords {
  // Compared byte for byte with the requested language, so "EN-GB" or "en_GB" finds no row and
  // gets the fallback.
  std::string_view id;
  Wording reminder;
  // The Wording members are std::string, built from the literals when the table is initialized and
  // copied again on each default_wording call.
  Wording receipt;
  // Its string_view members view string literals, which have static storage, so the references
  // that fixed_words hands out stay valid for the whole run.
  FixedWords fixed;
  Wording statement;
};

// clang-format off
const LanguageWords kWords[] = {
    {"en-GB",
     {"We're coming tomorrow, {date}",
      "Dear {customer},\n\nThis is a reminder that {company} will visit tomorrow, {date}:\n\n{jobs}\n\nThank you."},
     {"Done today: your receipt from {company}",
      "Dear {customer},\n\n{company} has done the following work:\n\n{jobs}\n\nPayment taken: {paid}\nBalance after it: {balance}\n\nThank you."},
     {"You get these e-mails from {company}. To stop them, open this link: {link}",
      "customer", "visit",
      "E-mails from {company}",
      "Do you want to stop the e-mails from {company}?",
      "Stop these e-mails",
      "Done: you will get no more e-mails from {company}.",
      "This link has already been used.",
      "This link is not valid or has expired."},
     {"Your statement from {company}",
      "Dear {customer},\n\nPlease find attached your statement from {company}, dated {date}.\n\nBalance due: {balance}\n\nThank you."}},
    {"fr",
     {"Nous passons demain, {date}",
      "Bonjour {customer},\n\nNous vous rappelons que {company} passera demain, {date} :\n\n{jobs}\n\nMerci."},
     {"Fait aujourd'hui : votre reçu de {company}",
      "Bonjour {customer},\n\n{company} a effectué les travaux suivants :\n\n{jobs}\n\nPaiement reçu : {paid}\nSolde après paiement : {balance}\n\nMerci."},
     {"Vous recevez ces e-mails de {company}. Pour ne plus les recevoir, ouvrez ce lien : {link}",
      "client", "passage",
      "E-mails de {company}",
      "Voulez-vous ne plus recevoir les e-mails de {company} ?",
      "Ne plus recevoir ces e-mails",
      "C'est fait : vous ne recevrez plus d'e-mails de {company}.",
      "Ce lien a déjà été utilisé.",
      "Ce lien n'est pas valide ou a expiré."},
     {"Votre relevé de compte de {company}",
      "Bonjour {customer},\n\nVeuillez trouver ci-joint votre relevé de compte de {company}, daté du {date}.\n\nSolde dû : {balance}\n\nMerci."}},
    {"de",
     {"Wir kommen morgen, {date}",
      "Guten Tag {customer},\n\nwir erinnern Sie daran, dass {company} morgen, {date}, zu Ihnen kommt:\n\n{jobs}\n\nVielen Dank."},
     {"Heute erledigt: Ihre Quittung von {company}",
      "Guten Tag {customer},\n\n{company} hat folgende Arbeiten erledigt:\n\n{jobs}\n\nErhaltene Zahlung: {paid}\nSaldo danach: {balance}\n\nVielen Dank."},
     {"Sie erhalten diese E-Mails von {company}. Um sie abzubestellen, öffnen Sie diesen Link: {link}",
      "Kunde", "Besuch",
      "E-Mails von {company}",
      "Möchten Sie die E-Mails von {company} abbestellen?",
      "Diese E-Mails abbestellen",
      "Erledigt: Sie erhalten keine E-Mails mehr von {company}.",
      "Dieser Link wurde bereits verwendet.",
      "Dieser Link ist ungültig oder abgelaufen."},
     {"Ihr Kontoauszug von {company}",
      "Guten Tag {customer},\n\nanbei erhalten Sie Ihren Kontoauszug von {company} vom {date}.\n\nOffener Betrag: {balance}\n\nVielen Dank."}},
    {"it",
     {"Passiamo domani, {date}",
      "Gentile {customer},\n\nLe ricordiamo che {company} passerà domani, {date}:\n\n{jobs}\n\nGrazie."},
     {"Fatto oggi: la Sua ricevuta di {company}",
      "Gentile {customer},\n\n{company} ha eseguito i seguenti lavori:\n\n{jobs}\n\nPagamento ricevuto: {paid}\nSaldo dopo il pagamento: {balance}\n\nGrazie."},
     {"Riceve queste e-mail da {company}. Per non riceverle più, apra questo link: {link}",
      "cliente", "visita",
      "E-mail da {company}",
      "Vuole smettere di ricevere le e-mail di {company}?",
      "Non ricevere più queste e-mail",
      "Fatto: non riceverà più e-mail da {company}.",
      "Questo link è già stato usato.",
      "Questo link non è valido o è scaduto."},
     {"Il Suo estratto conto di {company}",
      "Gentile {customer},\n\nin allegato trova il Suo estratto conto di {company} del {date}.\n\nSaldo dovuto: {balance}\n\nGrazie."}},
    {"es",
     {"Vamos mañana, {date}",
      "Estimado/a {customer}:\n\nLe recordamos que {company} irá mañana, {date}:\n\n{jobs}\n\nGracias."},
     {"Hecho hoy: su recibo de {company}",
      "Estimado/a {customer}:\n\n{company} ha realizado los siguientes trabajos:\n\n{jobs}\n\nPago recibido: {paid}\nSaldo tras el pago: {balance}\n\nGracias."},
     {"Recibe estos correos de {company}. Para dejar de recibirlos, abra este enlace: {link}",
      "cliente", "visita",
      "Correos de {company}",
      "¿Quiere dejar de recibir los correos de {company}?",
      "Dejar de recibir estos correos",
      "Hecho: ya no recibirá más correos de {company}.",
      "Este enlace ya se ha usado.",
      "Este enlace no es válido o ha caducado."},
     {"Su extracto de cuenta de {company}",
      "Estimado/a {customer}:\n\nAdjuntamos su extracto de cuenta de {company} con fecha {date}.\n\nSaldo pendiente: {balance}\n\nGracias."}},
    {"pt-PT",
     {"Vamos amanhã, {date}",
      "Caro(a) {customer},\n\nRecordamos que a {company} irá amanhã, {date}:\n\n{jobs}\n\nObrigado."},
     {"Feito hoje: o seu recibo da {company}",
      "Caro(a) {customer},\n\nA {company} fez os seguintes trabalhos:\n\n{jobs}\n\nPagamento recebido: {paid}\nSaldo após o pagamento: {balance}\n\nObrigado."},
     {"Recebe estes e-mails da {company}. Para deixar de os receber, abra esta ligação: {link}",
      "cliente", "visita",
      "E-mails da {company}",
      "Quer deixar de receber os e-mails da {company}?",
      "Deixar de receber estes e-mails",
      "Feito: não receberá mais e-mails da {company}.",
      "Esta ligação já foi usada.",
      "Esta ligação não é válida ou expirou."},
     {"O seu extrato de conta da {company}",
      "Caro(a) {customer},\n\nEnviamos em anexo o seu extrato de conta da {company}, com data de {date}.\n\nSaldo em dívida: {balance}\n\nObrigado."}},
    {"pt-BR",
     {"Vamos amanhã, {date}",
      "Prezado(a) {customer},\n\nLembramos que a {company} irá amanhã, {date}:\n\n{jobs}\n\nObrigado."},
     {"Feito hoje: seu recibo da {company}",
      "Prezado(a) {customer},\n\nA {company} fez os seguintes serviços:\n\n{jobs}\n\nPagamento recebido: {paid}\nSaldo após o pagamento: {balance}\n\nObrigado."},
     {"Você recebe estes e-mails da {company}. Para não recebê-los mais, abra este link: {link}",
      "cliente", "visita",
      "E-mails da {company}",
      "Quer deixar de receber os e-mails da {company}?",
      "Não receber mais estes e-mails",
      "Pronto: você não receberá mais e-mails da {company}.",
      "Este link já foi usado.",
      "Este link não é válido ou expirou."},
     {"Seu extrato de conta da {company}",
      "Prezado(a) {customer},\n\nSegue em anexo seu extrato de conta da {company}, com data de {date}.\n\nSaldo devedor: {balance}\n\nObrigado."}},
    {"pl",
     {"Przyjedziemy jutro, {date}",
      "Szanowni Państwo ({customer}),\n\nprzypominamy, że {company} przyjedzie jutro, {date}:\n\n{jobs}\n\nDziękujemy."},
     {"Wykonane dzisiaj: potwierdzenie od {company}",
      "Szanowni Państwo ({customer}),\n\n{company} wykonała następujące prace:\n\n{jobs}\n\nPrzyjęta płatność: {paid}\nSaldo po płatności: {balance}\n\nDziękujemy."},
     {"Otrzymują Państwo te e-maile od {company}. Aby z nich zrezygnować, proszę otworzyć ten link: {link}",
      "klient", "wizyta",
      "E-maile od {company}",
      "Czy chcą Państwo zrezygnować z e-maili od {company}?",
      "Zrezygnuj z tych e-maili",
      "Gotowe: nie będą Państwo już otrzymywać e-maili od {company}.",
      "Ten link został już użyty.",
      "Ten link jest nieprawidłowy lub wygasł."},
     {"Wyciąg z konta od {company}",
      "Szanowni Państwo ({customer}),\n\nw załączeniu przesyłamy wyciąg z konta od {company} z dnia {date}.\n\nDo zapłaty: {balance}\n\nDziękujemy."}},
};
// clang-format on

const LanguageWords& words_of(std::string_view language) {
  // Linear scan over the eight rows, at most eight comparisons per lookup.
  const auto it = std::find_if(std::begin(kWords), std::end(kWords),
                               [&](const LanguageWords& w) { return w.id == language; });
  // Falls back to kWords[0], the en-GB row, for any id not in the table; "en-US" and "nl" both get
  // en-GB words here, so this lookup never fails, and refusing an unknown id is left to
  // is_language.
  return it == std::end(kWords) ? kWords[0] : *it;
}

}  // namespace

// Checks kLanguages, not kWords: its nine ids include en-US, which passes here although the table
// has no row for it.
bool is_language(std::string_view id) {
  return std::find(kLanguages.begin(), kLanguages.end(), id) != kLanguages.end();
}

// Exact match against the three names in kKinds.
bool is_kind(std::string_view kind) {
  return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

// Returns copies of the subject and body, so a caller can fill holes in them without touching the
// table.
Wording default_wording(std::string_view language, std::string_view kind) {
  const auto& words = words_of(language);
  // Only "statement" and "receipt" are matched by name; any other kind, an unknown or empty one
  // included, gets the reminder wording, so is_kind is the place to refuse a wrong kind.
  if (kind == "statement") return words.statement;
  return kind == "receipt" ? words.receipt : words.reminder;
}

// A reference into the static table, valid for the program's lifetime; for an unknown language it
// is the en-GB set.
const FixedWords& fixed_words(std::string_view language) {
  return words_of(language).fixed;
}

}  // namespace rezevo::notices
