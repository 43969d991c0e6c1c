// The sentences the PDF request answers with. Devices translate them, so they must stay word
// for word.
#pragma once

namespace rezevo::print::msg {

inline constexpr const char* kNothingOrTooMuch = "nothing to print, or too much for one print";
inline constexpr const char* kCouldntMakePdf = "couldn't make the PDF";
inline constexpr const char* kNotInForm =
    "the print model is not in the expected form: {where} {what}";
inline constexpr const char* kPdfBusy = "another PDF is being made; try again in a moment";

}  // namespace rezevo::print::msg
