// The sentences the sync and worksheet requests answer with. Devices translate them by the
// server-message list, so they must stay word for word; a sentence with {name} holes is sent
// with its holes filled (util::fill_holes).
#pragma once

namespace rezevo::sync::msg {

// Sentences without holes are sent exactly as they are; the ones with {entity}, {field}, {kind},
// {role} or other holes go through util::fill_holes first.
inline constexpr const char* kNoteNeedsOwner = "a note needs a customer or a job";
inline constexpr const char* kCannotMoveAddress =
    "an address or contact cannot be moved to another customer";
inline constexpr const char* kCustomerMismatch = "event customer does not match the job's customer";
// worksheet_owed adds every event's amount_pence to a job's balance, so a payment of 2000 pence is
// stored as -2000 and lowers what is owed.
inline constexpr const char* kPaymentBelowZero =
    "a payment is money received: its amount must be below zero";
// The sentence for an adjustment whose amount is 0, which would leave the balance unchanged.
inline constexpr const char* kAdjustmentNotZero =
    "an adjustment must change the balance by something";
inline constexpr const char* kTickNeedsWorksheet = "a tick must say which worksheet it was done on";
inline constexpr const char* kJobAlreadyOnWorksheet = "that job is already on this worksheet";
inline constexpr const char* kJobNotOnWorksheet = "that job is not on that worksheet";
inline constexpr const char* kNoWorksheetInCompany = "no such worksheet in this company";
inline constexpr const char* kNoWorksheet = "no such worksheet";
inline constexpr const char* kSignOffBeforeDelete =
    "Sign this worksheet off first: ticks on it are still waiting for sign-off.";
inline constexpr const char* kUnknownPaymentMethod = "Unknown payment method.";
inline constexpr const char* kServiceInUse =
    "This service is used by a job, so it can't be removed.";
inline constexpr const char* kPaymentMethodInUse =
    "This payment method is used by recorded payments, so it can't be removed.";
inline constexpr const char* kSchemaTooOld =
    "this app version is too old; please update (needs data schema >= 3)";
inline constexpr const char* kNoSuchJob = "no such job in this company";
inline constexpr const char* kNoSuchCustomer = "no such customer in this company";
// {entity} takes the name of a record type, such as customer or job.
inline constexpr const char* kNoSuchRecord = "no such {entity} in this company";
inline constexpr const char* kKeptByServer = "{entity} records are kept by the server";
inline constexpr const char* kChangeUnreadable = "this change could not be read";
// Has two holes, {entity} and {field}; filled in, it reads, for example, "address records need
// their customer".
inline constexpr const char* kRecordNeedsField = "{entity} records need their {field}";
inline constexpr const char* kEventNeedsOwner = "{kind} events need a customer or a job";
inline constexpr const char* kWorkerPermId = "a worker_perm's id must be its user's id";

// The form of a push and of its changes.
inline constexpr const char* kOpIdRule = "op_id must be text of 1 to 100 characters";
inline constexpr const char* kChangeNotObject = "a change must be an object";
inline constexpr const char* kUnknownEntity = "unknown entity: {entity}";
inline constexpr const char* kEntityNeeded = "entity must be the name of a record type";
inline constexpr const char* kUuidRule = "uuid must be a record id";
inline constexpr const char* kOpRule = "op must be \"upsert\" or \"delete\"";
inline constexpr const char* kChangesRequired = "a list of changes is required";
// Sets a limit of 100 changes per push, the same number that check_patch allows for the fields of
// one change.
inline constexpr const char* kTooManyChanges = "at most 100 changes can be sent in one push";
inline constexpr const char* kMadeBeforeRestore =
    "These changes were made before the company was restored from a backup, so none of them "
    "were applied.";
inline constexpr const char* kUserIdsRequired = "a list of user ids is required";
inline constexpr const char* kDateRule = "must be a date written YYYY-MM-DD";
inline constexpr const char* kWholeNumber = "must be a whole number";

// A change's fields.
inline constexpr const char* kPatchNotObject = "the patch must be an object of fields";
inline constexpr const char* kTooManyFields = "too many fields in one change";
// check_patch sends this for a field of an open entity when the name is empty or longer than 64
// characters, or when the value is not plain.
inline constexpr const char* kNotKept = "{field} is not a value this server keeps";
// check_patch sends this for a field that is not in a closed entity's table, with the field name
// and the entity name filled in.
inline constexpr const char* kNotAField = "{field} is not a field of {entity}";
// Sent both for a value given to a kServer field and for an attempt to clear such a field with
// null.
inline constexpr const char* kSetByServer = "{field} is set by the server";
// {n} is the field's max_length: 500 for most text fields, and 20 for postcode.
inline constexpr const char* kFieldText = "{field} must be text of at most {n} characters";
inline constexpr const char* kFieldRef = "{field} must be the id of a {entity}";
inline constexpr const char* kFieldPerson = "{field} must be the id of a person";
// {min} and {max} come from the field's range; for example, "frequency_weeks must be a whole
// number from 1 to 260".
inline constexpr const char* kFieldWhole = "{field} must be a whole number from {min} to {max}";
inline constexpr const char* kFieldNumber = "{field} must be a number";
inline constexpr const char* kFieldBoolean = "{field} must be true or false";
inline constexpr const char* kFieldDate = "{field} must be a date written YYYY-MM-DD";
inline constexpr const char* kFieldDateTime =
    "{field} must be a date and time written YYYY-MM-DDTHH:MM:SS";
// Used for a value that is not a list, and for a day that is not a whole number, lies outside 1 to
// 7, or is not above the day before it.
inline constexpr const char* kFieldWeekdays =
    "{field} must be a list of weekdays from 1 to 7, in order";
// {choices} is the comma-joined list that describe_choices builds.
inline constexpr const char* kFieldChoice = "{field} must be one of {choices}";
// Sent only when check_value meets a kind that none of its cases handles.
inline constexpr const char* kFieldInvalid = "{field} is not valid";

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
