// The reference engine's ST and Amiga programs (examples/reference-engine, platforms atari_st and
// amiga) run as korrin-run runs them, until their frame records say the screen is done; on the
// ST with the cycles of DrawTestScene counted, from its first instruction to the one it returns
// to: the scene's drawing, every scaler call with the engine's work around it.
#ifndef KORRIN_REPORT_ENGINE_RUNS_H
#define KORRIN_REPORT_ENGINE_RUNS_H

#include <string>

#include "amiga_run.h"
#include "st_run.h"

// `build` is the engine's build folder: reference_engine_st.elf (for the symbol DrawTestScene)
// and REFENG.PRG; REFENG.BIN.
bool RunReferenceEngineOnSt(const std::string& build, StRunResult* result, std::string* error);
bool RunReferenceEngineOnAmiga(const std::string& build, AmigaRunResult* result,
                               std::string* error);

#endif  // KORRIN_REPORT_ENGINE_RUNS_H
