// The two kinds of scaler file, on their own: what a reader that must not depend on the table
// model (the target checks' statement of what the code must do) names the files by. Its folder
// holds nothing else but the layouts (scaler_layout.h), so a target that sees these headers sees
// none of the core's.
#ifndef KORRIN_GENERATORS_CORE_KINDS_SCALER_KIND_H
#define KORRIN_GENERATORS_CORE_KINDS_SCALER_KIND_H

enum class ScalerKind { kOpaque, kTransparent };

#endif  // KORRIN_GENERATORS_CORE_KINDS_SCALER_KIND_H
