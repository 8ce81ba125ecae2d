#include "banner.h"

#include <cstdlib>
#include <cstring>

namespace {

// "$Revision: " -- skipped whatever the characters are.
constexpr std::size_t kKeywordPrefixLength = 11;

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
  PutLiteral(out, "//=============================================================================\n");
  PutLiteral(out, "// this file was automatically generated with:\n//\n");
  PutLiteral(out, "// ");
  PutText(out, program_name);
  PutChar(out, ' ');
  // "v%d.%02d": a minor number of one digit gets a leading zero, a longer one prints in full.
  PutChar(out, 'v');
  PutDecimal(out, stamp.major);
  PutChar(out, '.');
  PutZeroPadded(out, stamp.minor, 2);
  PutLiteral(out, " - Part of Korrin-Engine\n"
                  "// written by the Korrin-Engine authors\n");
  PutLiteral(out, "//=============================================================================\n\n");
}
