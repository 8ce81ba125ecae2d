// The banner comment that opens every generated file.
#ifndef KORRIN_GENERATORS_CORE_BANNER_H
#define KORRIN_GENERATORS_CORE_BANNER_H

#include "text_out.h"

// The revision printed in the banner, read from an RCS-style keyword such as "$Revision: 1.4 $".
struct RevisionStamp {
  int major;
  int minor;
};

RevisionStamp ReadRevisionStamp(const char* revision_keyword);

// Writes the seven banner lines: rules, the generator's name and stamp, the authorship line.
void WriteBanner(TextOut& out, const char* program_name, const char* revision_keyword);

#endif  // KORRIN_GENERATORS_CORE_BANNER_H
