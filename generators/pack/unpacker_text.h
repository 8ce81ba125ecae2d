// The unpacker's 68000 code, as its sources in this folder hold it (unpack_*.s), made into
// strings by the build.
#ifndef KORRIN_GENERATORS_PACK_UNPACKER_TEXT_H
#define KORRIN_GENERATORS_PACK_UNPACKER_TEXT_H

extern const char kUnpackCommonText[];    // unpack_common.s: the entry, the checks, the rows
extern const char kUnpackStandardText[];  // unpack_standard.s: the standard layout's code
extern const char kUnpackFastText[];      // unpack_fast.s: the fast layout's code

#endif  // KORRIN_GENERATORS_PACK_UNPACKER_TEXT_H
