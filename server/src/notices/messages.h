// The sentences of the customer-notice requests and runs. Devices translate them, so they must
// stay word for word.
#pragma once

namespace rezevo::notices::msg {

inline constexpr const char* kReplyToNeeded =
    "Customer notices need the address customers' replies go to.";
inline constexpr const char* kTimeRule = "Write the time as hours and minutes, such as 18:00.";
inline constexpr const char* kTriggerRule = "Choose worksheet or due date.";
// Unlike the other messages, these two are lower-case phrases rather than full sentences.
inline constexpr const char* kUnknownTimeZone = "unknown time zone";
inline constexpr const char* kUnknownLanguage = "unknown language";
inline constexpr const char* kDailyLimitRule = "The daily limit is a whole number from 1 to 5000.";
inline constexpr const char* kCurrencyRule = "The money symbol is 1 to 8 characters.";
inline constexpr const char* kWordingRule =
    "A notice's wording needs a subject of one line of at most 200 characters and a text of at "
    "most 5000 characters.";
// 28 is the last day that every month has, February included.
inline constexpr const char* kStatementDayRule =
    "The statement day is a day of the month from 1 to 28.";
// Names two of the checks recipient_of makes: the customer's notices_email choice and a contact
// with a valid address.
inline constexpr const char* kNoNoticeAddress =
    "This customer has no e-mail address for notices, or has turned them off.";
inline constexpr const char* kDailyLimitHit =
    "The daily limit of customer e-mails is reached: try again tomorrow.";
// The statement route rejects a request field with this sentence when it is empty, longer than 100
// characters or not storable text.
inline constexpr const char* kRequestRule = "The request is named by 1 to 100 characters.";
// The customer history route sends this with a 404 when no customer record has the id.
inline constexpr const char* kNoCustomer = "no such customer in this company";
// A run's note for the Settings screen.
inline constexpr const char* kLimitReached =
    "The daily limit of {limit} customer e-mails was reached: {count} were not sent.";

}  // namespace rezevo::notices::msg
