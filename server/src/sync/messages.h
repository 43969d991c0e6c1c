// The sentences the sync and worksheet requests answer with. Devices translate those of the
// server-message list, so they must stay word for word.
#pragma once

namespace rezevo::sync::msg {

inline constexpr const char* kNoteNeedsOwner = "a note needs a customer or a job";
inline constexpr const char* kCannotMoveAddress =
    "an address or contact cannot be moved to another customer";
inline constexpr const char* kCustomerMismatch = "event customer does not match the job's customer";
inline constexpr const char* kPaymentBelowZero =
    "a payment is money received: its amount must be below zero";
inline constexpr const char* kAdjustmentNotZero =
    "an adjustment must change the balance by something";
inline constexpr const char* kTickNeedsWorksheet = "a tick must say which worksheet it was done on";
inline constexpr const char* kJobAlreadyOnWorksheet = "that job is already on this worksheet";
inline constexpr const char* kJobNotOnWorksheet = "that job is not on that worksheet";
inline constexpr const char* kNoWorksheetInCompany = "no such worksheet in this company";
inline constexpr const char* kNoWorksheet = "no such worksheet";
inline constexpr const char* kUnknownPaymentMethod = "Unknown payment method.";
inline constexpr const char* kServiceInUse =
    "This service is used by a job, so it can't be removed.";
inline constexpr const char* kPaymentMethodInUse =
    "This payment method is used by recorded payments, so it can't be removed.";
inline constexpr const char* kSchemaTooOld =
    "this app version is too old; please update (needs data schema >= 3)";

// What staff may do.
inline constexpr const char* kStaffOnlyTicks =
    "staff can tick off or skip jobs, nothing else (an admin can also allow them to record "
    "payments)";
inline constexpr const char* kOnlyAdminsDelete =
    "only admins may delete (staff may undo their own tick until it is signed off)";
inline constexpr const char* kNotYourWorksheet = "that worksheet is not assigned to you";
inline constexpr const char* kPaymentOnYourJobs =
    "you can record a payment only for a job on one of your worksheets";
inline constexpr const char* kPaymentNotByChange =
    "a staff member can record a payment but not change an existing record into one";
inline constexpr const char* kStaffCorrectOnly =
    "staff can correct a customer's details, not add or remove them";
inline constexpr const char* kCustomerNotYours = "that customer is not on one of your worksheets";

// Worksheet people and sign-off.
inline constexpr const char* kOnlyAdminSignsOff = "only an admin can sign a worksheet off";
inline constexpr const char* kRoleCannotWork =
    "a {role} cannot work a worksheet; appoint an admin or a staff member";
inline constexpr const char* kNotActiveMember = "user is not an active member of this company";
inline constexpr const char* kAlreadyHolds = "that user already holds this worksheet";
inline constexpr const char* kNotAllowedToSee = "you are not allowed to see this";

}  // namespace rezevo::sync::msg
