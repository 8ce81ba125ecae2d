#include "amiga_column_code.h"

#include "frame_budget.h"

namespace {

// The set-up before the caller's instructions, each with its bus cycles as the MC68000's
// tables give them; "{STUB}" is the stub's label expression.
struct SetUpInstruction {
  const char* text;
  const char* bus;
};

const SetUpInstruction kSetUp[] = {
    {"lea\t{STUB}(%pc),%a3", "np np"},             // the entry address, where the caller keeps it
    {"lea\tkorrin_column_bits(%pc),%a1", "np np"},  // where the caller loads the pattern from
    {"move.l\t%d0,(%a1)", "nW nw np"},
    {"move.l\t%d3,4(%a1)", "np nW nw np"},
    {"movea.l\t%a0,%a2", "np"},                     // the strip's first word
};

std::string WithStub(std::string text, const std::string& stub) {
  const std::size_t at = text.find("{STUB}");
  if (at != std::string::npos) text.replace(at, 6, stub);
  return text;
}

}  // namespace

std::string AmigaColumnLabel(int entry_height, int stub) {
  return "korrin_column_" + std::to_string(entry_height) + "_" + std::to_string(stub);
}

std::string AmigaColumnCode(const ScalerFileDescription& file) {
  std::string text = "\t.data\n";
  for (int height = kFirstEntryHeight; height <= file.last_entry_height; height += 2) {
    for (int stub = 1; stub <= 2; ++stub) {
      const std::string target =
          std::string(file.table_label) + "+" + std::to_string(StubOffset(height, stub));
      text += "\tnop\n" + AmigaColumnLabel(height, stub) + ":\n";
      for (const SetUpInstruction& instruction : kSetUp) {
        text += "\t" + WithStub(instruction.text, target) + "\n";
      }
      for (const CallerInstruction& instruction : ColumnCallSequence(file.kind)) {
        text += "\t" + std::string(instruction.text) + "\n";
      }
      text += "\trts\n";
    }
  }
  return text + "\t.balign\t2\nkorrin_column_bits:\n\t.space\t8\n";
}

std::string AmigaColumnSetupBus() {
  std::string bus;
  for (const SetUpInstruction& instruction : kSetUp) {
    bus += std::string(bus.empty() ? "" : " ") + instruction.bus;
  }
  return bus;
}

std::string AmigaColumnReturnBus() { return "nU nu np np"; }

std::string AmigaColumnEarlyEntryBus() { return "np"; }
