#include "banner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "$Revision: " -- skipped whatever the characters are.
constexpr std::size_t kKeywordPrefixLength = 11;

constexpr char kRule[] =
    "//=============================================================================\n";

// Everything the banner holds before the program's name.
constexpr char kBannerHead[] =
    "//=============================================================================\n"
    "// this file was automatically generated with:\n//\n// ";

}  // namespace

RevisionStamp ReadRevisionStamp(const char* revision_keyword) {
  RevisionStamp stamp{0, 0};
  if (std::strlen(revision_keyword) <= kKeywordPrefixLength) return stamp;
  const char* revision = revision_keyword + kKeywordPrefixLength;
  // atoi: leading blanks and one sign accepted, stops at the first non-digit, no digits is 0.
  stamp.major = std::atoi(revision);
  // Only the first dot counts: "1.5.2.1" is 1.05.
  if (const char* dot = std::strchr(revision, '.')) stamp.minor = std::atoi(dot + 1);
  return stamp;
}

void WriteBanner(TextOut& out, const char* program_name, const char* revision_keyword) {
  const RevisionStamp stamp = ReadRevisionStamp(revision_keyword);
  PutLiteral(out, kBannerHead);
  PutText(out, program_name);
  PutChar(out, ' ');
  // "v%d.%02d": a minor number of one digit gets a leading zero, a longer one prints in full.
  PutChar(out, 'v');
  PutDecimal(out, stamp.major);
  PutChar(out, '.');
  PutZeroPadded(out, stamp.minor, 2);
  PutLiteral(out, " - Part of Korrin-Engine\n"
                  "// written by the Korrin-Engine authors\n");
  PutLiteral(out, kRule);
  PutChar(out, '\n');
}

void FormatBannerName(char* name, std::size_t size, const ScalerFileDescription& file,
                      ScalerLayout layout) {
  std::snprintf(name, size, "%s%s", file.banner_name, DescriptionOf(layout).program_suffix);
}

BannerIdentity ReadBanner(const char* text, std::size_t length) {
  BannerIdentity identity{};
  constexpr std::size_t kHeadLength = sizeof kBannerHead - 1;
  if (length <= kHeadLength || std::memcmp(text, kBannerHead, kHeadLength) != 0) return identity;
  identity.program = text + kHeadLength;
  const char* end = identity.program;
  while (end < text + length && *end != ' ' && *end != '\n') ++end;
  identity.program_length = static_cast<std::size_t>(end - identity.program);
  const ScalerFileDescription* const files[] = {&kOpaqueFile, &kTransparentFile};
  for (const ScalerFileDescription* file : files) {
    for (const ScalerLayout layout : kScalerLayouts) {
      char name[32];
      FormatBannerName(name, sizeof name, *file, layout);
      if (std::strlen(name) != identity.program_length ||
          std::memcmp(name, identity.program, identity.program_length) != 0) {
        continue;
      }
      identity.known = true;
      identity.kind = file->kind;
      identity.layout = layout;
    }
  }
  return identity;
}
