// The sentences of refusals made before any route is reached: a request the server cannot
// handle or route, and a fault while handling one. Devices translate them, so they must stay
// word for word.
#pragma once

namespace rezevo::app::msg {

inline constexpr const char* kBadRequest = "bad request";
inline constexpr const char* kNotFound = "not found";
inline constexpr const char* kMethodNotAllowed = "method not allowed";
inline constexpr const char* kLengthRequired = "a request body needs a Content-Length";
inline constexpr const char* kBodyTooLarge = "the request body is too large";
inline constexpr const char* kAddressTooLong = "the request address is too long";
inline constexpr const char* kNotHandled = "the request could not be handled";
inline constexpr const char* kInternalError = "internal server error";

}  // namespace rezevo::app::msg
