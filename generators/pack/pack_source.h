// The assembly sources korrin-scaler-pack writes: a packed table, and the unpacker of a layout
// with its instruction templates. Every opcode the unpacker writes is taken from a template, and
// every template is a line printed by the function that prints that line into the generated
// files (the core's and the programs' writers), so the unpacker states no instruction encoding
// of its own; only where a field of an instruction lies (a bit number, a count, a displacement).
#ifndef KORRIN_GENERATORS_PACK_PACK_SOURCE_H
#define KORRIN_GENERATORS_PACK_PACK_SOURCE_H

#include <string>

#include "packed_table.h"
#include "text_out.h"

// The label of a file's packed table: KorrinPackedOpaqueScalers, KorrinPackedTransparentScalers.
const char* PackedTableLabel(ScalerKind kind);

// The entry of the unpacker. Called with the table in %a0 (any address), the memory to unpack
// into in %a1 (even) and its bytes in %d1, which must be the table's unpacked_bytes; returns the
// jump table's address in %a0, or 0 when the table is refused (its check words, format, length,
// layout or unpacked bytes, a schedule that cannot be, or code that would not end where the jump
// table starts). Whatever the table holds, it writes nothing outside that memory but its frame
// on the stack, and returns. Changes %d0, %d1 and %a1 and the condition codes; other registers
// are kept. Uses the stack below %sp for its frame (docs/packed-scaler-costs.md gives its bytes).
constexpr char kUnpackerLabel[] = "KorrinUnpackScalers";

// The table as a source: `section` (".text" or ".data"), its label global, its bytes.
void WritePackedTableSource(TextOut& out, const PackedTable& table, const char* section);

// The unpacker of a layout, for both kinds of file: its templates and its code.
void WriteUnpackerSource(TextOut& out, ScalerLayout layout, const char* section);

// A C header of the bytes the tables of a layout unpack into, as korrin/scalers.h takes them:
// KORRIN_OPAQUE_UNPACKED_BYTES, KORRIN_TRANSPARENT_UNPACKED_BYTES and their sum
// KORRIN_UNPACKED_BYTES, the memory of both files, the opaque one's first. Needs both tables:
// false, with the difference, when one does not unpack to the model.
bool WriteUnpackedSizesSource(TextOut& out, ScalerLayout layout, std::string* error);

#endif  // KORRIN_GENERATORS_PACK_PACK_SOURCE_H
