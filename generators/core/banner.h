// The banner comment that opens every generated file, and the reading of it back: which program
// wrote a file, and so which kind of file in which layout it is.
#ifndef KORRIN_GENERATORS_CORE_BANNER_H
#define KORRIN_GENERATORS_CORE_BANNER_H

#include <cstddef>

#include "scaler_tables.h"
#include "text_out.h"

// The revision printed in the banner, read from an RCS-style keyword such as "$Revision: 1.4 $".
struct RevisionStamp {
  int major;
  int minor;
};

RevisionStamp ReadRevisionStamp(const char* revision_keyword);

// Writes the seven banner lines: rules, the generator's name and stamp, the authorship line.
void WriteBanner(TextOut& out, const char* program_name, const char* revision_keyword);

// The name the banner gives the program that writes `file` in `layout` ("Brenwick",
// "Talvorn-fast"), into `name` (at least 32 bytes).
void FormatBannerName(char* name, std::size_t size, const ScalerFileDescription& file,
                      ScalerLayout layout);

// What a file's banner says of it.
struct BannerIdentity {
  const char* program;         // the program's name, in the text; null without a banner
  std::size_t program_length;
  bool known;  // the name is the banner name of a program that writes one of the files
  ScalerKind kind;  // when known: the file that program writes, and its layout
  ScalerLayout layout;
};

// Reads the banner a text opens with (up to the program's name: the revision is not looked at).
BannerIdentity ReadBanner(const char* text, std::size_t length);

#endif  // KORRIN_GENERATORS_CORE_BANNER_H
