// The unpacker's instruction templates, printed by the writers of the generated files: each under
// a local label the unpacker's code names (.Lk_...).
#ifndef KORRIN_GENERATORS_PACK_PACK_TEMPLATES_H
#define KORRIN_GENERATORS_PACK_PACK_TEMPLATES_H

#include "packed_table.h"
#include "text_out.h"

void WriteUnpackerTemplates(TextOut& out, ScalerLayout layout);

#endif  // KORRIN_GENERATORS_PACK_PACK_TEMPLATES_H
