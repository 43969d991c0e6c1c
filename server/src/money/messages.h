// The sentences the balances and history requests answer with. Devices translate them, so they
// must stay word for word.
#pragma once

namespace rezevo::money::msg {

// Lower case with no full stop, like kYouMayNotSee and kLedgerLimit; devices match the exact text.
inline constexpr const char* kOnlyAdminChanges =
    "only an admin can change a payment or an adjustment";
// Given both for entries that are gone and for ids that cannot be record ids.
inline constexpr const char* kNoLongerExists = "That entry no longer exists.";
inline constexpr const char* kNotHistoryEntry = "That is not a history entry.";
inline constexpr const char* kCannotEditKind = "That kind of entry can't be edited.";
inline constexpr const char* kChangeThroughHistory =
    "That entry is already in the history: change or delete it there.";
inline constexpr const char* kOnlyPaymentAmount =
    "Only a payment's amount or method can be changed.";
inline constexpr const char* kUnknownPaymentMethod = "Unknown payment method.";
inline constexpr const char* kInvalidDate = "Please enter a valid date.";
inline constexpr const char* kInvalidAmount = "Please enter a valid amount.";
inline constexpr const char* kAmountAboveZero = "Please enter an amount above zero.";
inline constexpr const char* kNothingToUndo = "Nothing to undo.";
inline constexpr const char* kCannotUndo = "That change can't be undone.";
inline constexpr const char* kAlreadyUndone = "That change has already been undone.";
inline constexpr const char* kExistsAgain = "That entry already exists again.";
inline constexpr const char* kYouMayNotSee = "you are not allowed to see this";
// A period longer than a year, or one that ends before it starts, is refused.
inline constexpr const char* kReportPeriod =
    "A report covers at most a year, ending on or after its start.";
// 2000 is the same number as kMaxLedgerPage, so the sentence must change with that constant.
inline constexpr const char* kLedgerLimit = "must be a whole number from 1 to 2000";

}  // namespace rezevo::money::msg
