// Unpacked code as a generated file: the file's own lines outside its asm statement (banner,
// height macro, sprite_delta), and in the asm statement the bytes the unpacker wrote, with the
// jump table's label where the unpacker says it is and each routine's label where the file has
// it. The checks that take generated files (the target checks, through their path variables)
// thus run on what the unpacker wrote.
#ifndef KORRIN_TESTS_PACK_UNPACKED_FILE_H
#define KORRIN_TESTS_PACK_UNPACKED_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "scaler_files.h"

// `code` from the unpacker, its jump table at `table_offset`, as a file in place of `loaded`.
std::string UnpackedFileText(const LoadedScalerFile& loaded, const std::vector<uint8_t>& code,
                             uint32_t table_offset);

#endif  // KORRIN_TESTS_PACK_UNPACKED_FILE_H
