#include "m68k_timing.h"

namespace {

// 1110 ccc d ss i tt rrr with size long (ss = 10) and an immediate count (i = 0): ccc is the
// count, 0 meaning 8; tt = 01 logical shift, 11 rotate; d = 0 right, 1 left.
bool IsImmediateShiftLong(uint16_t opcode) { return (opcode & 0xf0e0) == 0xe080; }

int ImmediateShiftCount(uint16_t opcode) {
  const int count = (opcode >> 9) & 7;
  return count == 0 ? 8 : count;
}

// A long shift by n: the prefetch, then 4 idle clocks and 2 for each bit.
const char* const kShiftLongBus[9] = {
    "",
    "np nn n",
    "np nn n n",
    "np nn n n n",
    "np nn n n n n",
    "np nn n n n n n",
    "np nn n n n n n n",
    "np nn n n n n n n n",
    "np nn n n n n n n n n"};

// By tt and d: the kind of shift, then its direction.
const char* const kShiftLongForm[4][2] = {{"asr.l #n,%dN", "asl.l #n,%dN"},
                                          {"lsr.l #n,%dN", "lsl.l #n,%dN"},
                                          {"roxr.l #n,%dN", "roxl.l #n,%dN"},
                                          {"ror.l #n,%dN", "rol.l #n,%dN"}};

}  // namespace

bool IsConditionalShortBranch(uint16_t opcode) {
  // 0110 cccc dddddddd: cccc 0 is bra and 1 bsr; a zero displacement is the long form.
  const int condition = (opcode >> 8) & 0xf;
  return (opcode & 0xf000) == 0x6000 && condition >= 2 && (opcode & 0xff) != 0;
}

bool IsConditionalLongBranch(uint16_t opcode) {
  const int condition = (opcode >> 8) & 0xf;
  return (opcode & 0xf0ff) == 0x6000 && condition >= 2;
}

int ConditionalBranchBytes(uint16_t opcode) {
  if (IsConditionalShortBranch(opcode)) return 2;
  if (IsConditionalLongBranch(opcode)) return 4;
  return 0;
}

// cycles(reads/writes) as the manual writes them, and the bus cycles in the order the MC68000
// runs them.
InstructionTiming TimingOf(uint16_t opcode, bool branch_taken) {
  // tst.b/w/l %dN: 0100 1010 ss 000 rrr. 4(1/0).
  if ((opcode & 0xff38) == 0x4a00 && ((opcode >> 6) & 3) != 3) {
    return {4, 1, 0, "np", "tst %dN"};
  }
  // cmpi.b and cmpi.w #imm,%dN: 0000 1100 ss 000 rrr (ss 00 or 01), then the immediate word.
  // 8(2/0): no idle clock.
  if ((opcode & 0xffb8) == 0x0c00) return {8, 2, 0, "np np", "cmpi.b/w #imm,%dN"};
  // btst #b,%dN: 0000 1000 00 000 rrr, then the bit number word. 10(2/0).
  if ((opcode & 0xfff8) == 0x0800) return {10, 2, 0, "np np n", "btst #b,%dN"};
  // bpl.s, bmi.s, beq.s, bne.s (and the other conditions, timed alike): 10(2/0) taken, 8(1/0)
  // not. Taken, the two prefetches refill the queue at the target.
  if (IsConditionalShortBranch(opcode)) {
    return branch_taken ? InstructionTiming{10, 2, 0, "n np np", "bcc.s, taken"}
                        : InstructionTiming{8, 1, 0, "nn np", "bcc.s, not taken"};
  }
  // The same with a 16-bit displacement (the fast layout's branches across segments): 10(2/0)
  // taken, as the short form; 12(2/0) not taken, which fetches past the displacement word.
  if (IsConditionalLongBranch(opcode)) {
    return branch_taken ? InstructionTiming{10, 2, 0, "n np np", "bcc.w, taken"}
                        : InstructionTiming{12, 2, 0, "nn np np", "bcc.w, not taken"};
  }
  // bra.w: 0110 0000 and a zero byte, then the displacement word. 10(2/0), as bra.s.
  if (opcode == 0x6000) return {10, 2, 0, "n np np", "bra.w"};
  // bra.s. 10(2/0).
  if ((opcode & 0xff00) == 0x6000 && (opcode & 0xff) != 0) {
    return {10, 2, 0, "n np np", "bra.s"};
  }
  // or.w %dN,(%aM)+ and and.w %dN,(%aM)+: 1000/1100 nnn 101 011 mmm; 8(1/1) and 4(1/0) for the
  // operand: read, prefetch, write.
  if ((opcode & 0xb1f8) == 0x8158) {
    return {12, 2, 1, "nr np nw", (opcode & 0x4000) != 0 ? "and.w %dN,(%aM)+" : "or.w %dN,(%aM)+"};
  }
  // adda.w #imm,%aN: 1101 nnn 011 111 100; 8(1/0) and 4(1/0) for the immediate word.
  if ((opcode & 0xf1ff) == 0xd0fc) return {12, 2, 0, "np np nn", "adda.w #imm,%aN"};
  // lea d16(%aN),%aM: 0100 mmm 111 101 nnn. 8(2/0): the displacement word is fetched, no idle
  // clock. The condition codes are left alone.
  if ((opcode & 0xf1f8) == 0x41e8) return {8, 2, 0, "np np", "lea d16(%aN),%aM"};
  // addq.w #n,%aN: 0101 nnn 0 01 001 rrr. 8(1/0), as addq.l: an address register is changed in
  // all 32 bits. The condition codes are left alone.
  if ((opcode & 0xf1f8) == 0x5048) return {8, 1, 0, "np nn", "addq.w #n,%aN"};
  // jmp d16(%pc): 0100 1110 11 111 010. 10(2/0).
  if (opcode == 0x4efa) return {10, 2, 0, "n np np", "jmp d16(%pc)"};
  if (opcode == 0x4e71) return {4, 1, 0, "np", "nop"};
  // rts: the return address popped, then two prefetches at it. 16(4/0).
  if (opcode == 0x4e75) return {16, 4, 0, "nU nu np np", "rts"};
  // swap %dN: 0100 1000 01 000 rrr. 4(1/0).
  if ((opcode & 0xfff8) == 0x4840) return {4, 1, 0, "np", "swap %dN"};
  // lsr.l, rol.l, ror.l #n,%dN: 8 + 2n(1/0) (lsl/asl/asr/roxl alike by the same table).
  if (IsImmediateShiftLong(opcode)) {
    const int count = ImmediateShiftCount(opcode);
    return {8 + 2 * count, 1, 0, kShiftLongBus[count],
            kShiftLongForm[(opcode >> 3) & 3][(opcode >> 8) & 1]};
  }
  return {-1, 0, 0, nullptr, nullptr};
}
