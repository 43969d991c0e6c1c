// Content types of the embedded files, chosen by extension.
#pragma once

#include <string_view>

namespace rezevo::assets {

std::string_view content_type_for(std::string_view path);
bool is_html(std::string_view path);

}  // namespace rezevo::assets
