// docs/reference-engine.md: the reference engine's test scene as the emulated machines show it
// (the pictures beside it) and what its drawing costs on the ST in both layouts, measured there.
#ifndef KORRIN_REPORT_ENGINE_PAGE_H
#define KORRIN_REPORT_ENGINE_PAGE_H

#include <cstdio>

// The ST's clock cycles of DrawTestScene, from its first instruction to its return, with the
// scalers of the standard and of the fast layout.
void WriteEnginePage(std::FILE* out, long standard_cycles, long fast_cycles);

#endif  // KORRIN_REPORT_ENGINE_PAGE_H
