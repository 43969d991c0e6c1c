// The backup and import sentences that the client knows and translates, word for word.
#pragma once

namespace rezevo::backup::msg {

inline constexpr const char* kOtherCompany =
    "This backup belongs to a different company, so it cannot be restored here.";
inline constexpr const char* kRestoreRunning = "A restore is already running for this company.";
inline constexpr const char* kEnterAPassphrase = "Enter a passphrase.";
inline constexpr const char* kEnterThePassphrase = "Enter the passphrase.";
inline constexpr const char* kNoFile = "No file was received.";
inline constexpr const char* kNoSuchRestore = "no such restore";
inline constexpr const char* kTooLarge = "That file is too large to be an Orvella! Rezevo backup.";
inline constexpr const char* kTooEasy =
    "That passphrase is too easy to guess. Use a few different words.";
inline constexpr const char* kDamaged = "The backup file is damaged.";
inline constexpr const char* kCutShort =
    "The backup file is incomplete or damaged (it was cut short).";
// "The passphrase is too long (the limit is {n} characters)."
inline constexpr const char* kTooLong =
    "The passphrase is too long (the limit is 1024 characters).";
// "The passphrase must be at least {n} characters. A few words in a row is fine."
inline constexpr const char* kTooShort =
    "The passphrase must be at least 12 characters. A few words in a row is fine.";
inline constexpr const char* kBadSettings = "This backup file's settings are not valid.";
inline constexpr const char* kNewerVersion =
    "This backup was made by a newer version of Orvella! Rezevo. Update the server and try "
    "again.";
inline constexpr const char* kNotBackupOrDamaged =
    "This is not an Orvella! Rezevo backup file, or it is damaged.";
inline constexpr const char* kNotBackup = "This is not an Orvella! Rezevo backup file.";

// Not in the list the client translates: the client makes the same check first and shows its
// own sentence, which this one repeats for any other caller.
inline constexpr const char* kNameMismatch =
    "The name does not match. Type the company name exactly as shown at the top of the page.";

}  // namespace rezevo::backup::msg
