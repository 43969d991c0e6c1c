// The README.txt inside every export: what each file holds and what each column means, made
// from the same layout the files are written by, so the two never differ.
#pragma once

#include <string>

namespace rezevo::open_export {

std::string readme_text();

}  // namespace rezevo::open_export
