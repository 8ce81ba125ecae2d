/*
 * Prints the packer's results as text: a packed table as .byte rows, the unpacker as its code
 * followed by its templates, or the unpacked sizes as C defines. The table writer only formats a
 * table already packed, while the sizes writer packs both kinds itself and can therefore fail.
 * Both assembly sources name their section first and end with the note that the object needs no
 * executable stack.
 */
#include "pack_source.h"

#include "pack_templates.h"
#include "unpacker_text.h"

namespace {

void PutSection(TextOut& out, const char* section) {
  PutText(out, section);
  PutChar(out, '\n');
}

}  // namespace

// The same label is declared global and defined by the table's source, so both uses take it from
// here.
const char* PackedTableLabel(ScalerKind kind) {
  return kind == ScalerKind::kOpaque ? "KorrinPackedOpaqueScalers"
                                     : "KorrinPackedTransparentScalers";
}

void WritePackedTableSource(TextOut& out, const PackedTable& table, const char* section) {
  const ScalerFileDescription& file = DescriptionOf(table.kind);
  PutLiteral(out, "/* The ");
  PutText(out, file.name);
  PutLiteral(out, " scalers of the ");
  PutText(out, table.layout == ScalerLayout::kFast ? "fast" : "standard");
  PutLiteral(out, " layout, packed: ");
  PutDecimal(out, static_cast<int>(table.bytes.size()));
  PutLiteral(out, " bytes that KorrinUnpackScalers unpacks into ");
  PutDecimal(out, table.unpacked_bytes);
  PutLiteral(out, ",\n   the jump table ");
  PutText(out, file.table_label);
  PutLiteral(out, " at +");
  PutDecimal(out, table.table_offset);
  PutLiteral(out, ". */\n");
  PutSection(out, section);
  PutLiteral(out, ".globl ");
  PutText(out, PackedTableLabel(table.kind));
  PutChar(out, '\n');
  PutText(out, PackedTableLabel(table.kind));
  PutLiteral(out, ":\n");
  // Sixteen bytes to a row: 18 bytes give one row of 16 and one of 2. The newline test also closes
  // a short last row, without writing a second newline when the last row is full.
  for (std::size_t i = 0; i < table.bytes.size(); ++i) {
    if (i % 16 == 0) {
      PutLiteral(out, ".byte ");
    } else {
      PutChar(out, ',');
    }
    PutDecimal(out, table.bytes[i]);
    if (i % 16 == 15 || i + 1 == table.bytes.size()) PutChar(out, '\n');
  }
  PutLiteral(out, ".section .note.GNU-stack,\"\",@progbits\n");
}

void WriteUnpackerSource(TextOut& out, ScalerLayout layout, const char* section) {
  const bool fast = layout == ScalerLayout::kFast;
  PutLiteral(out, "/* KorrinUnpackScalers: writes the scalers of a packed table of the ");
  PutText(out, fast ? "fast" : "standard");
  PutLiteral(out, " layout. */\n");
  PutSection(out, section);
  // Set ahead of the code texts, with the same kPackFast bit that PackScalerFile puts into a
  // table's first byte, so the layout value here and the one in the table agree.
  PutLiteral(out, ".set .Lk_layout, ");
  PutDecimal(out, fast ? kPackFast : 0);
  PutChar(out, '\n');
  PutText(out, kUnpackCommonText);
  PutText(out, fast ? kUnpackFastText : kUnpackStandardText);
  PutLiteral(out, "/* The templates: lines the generated files' writers print. */\n");
  // The templates are 68000 instructions, which must lie at even addresses.
  PutLiteral(out, ".even\n");
  WriteUnpackerTemplates(out, layout);
  PutLiteral(out, ".section .note.GNU-stack,\"\",@progbits\n");
}

bool WriteUnpackedSizesSource(TextOut& out, ScalerLayout layout, std::string* error) {
  PackedTable opaque;
  PackedTable transparent;
  // Both tables are packed before anything is printed, so a failure leaves `out` untouched. The
  // opaque file goes first, and when it fails the transparent one is not tried, so the error is
  // that of the first failure.
  if (!PackScalerFile(ScalerKind::kOpaque, layout, &opaque, error) ||
      !PackScalerFile(ScalerKind::kTransparent, layout, &transparent, error)) {
    return false;
  }
  PutLiteral(out, "/* The bytes the packed scalers of the ");
  PutText(out, DescriptionOf(layout).name);
  PutLiteral(out, " layout unpack into: each file's routines and jump\n   table, and both files', "
                  "the opaque one's first. */\n");
  const struct {
    const char* name;
    int bytes;
  } sizes[] = {{"KORRIN_OPAQUE_UNPACKED_BYTES", opaque.unpacked_bytes},
               {"KORRIN_TRANSPARENT_UNPACKED_BYTES", transparent.unpacked_bytes},
               {"KORRIN_UNPACKED_BYTES", opaque.unpacked_bytes + transparent.unpacked_bytes}};
  for (const auto& size : sizes) {
    PutLiteral(out, "#define ");
    PutText(out, size.name);
    PutChar(out, ' ');
    PutDecimal(out, size.bytes);
    PutChar(out, '\n');
  }
  return true;
}
