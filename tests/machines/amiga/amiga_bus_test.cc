// The Amiga's bus model against the machine: code of the instructions the scalers use, with
// idle clocks between accesses and without, timed on the emulated A500 in every screen mode
// from start positions all over a line, and the model's count of the same bus cycles from the
// same start. The sequences are written out here from the MC68000's bus-cycle tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amiga_bus.h"
#include "amiga_calls.h"
#include "m68k_assembler.h"

namespace {

std::string Repeated(const std::string& sequence, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += (i > 0 ? " " : "") + sequence;
  return text;
}

TEST(AmigaBus, GivesTheCyclesTheMachineTakesInEveryScreenMode) {
  struct Program {
    const char* label;
    const char* source;
    std::string sequence;  // the call, its rts included
  };
  const Program programs[] = {
      {"writes", "writes:\n.rept 40\nor.w %d1,(%a0)+\n.endr\nrts\n",
       Repeated("nr np nw", 40) + " nU nu np np"},
      // btst (taken beq), or.w, lsr.l #1, bra.s, nop: idle clocks of one and two colour clocks
      // that leave the next access on either parity.
      {"mixed",
       "mixed:\n.rept 8\nbtst #3,%d0\nbeq.s 1f\nnop\n1: or.w %d1,(%a0)+\nlsr.l #1,%d0\n"
       "bra.s 2f\nnop\n2: nop\n.endr\nrts\n",
       Repeated("np np n n np np nr np nw np nn n n np np np", 8) + " nU nu np np"},
  };
  std::string source = ".data\n";
  for (const Program& program : programs) source += program.source;
  AssembledCode code;
  std::string error;
  ASSERT_TRUE(AssembleText(ConfiguredToolPaths(), source, &code, &error)) << error;

  struct Timed {
    const Program* program;
    AmigaCall call;
  };
  std::vector<Timed> timed;
  for (const Program& program : programs) {
    for (const AmigaDisplay& display : AmigaScreenModes()) {
      for (int delay = 0; delay < 64; delay += 3) {
        AmigaCall call;
        call.entry = code.symbols.at(program.label);
        call.delay = static_cast<uint8_t>(delay);
        call.display = display;
        timed.push_back({&program, call});
      }
    }
  }
  std::vector<AmigaCall> calls;
  for (const Timed& t : timed) calls.push_back(t.call);
  AmigaRunOptions options;
  options.timed_line = 0x40;
  AmigaRun run;
  MachineFailure failure;
  ASSERT_TRUE(RunCallsOnAmiga(SinglePiece(code), calls, {}, options, &run, &failure))
      << failure.message;
  ASSERT_EQ(run.beams.size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const AmigaBeam& beam = run.beams[i];
    const int start = BeamClock(beam.before);
    const AmigaDisplay& display = calls[i].display;
    const int end = RunOnAmigaBus(display, start + 2,
                                  TimedWindow(timed[i].program->sequence).c_str());
    EXPECT_EQ(BeamClock(beam.after) - start, NextCpuSlot(display, end) - start)
        << timed[i].program->label << ", " << display.name << ", from colour clock "
        << (beam.before & 0xff);
  }
}

// Counts worked out by hand from the slots: flat out, a CPU access every two colour clocks,
// except where a refresh slot or a bitplane fetch is in the way.
TEST(AmigaBus, MovesEachAccessToTheNextFreeSlot) {
  const AmigaDisplay off = AmigaScreenModes()[0];
  const AmigaDisplay six = AmigaScreenModes()[3];
  const AmigaDisplay high = AmigaScreenModes()[4];
  // From clock 0: accesses at 0 and 2; the refresh takes 4, so the third starts at 5, and the
  // CPU goes on at odd clocks, between the refresh's.
  EXPECT_EQ(RunOnAmigaBus(off, 0, "np np np"), 7);
  EXPECT_EQ(RunOnAmigaBus(off, 0, "np np np np np np"), 13);
  EXPECT_EQ(RunOnAmigaBus(off, 3, "n np"), 7);  // idle at 3, then past the refresh's 4
  EXPECT_EQ(RunOnAmigaBus(off, 100, "np n np"), 105);
  // 6 low-resolution planes: 8-clock units from 0x38 + 5 = 61, of which the CPU gets the 1st
  // and the 5th clock (61, 65, 69, ...); before the fetch, every clock.
  EXPECT_EQ(NextCpuSlot(six, 60), 60);
  EXPECT_EQ(NextCpuSlot(six, 62), 65);
  EXPECT_EQ(NextCpuSlot(six, 66), 69);
  // 4 high-resolution planes: every clock of the fetch, 0x3c + 5 = 65 to 0xd4 + 5 + 8 = 225.
  EXPECT_EQ(NextCpuSlot(high, 65), 225);
  EXPECT_EQ(NextCpuSlot(high, 224), 225);
  // Clocks 0 and 1: the line count is still one behind.
  EXPECT_EQ(BeamClock(0x4000), 0x41 * 227);
  EXPECT_EQ(BeamClock(0x4001), 0x41 * 227 + 1);
  EXPECT_EQ(BeamClock(0x4002), 0x40 * 227 + 2);
}

// All starts of a line at once, merged where their runs meet, give what each start alone gives;
// and a few worked out by hand: one access waits out the refresh (display off) or the whole
// high-resolution fetch.
TEST(AmigaBus, TimesASequenceFromEveryStartOfALine) {
  const char* const sequences[] = {"np", "n np", "np np n np nn np", "nr np nw np n n nU nu np np"};
  for (const AmigaDisplay& display : AmigaScreenModes()) {
    for (const char* sequence : sequences) {
      const std::vector<int> clocks = ClocksFromEveryStart(display, sequence);
      ASSERT_EQ(clocks.size(), static_cast<std::size_t>(kAmigaLineClocks));
      for (int start = 0; start < kAmigaLineClocks; ++start) {
        const int from = 0x60 * kAmigaLineClocks + start;
        EXPECT_EQ(clocks[static_cast<std::size_t>(start)],
                  RunOnAmigaBus(display, from, sequence) - from)
            << display.name << ", " << sequence << ", from colour clock " << start;
      }
    }
  }
  const AmigaDisplay off = AmigaScreenModes()[0];
  const AmigaDisplay high = AmigaScreenModes()[4];
  EXPECT_EQ(ClocksFromEveryStart(off, "np")[3], 2);
  EXPECT_EQ(ClocksFromEveryStart(off, "np")[4], 3);
  EXPECT_EQ(ClocksFromEveryStart(high, "np")[65], 225 - 65 + 2);
  EXPECT_EQ(ClocksFromEveryStart(high, "np")[226], 2);
  EXPECT_EQ(ClocksFromEveryStart(off, "np xx")[0], -1);
}

}  // namespace
