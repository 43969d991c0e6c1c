// A company on a real server for the customer-notice tests: an admin signed in, a service, a
// worksheet, and customers made to order with a job due tomorrow on the worksheet. The server can
// be started without e-mail (mail then waits in the queue), killed and started again with its
// mail folder, so a test sees what reaches the folder and how often.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/ledger.h"
#include "support/api_client.h"
#include "support/server_process.h"

namespace rezevo::test {

struct NoticeCustomer {
  std::string id;
  std::string name;
  bool notices = true;
  std::string email = {};     // none when empty
  std::string language = {};  // the company's when empty
};

class NoticeCompany {
 public:
  explicit NoticeCompany(const std::string& company_name = "Clear View");

  Api& api() { return *api_; }
  const std::string& admin() const { return admin_; }
  ServerProcess& server() { return *server_; }

  // A second server process with e-mail on the same database and mail folder.
  std::unique_ptr<ServerProcess> another_server();
  // Stops the server (SIGKILL when `hard`) and starts it again, with or without e-mail.
  void restart(bool with_mail, bool hard);
  // Stops the server and starts it again sending through the SMTP server on `port`.
  void restart_with_smtp(int port);

  // Pushes as the admin and expects every op accepted; ops get fresh op ids unless given.
  void put(const std::string& entity, const std::string& uuid, const nlohmann::json& patch);
  void remove(const std::string& entity, const std::string& uuid);
  // Pushes one raw op (op id included) and gives its result.
  nlohmann::json push_op(const nlohmann::json& op);
  nlohmann::json record(const std::string& entity, const std::string& uuid);

  // The customer, a contact, and a job due tomorrow priced at `price_pence` on the worksheet
  // "ws" (job "<id>-job", worksheet row "<id>-row").
  void add_customer(const NoticeCustomer& c, std::int64_t price_pence = 1500);
  void add_ledger(const std::vector<store::LedgerEntry>& rows);

  nlohmann::json save_settings(const nlohmann::json& settings);
  // The notice history of a customer.
  nlohmann::json history(const std::string& customer);
  // Waits until no notice of the customers is still waiting (at most `timeout_s`).
  void wait_until_settled(const std::vector<std::string>& customers, int timeout_s = 30);
  // Waits until a reminder or statement run has been noted.
  void wait_for_run(int timeout_s = 30);
  // Asks for the customer's statement now, naming the request.
  Reply send_statement(const std::string& customer, const std::string& request);

  // Every message in the mail folder addressed to `address`.
  std::vector<std::string> mail_to(const std::string& address);

  static std::string today();
  static std::string tomorrow();

 private:
  void start(bool with_mail, std::vector<std::string> extra = {});

  TempDir dirs_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<Api> api_;
  std::string admin_;
  std::string company_;
  int ops_ = 0;
};

// The value of a header line of a message ("" when missing).
std::string header_of(const std::string& message, const std::string& name);
// The message's body (after the blank line).
std::string body_of(const std::string& message);
// The token of the message's unsubscribe link.
std::string unsubscribe_token(const std::string& message);
// The bytes of the message's attached file ("" when it has none).
std::string attachment_of(const std::string& message);
// The text of a PDF as poppler's pdftotext reads it, laid out as on the page.
std::string pdf_text(const std::string& pdf);

}  // namespace rezevo::test
