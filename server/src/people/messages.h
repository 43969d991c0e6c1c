// The sentences the people requests answer with, besides the account ones of http/messages.h.
// Devices translate them, so they must stay word for word.
#pragma once

namespace rezevo::people::msg {

inline constexpr const char* kFieldRequired = "field required";
inline constexpr const char* kNameTooLong = "at most 200 characters";
inline constexpr const char* kActiveOrRole = "give either active or role";
inline constexpr const char* kNotBoth = "give either active or role, not both";

}  // namespace rezevo::people::msg
