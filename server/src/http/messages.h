// The server's sentences that the client knows and translates. They must
// stay word for word as they are: the client matches them exactly.
#pragma once

namespace rezevo::http::msg {

// Capitals and full stops differ from sentence to sentence. Because the client matches each text
// exactly, they are part of it and must be kept as they are.
inline constexpr const char* kSignupClosed =
    "Sign-up is closed on this server. Ask whoever runs it to create your company.";
inline constexpr const char* kAcceptTerms =
    "Please tick the box to accept the Terms and the Privacy Policy.";
// Short lower-case phrases follow the same exact-match rule as full sentences.
inline constexpr const char* kInvalidEmail = "invalid email";
inline constexpr const char* kCompanyNameNeeded = "a company name is needed";
inline constexpr const char* kCompanyNameTaken =
    "that company name is already taken; please choose another (add your town, for example)";
inline constexpr const char* kAccountExists =
    "an account with this email already exists; sign in and add a company instead";
inline constexpr const char* kWrongLogin = "wrong email or password";
inline constexpr const char* kConfirmEmailFirst =
    "Please confirm your email address first: open the link we emailed you.";
inline constexpr const char* kTooManyAttempts = "too many failed attempts; try again later";
inline constexpr const char* kNoActiveCompany = "this account has no active company";
inline constexpr const char* kNoActiveAccess = "no active access to this company";
inline constexpr const char* kMissingToken = "missing bearer token";
inline constexpr const char* kSessionExpired = "session expired or revoked";
// The three link sentences are distinct texts, each matched whole, so the client can tell an
// invalid, an expired and a used link apart.
inline constexpr const char* kLinkInvalid = "This link is not valid. Ask for a new one.";
inline constexpr const char* kLinkExpired = "This link has expired. Ask for a new one.";
inline constexpr const char* kLinkUsed =
    "This link has already been used. Ask for a new one if you need to.";
inline constexpr const char* kEmailNotSetUp = "Email is not set up on this server.";
inline constexpr const char* kResetNotSetUp =
    "Resetting a password by email is not set up on this server. Ask your administrator to "
    "reset it.";
inline constexpr const char* kTemporaryPasswordRequired = "a temporary password is required";
// Mid-sentence punctuation such as ':' is part of the matched text, so no part may be reworded on
// its own.
inline constexpr const char* kEmailHasLogin =
    "that email address already has a login. Each login belongs to one company only: use a "
    "different email address for this person";
inline constexpr const char* kKeepOneAdmin = "a company must keep at least one admin";
inline constexpr const char* kNoSuchUser = "no such user in this company";
// Each constant is a string literal and converts to the std::string that HttpError takes as its
// sentence.
inline constexpr const char* kDatabaseUnavailable = "database unavailable";

// "role must be one of {roles}"
inline constexpr const char* kRoleMustBeOneOf = "role must be one of admin, worker";

}  // namespace rezevo::http::msg
