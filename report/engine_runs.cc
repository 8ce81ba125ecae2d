/*
 * Points the ST and Amiga runners at the reference engine's built programs and passes on their
 * results and errors; the ST run first takes DrawTestScene's address from the linked ELF, as the
 * point to time.
 */
#include "engine_runs.h"

#include <map>

#include "m68k_assembler.h"

bool RunReferenceEngineOnSt(const std::string& build, StRunResult* result, std::string* error) {
  std::map<std::string, uint32_t> symbols;
  const std::string elf = build + "/reference_engine_st.elf";
  if (!ReadLinkedSymbols(elf, &symbols, error)) return false;
  // Checked first because operator[] would add a missing name with address 0, and that would be
  // timed.
  if (symbols.count("DrawTestScene") == 0) {
    *error = elf + " has no symbol DrawTestScene";
    return false;
  }
  StRun run;
  run.program = build + "/REFENG.PRG";
  run.hatari = KORRIN_HATARI;
  run.timed_address = symbols["DrawTestScene"];
  return RunOnSt(run, result, error);
}

bool RunReferenceEngineOnAmiga(const std::string& build, AmigaRunResult* result,
                               std::string* error) {
  AmigaRun run;
  run.image = build + "/REFENG.BIN";
  run.fs_uae = KORRIN_FS_UAE;
  return RunOnAmiga(run, result, error);
}
