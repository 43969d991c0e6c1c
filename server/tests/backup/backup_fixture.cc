/*
 * Runs the backup tests' server as a child process over a temporary directory and talks to it
 * through an HTTP client rebuilt on each start. Companies are made with the server's own seed-demo
 * command on the same directories, and their admin is then signed in over HTTP. The backup calls
 * put the file in the body and the passphrase and confirmation in percent-encoded headers.
 * `snapshot` reads a company straight from the store's database in pages. `zip_of` builds zip
 * archives in memory for the import tests.
 */
#include "backup/backup_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <regex>
#include <thread>

#include "store/store.h"
#include "support/accounts.h"

namespace rezevo::test {

using nlohmann::json;

// Depends on member order: `dirs_` is built first, `server_` starts in it, and `api_` takes the
// port that process reports.
BackupServer::BackupServer()
    : server_(std::make_unique<ServerProcess>(dirs_, std::vector<std::string>{}, false)),
      api_(std::make_unique<Api>(server_->port())) {}

Admin BackupServer::seed(const std::string& name, int customers, int ledger_rows) {
  // Runs beside the live server on the same directories, so the company it writes is the one the
  // server serves.
  const auto made = run_server_command(
      dirs_, {"seed-demo", "--company", name, "--customers", std::to_string(customers),
              "--ledger-rows", std::to_string(ledger_rows)});
  std::smatch login;
  // The output must hold a line of the form "admin: <login>  <password>", with two spaces between;
  // a non-zero exit or no match throws with stdout and stderr joined.
  if (made.exit_code != 0 ||
      !std::regex_search(made.out, login, std::regex(R"(admin: (\S+)  (\S+))")))
    throw std::runtime_error("seed-demo: " + made.out + made.err);
  // The tenant id from the sign-in becomes the `Admin`'s company id, which is what `snapshot`
  // takes.
  const auto session = sign_in(*api_, login[1], login[2]);
  return {session.token, session.tenant_id, name};
}

Reply BackupServer::download(const Admin& admin, const std::string& passphrase) {
  // Here the passphrase goes in the JSON body; `inspect` and `restore` need the body for the file,
  // so they carry it in a header instead.
  return api_->send(
      "POST", "/company/backup/download", json{{"passphrase", passphrase}}.dump(),
      {{"Authorization", "Bearer " + admin.token}, {"Content-Type", "application/json"}});
}

Reply BackupServer::inspect(const Admin& admin, const std::string& file,
                            const std::string& passphrase) {
  // Percent-encoding keeps spaces and non-ASCII text legal in a header, e.g. "green lantern"
  // becomes "green%20lantern".
  return api_->send("POST", "/company/backup/inspect", file,
                    {{"Authorization", "Bearer " + admin.token},
                     {"Content-Type", "text/plain"},
                     {"X-BL-Passphrase", percent_encode(passphrase)}});
}

Reply BackupServer::restore(const Admin& admin, const std::string& file,
                            const std::string& passphrase, const std::string& confirm) {
  return api_->send("POST", "/company/backup/restore", file,
                    {{"Authorization", "Bearer " + admin.token},
                     {"Content-Type", "text/plain"},
                     {"X-BL-Passphrase", percent_encode(passphrase)},
                     {"X-BL-Confirm", percent_encode(confirm)}});
}

Reply BackupServer::job(const Admin& admin, const std::string& id) {
  return api_->get("/company/backup/restore/" + id, admin.token);
}

json BackupServer::wait_for_job(const Admin& admin, const std::string& id) {
  // Caps the wait at 6000 polls of 50 ms each, about five minutes plus request time, then throws.
  for (int i = 0; i < 6000; ++i) {
    const auto r = job(admin, id);
    // A non-200 answer ends the wait at once, so the caller sees the error body rather than a
    // timeout.
    if (r.status != 200) return r.json;
    if (r.json.at("state") != "running") return r.json;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("the job did not end");
}

CompanySnapshot BackupServer::snapshot(const std::string& company_id) {
  // Reads the database file directly, bypassing HTTP, so fields the API may not show (version,
  // who, when) are compared too.
  const auto store = store::open_store(dirs_.database());
  const auto tx = store->sync_records().read(company_id);
  auto& copy = tx->company_copy();
  // The epoch is recorded but `operator==` ignores it, so a restore that moves the epoch can still
  // compare equal.
  CompanySnapshot s{json::object(), json::array(), json::object(), tx->epoch()};
  // Keyset paging on `seq`: a short page ends the loop, e.g. 12000 records come as 5000, 5000 and
  // 2000.
  for (std::int64_t after = 0;;) {
    const auto page = copy.records(after, 5000);
    // Keys of the form "entity|uuid" in a JSON object make the comparison independent of read
    // order.
    for (const auto& r : page)
      s.records[r.entity + "|" + r.uuid] = {{"version", r.version},
                                            {"data", json::parse(r.data_json)},
                                            {"by", r.updated_by},
                                            {"at", r.updated_at}};
    if (page.size() < 5000) break;
    after = page.back().seq;
  }
  // Ledger pages resume after the whole last entry, and rows go into an array, so their order
  // takes part in the comparison.
  for (std::optional<store::LedgerEntry> after;;) {
    const auto page = copy.ledger_rows(after, 5000);
    for (const auto& e : page)
      s.ledger.push_back({e.uuid, e.customer, e.job ? json(*e.job) : json(), e.date, e.kind,
                          e.amount_pence, e.method ? json(*e.method) : json(), e.details});
    if (page.size() < 5000) break;
    after = page.back();
  }
  // Totals for customers and jobs share one object, kept apart by their "customer|" and "job|"
  // prefixes.
  for (const auto& c : tx->ledger().customer_totals())
    s.totals["customer|" + c.customer] = {
        c.balance_pence, c.last_payment ? json(*c.last_payment) : json(),
        c.last_method ? json{c.last_method->date, c.last_method->method} : json()};
  for (const auto& j : tx->ledger().job_totals())
    s.totals["job|" + j.job] = {
        j.balance_pence, j.last_visit ? json(*j.last_visit) : json(),
        j.last_payment ? json{j.last_payment->date, j.last_payment->method} : json()};
  return s;
}

void BackupServer::kill_and_restart() {
  // The old process is killed and its object destroyed before the new one starts; the new one uses
  // the same directories and so the same database.
  server_->kill_hard();
  server_.reset();
  server_ = std::make_unique<ServerProcess>(dirs_, std::vector<std::string>{}, false);
  // The client is rebuilt because it is bound to the old process's port.
  api_ = std::make_unique<Api>(server_->port());
}

namespace {

// Writes the low `size` bytes of `v`, least significant first, e.g. 0x1234 with size 2 gives 0x34
// then 0x12.
void put_le(std::string& out, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string zip_of(const std::vector<std::pair<std::string, std::string>>& members,
                   bool deflate_them) {
  // Member headers and data go into `out`, while the central directory entries collect in
  // `central` and are appended after the last member.
  std::string out;
  std::string central;
  for (const auto& [name, content] : members) {
    std::string packed = content;
    if (deflate_them) {
      z_stream z{};
      // Negative window bits make raw deflate with no zlib wrapper, the form zip members use.
      deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
      // Sizing the output to `deflateBound` lets a single `Z_FINISH` call finish, after which the
      // buffer is cut to `total_out`.
      packed.assign(deflateBound(&z, content.size()), '\0');
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
      z.avail_in = static_cast<uInt>(content.size());
      z.next_out = reinterpret_cast<Bytef*>(packed.data());
      z.avail_out = static_cast<uInt>(packed.size());
      deflate(&z, Z_FINISH);
      packed.resize(z.total_out);
      deflateEnd(&z);
    }
    // The CRC is taken over the uncompressed content, as the zip format requires.
    const auto crc = static_cast<std::uint32_t>(crc32(
        0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    // The start of this member's local header, which its central directory entry points back to.
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t method = deflate_them ? 8 : 0;
    put_le(out, 0x04034b50, 4);
    // Local header fields in zip order: version needed, flags, method, time, date, CRC, packed
    // size, full size, name length, extra length.
    for (const auto& [v, size] :
         std::vector<std::pair<std::uint32_t, int>>{{20, 2},
                                                    {0, 2},
                                                    {method, 2},
                                                    {0, 2},
                                                    {0, 2},
                                                    {crc, 4},
                                                    {static_cast<std::uint32_t>(packed.size()), 4},
                                                    {static_cast<std::uint32_t>(content.size()), 4},
                                                    {static_cast<std::uint32_t>(name.size()), 2},
                                                    {0, 2}})
      put_le(out, v, size);
    out += name + packed;
    put_le(central, 0x02014b50, 4);
    // The central entry repeats these and adds version made by, comment length, disk, attributes
    // and the local header offset.
    for (const auto& [v, size] :
         std::vector<std::pair<std::uint32_t, int>>{{20, 2},
                                                    {20, 2},
                                                    {0, 2},
                                                    {method, 2},
                                                    {0, 2},
                                                    {0, 2},
                                                    {crc, 4},
                                                    {static_cast<std::uint32_t>(packed.size()), 4},
                                                    {static_cast<std::uint32_t>(content.size()), 4},
                                                    {static_cast<std::uint32_t>(name.size()), 2},
                                                    {0, 2},
                                                    {0, 2},
                                                    {0, 2},
                                                    {0, 2},
                                                    {0, 4},
                                                    {offset, 4}})
      put_le(central, v, size);
    central += name;
  }
  const auto central_at = static_cast<std::uint32_t>(out.size());
  out += central;
  // End record: disk numbers 0, the member count twice, the directory's size and offset, and no
  // comment.
  put_le(out, 0x06054b50, 4);
  for (const auto& [v, size] :
       std::vector<std::pair<std::uint32_t, int>>{{0, 2},
                                                  {0, 2},
                                                  {static_cast<std::uint32_t>(members.size()), 2},
                                                  {static_cast<std::uint32_t>(members.size()), 2},
                                                  {static_cast<std::uint32_t>(central.size()), 4},
                                                  {central_at, 4},
                                                  {0, 2}})
    put_le(out, v, size);
  return out;
}

// Keeps letters, digits and -_.!~*'() as they are and writes every other byte as %XX in upper-case
// hex, so a two-byte UTF-8 letter becomes two escapes.
std::string percent_encode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) ||
        std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace rezevo::test
