// Signatures made once with Debian's minisign for the update tests; the secret keys were
// thrown away.
#pragma once

namespace rezevo::update {

inline constexpr char kKeyA[] =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMjAwM0FGODVEMTk3RjQyClJXUkNmeGxkK0RvQU"
    "FpTlVMMlk4SU5xaVVvd1RSc1dJekVMVTc1cXgvWVBLUE96bkNEc1djMUdGCg==";
inline constexpr char kKeyB[] =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgOUM1MDNFRjFCRDA0NTU2MgpSV1JpVlFTOThUNV"
    "FuRnhsRkQyL2pNcEhjaWxQQXQyd29GRlE3aEFudEt6ZEFoQ0tkaTJhNktoZgo=";
inline constexpr char kSignedBytes[] = "the package bytes\n";
// Key A over kSignedBytes, hashed, with the release tool's trusted comment.
inline constexpr char kGoodSignature[] =
    "untrusted comment: signature from minisign secret key\n"
    "RURCfxld+DoAArHQT218qsBJ8udKGdK7e0utmDa1PS8CImD7m79bm5MSsOCGdAmZloOk5hj7rIojf7HUEdBI7QluKJtic1"
    "9y+AQ=\n"
    "trusted comment: version:1.0.3\tplatform:linux-x86_64\tfile:data\n"
    "VYKtiBXyOYABlWKqH46+QeWD6R0XFKC2Lng3dmqjLEl8ytgZIAgH9+OLC2ORXbVwf2szXixfEwWSeJpN+9iXAA==\n";
// Key A over kSignedBytes in the legacy (unhashed) form.
inline constexpr char kLegacySignature[] =
    "untrusted comment: signature from minisign secret key\n"
    "RWRCfxld+DoAAtuUD5QPwNux5omexnTIgOvkSDtzPcC6GK3/cM4T64YDTcx0PvfhVjt54x9Kw/RGzFNLLOr3Tio5pKQn7T"
    "nDAwM=\n"
    "trusted comment: legacy\n"
    "5eVCQOIF11JhU0HyVF9nu3xivcDrzq52qssCMD0AnQjbJh51PE1GgAiAj0j/109GT9tX3DjDuyfVs40Vo3FaBg==\n";
// Key B over kSignedBytes.
inline constexpr char kOtherKeySignature[] =
    "untrusted comment: signature from minisign secret key\n"
    "RURiVQS98T5QnHiU/eM13iQtwXhrYiKAQtpJFBpmiNEE5XqHWzI9pDjqA7gZ4Wx7bMtIJgJt7/FKvHWTocohNL3fUisFar"
    "WQmQA=\n"
    "trusted comment: other\n"
    "aHugTgOu6zoOn2op0NHpgAQXlRzwx0qdLRww36ugshz988LDhZTxKeTV7e1NcA04WWNqhkY/v86hHW0Rfov1Cg==\n";

}  // namespace rezevo::update
