// Pushes no device should send, from any signed-in person: each bad change is refused alone
// with its own result, nothing it carries is stored, and the server keeps serving.
#include <gtest/gtest.h>

#include "sync/sync_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Adds helpers for request bodies written as text rather than built as json values.
class BadInput : public SyncTest {
 protected:
  // A value nested `depth` levels deep: [[[ ... "x" ... ]]].
  static std::string nested(int depth) {
    // nested(2) gives [["x"]]. Each level costs two bytes, so 50,000 levels is about 100 KB.
    return std::string(static_cast<std::size_t>(depth), '[') + "\"x\"" +
           std::string(static_cast<std::size_t>(depth), ']');
  }

  Reply raw_push(const Person& who, const std::string& ops) {
    // The ops text is spliced in unparsed, so numbers and nesting reach the server exactly as
    // written.
    return api().send("POST", "/sync/push", R"({"schema_version":3,"ops":)" + ops + "}",
                      {{"Authorization", "Bearer " + who.token}});
  }
};

TEST_F(BadInput, AMalformedChangeIsRefusedAloneAndTheOthersApply) {
  // Valid changes on either side of the bad one show that each change is judged alone and that the
  // results keep the push order.
  const json good1 = upsert("customer", "c1", {{"name", "Ann"}});
  const json good2 = upsert("customer", "c2", {{"name", "Bob"}});
  struct Case {
    const char* what;
    json change;
    std::string message;
  };
  // Each case breaks a different rule, and its expected message is matched word for word.
  const Case cases[] = {
      {"entity as a number",
       {{"op_id", "x1"}, {"entity", 5}, {"uuid", "c9"}, {"op", "upsert"}},
       "entity must be the name of a record type"},
      {"uuid as a number",
       {{"op_id", "x2"}, {"entity", "customer"}, {"uuid", 7}, {"op", "upsert"}},
       "uuid must be a record id"},
      {"op as a list",
       {{"op_id", "x3"}, {"entity", "customer"}, {"uuid", "c9"}, {"op", json::array()}},
       "op must be \"upsert\" or \"delete\""},
      {"patch as text",
       {{"op_id", "x4"}, {"entity", "customer"}, {"uuid", "c9"}, {"op", "upsert"}, {"patch", "x"}},
       "the patch must be an object of fields"},
      {"a change that is a number", json(12), "op_id must be text of 1 to 100 characters"},
      {"op_id as an object",
       {{"op_id", {{"a", 1}}}, {"entity", "customer"}, {"uuid", "c9"}, {"op", "upsert"}},
       "op_id must be text of 1 to 100 characters"},
      // A database's text cannot hold a NUL character.
      {"op_id with a NUL character",
       {{"op_id", std::string("x5\0", 3)},
        {"entity", "customer"},
        {"uuid", "c9"},
        {"op", "upsert"}},
       "op_id must be text of 1 to 100 characters"},
      {"a reference with a NUL character",
       upsert("job", "j9", {{"customer", std::string("c1\0", 3)}, {"price_pence", 100}}),
       "customer must be the id of a customer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses c1 and c2, so good1 and good2 are upserted again each time and must still
    // say ok.
    const auto results = push(admin_, json::array({good1, c.change, good2}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]["status"], "ok");
    EXPECT_EQ(results[1]["status"], "invalid");
    EXPECT_EQ(results[1]["message"], c.message);
    EXPECT_EQ(results[2]["status"], "ok");
  }
  const auto records = copy(admin_);
  EXPECT_TRUE(records.contains("customer|c1"));
  EXPECT_TRUE(records.contains("customer|c2"));
  // Most bad changes target c9, so its absence shows that none of them was stored.
  EXPECT_FALSE(records.contains("customer|c9"));

  // Inside a record's fields a NUL character is kept as written.
  const std::string name("Ann\0Lee", 7);
  // name was built with an explicit length of 7, so the NUL and the text after it are part of the
  // value, and the read-back compares all 7 bytes.
  EXPECT_EQ(push1(admin_, upsert("customer", "c3", {{"name", name}}))["status"], "ok");
  EXPECT_EQ(copy(admin_)["customer|c3"]["name"], name);
}

TEST_F(BadInput, DeepNestingIsRefusedBeforeItIsReadEvenFromStaff) {
  // A worker rather than the admin shows that the depth limit holds for any signed-in person.
  const auto staff = add_person("worker");
  // An op_id or a patch nested 50,000 levels: about 100 KB, and once enough to overflow the
  // stack when the value was copied into the answer.
  for (const std::string& ops :
       {R"([{"op_id":)" + nested(50000) + R"(,"entity":"customer","uuid":"c1","op":"upsert"}])",
        R"([{"op_id":"n1","entity":"customer","uuid":"c1","op":"upsert","patch":{"name":)" +
            nested(50000) + "}}]"}) {
    const auto r = raw_push(staff, ops);
    // The whole request gets 400, not a per-change result, because the body is refused before any
    // change is read. Only the first 200 bytes are printed on failure.
    EXPECT_EQ(r.status, 400) << r.body.substr(0, 200);
    EXPECT_EQ(r.detail(), "the request body is nested too deeply");
    // A health check after each push shows that the server is still serving.
    EXPECT_EQ(api().get("/healthz").status, 200);
  }
  // A shallow op_id that is not text is refused alone and is not echoed back.
  const auto r =
      raw_push(admin_, R"([{"op_id":[[1]],"entity":"customer","uuid":"c1","op":"upsert"}])");
  ASSERT_EQ(r.status, 200) << r.body;
  // The change is still listed, but its op_id comes back null rather than echoed.
  EXPECT_TRUE(r.json["results"][0]["op_id"].is_null());
  EXPECT_EQ(r.json["results"][0]["status"], "invalid");
}

TEST_F(BadInput, WholeNumbersPastTheSigned64BitRangeAreRefused) {
  ASSERT_EQ(push1(admin_, upsert("customer", "c1", {{"name", "Ann"}}))["status"], "ok");
  ASSERT_EQ(
      push1(admin_, upsert("job", "j1", {{"customer", "c1"}, {"price_pence", 1000}}))["status"],
      "ok");
  // Raw text, so the numbers reach the server exactly as written.
  const std::string huge = "18446744073709551615";
  // Each case puts an oversized number into a different entity and field. The sort_order value is
  // one more than the largest signed 64-bit value.
  const std::string cases[] = {
      R"({"op_id":"big1","entity":"event","uuid":"e1","op":"upsert","patch":{"kind":"payment","customer":"c1","job":"j1","entry_date":"2026-01-05","amount_pence":)" +
          huge + "}}",
      R"({"op_id":"big2","entity":"event","uuid":"e2","op":"upsert","patch":{"kind":"adjustment","customer":"c1","entry_date":"2026-01-05","amount_pence":)" +
          huge + "}}",
      R"({"op_id":"big3","entity":"round","uuid":"r1","op":"upsert","patch":{"name":"A","sort_order":9223372036854775808}})",
      R"({"op_id":"big4","entity":"job","uuid":"j1","op":"upsert","patch":{"price_pence":)" + huge +
          "}}",
  };
  for (const auto& change : cases) {
    const auto r = raw_push(admin_, "[" + change + "]");
    // The push itself succeeds with 200; only the change inside is marked invalid.
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json["results"][0]["status"], "invalid") << change;
  }
  // Nothing huge was stored, and the schema version is read the same way.
  const auto records = copy(admin_);
  EXPECT_FALSE(records.contains("event|e1"));
  EXPECT_FALSE(records.contains("event|e2"));
  EXPECT_FALSE(records.contains("round|r1"));
  // j1 keeps its price of 1000, so the refused big4 left no partial update.
  EXPECT_EQ(records["job|j1"]["price_pence"], 1000);
  const auto old =
      api().send("POST", "/sync/push", R"({"schema_version":18446744073709551615,"ops":[]})",
                 {{"Authorization", "Bearer " + admin_.token}});
  // An oversized schema_version gets 426 Upgrade Required, so it is not taken as a usable version.
  EXPECT_EQ(old.status, 426);
}

