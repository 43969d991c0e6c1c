// The save dialog's file filter: a glob for one extension that matches it in any letter case,
// since GTK's patterns are case-sensitive and people (and other programs) write ".RWBACKUP".
#pragma once

#include <string>
#include <string_view>

namespace rezevo::bridge {

// "rwBackup" gives "*.[rR][wW][bB][aA][cC][kK][uU][pP]"; other characters stay as they are.
std::string any_case_glob(std::string_view extension);

}  // namespace rezevo::bridge