TEST_F(BadInput, NullClearsEveryKindOfField) {
  // One value of each field kind on a job: reference, integer, date, list, boolean and text.
  const json full = {{"customer", "c1"},     {"price_pence", 1500}, {"next_due", "2026-02-02"},
                     {"freq_days", {1, 3}},  {"hide_price", true},  {"description", "back gate"},
                     {"frequency_weeks", 4}, {"status", "Active"},  {"address", "a1"}};
  const json setup = {upsert("customer", "c1", {{"name", "Ann"}}),
                      upsert("address", "a1", {{"customer", "c1"}, {"line1", "High St"}}),
                      upsert("job", "j1", full)};
  for (const auto& r : push(admin_, setup)) ASSERT_EQ(r["status"], "ok") << r.dump();
  // Each field is cleared in its own push and checked separately, so a failure on one field does
  // not hide a failure on another.
  for (const auto& [field, value] : full.items()) {
    if (field == "customer") continue;  // a job keeps its customer
    SCOPED_TRACE(field);
    // A null in a patch removes the field from the record rather than storing a JSON null.
    ASSERT_EQ(push1(admin_, upsert("job", "j1", {{field, nullptr}}))["status"], "ok");
    EXPECT_FALSE(copy(admin_)["job|j1"].contains(field));
  }
}

TEST_F(BadInput, TickedPastTheYear9999TheNextDueStaysOnItsLastDay) {
  // A 260-week frequency means that completing the job on the latest date the test uses would move
  // next_due past year 9999.
  const json ops = {
      upsert("customer", "c1", {{"name", "Ann"}}),
      upsert("job", "j1", {{"customer", "c1"}, {"frequency_weeks", 260}, {"price_pence", 100}}),
      upsert("worksheet", "w1", {{"name", "Monday"}}),
      upsert("worksheet_item", "i1", {{"worksheet", "w1"}, {"job", "j1"}}),
      upsert(
          "event", "t1",
          {{"kind", "complete"}, {"job", "j1"}, {"worksheet", "w1"}, {"entry_date", "9999-12-31"}}),
  };
  for (const auto& r : push(admin_, ops)) ASSERT_EQ(r["status"], "ok") << r.dump();
  // Sign-off of the worksheet is what moves next_due for the ticked job.
  const auto signed_off = api().post("/worksheets/w1/sign-off", json::object(), admin_.token);
  ASSERT_EQ(signed_off.status, 200) << signed_off.body;
  const auto job = copy(admin_)["job|j1"];
  // next_due stays on the completion day instead of moving 260 weeks later.
  EXPECT_EQ(job["next_due"], "9999-12-31");
  // The device can push the job back as it pulled it.
  EXPECT_EQ(push1(admin_, upsert("job", "j1", {{"next_due", job["next_due"]}}))["status"], "ok");
}

}  // namespace
}  // namespace rezevo::test
