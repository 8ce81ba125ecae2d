#include "m68k_timing.h"

namespace {

// 1110 ccc d ss i tt rrr with size long (ss = 10) and an immediate count (i = 0): ccc is the
// count, 0 meaning 8; tt = 01 logical shift, 11 rotate; d = 0 right, 1 left.
bool IsImmediateShiftLong(uint16_t opcode) { return (opcode & 0xf0e0) == 0xe080; }

int ImmediateShiftCount(uint16_t opcode) {
  int count = (opcode >> 9) & 7;
  return count == 0 ? 8 : count;
}

}  // namespace

bool IsConditionalShortBranch(uint16_t opcode) {
  // 0110 cccc dddddddd: cccc 0 is bra and 1 bsr; a zero displacement is the long form.
  int condition = (opcode >> 8) & 0xf;
  return (opcode & 0xf000) == 0x6000 && condition >= 2 && (opcode & 0xff) != 0;
}

int InstructionCycles(uint16_t opcode, bool branch_taken) {
  // tst.b/w/l %dN: 0100 1010 ss 000 rrr.
  if ((opcode & 0xff38) == 0x4a00 && ((opcode >> 6) & 3) != 3) return 4;
  // btst #b,%dN: 0000 1000 00 000 rrr, then the bit number word.
  if ((opcode & 0xfff8) == 0x0800) return 10;
  // bpl.s, bmi.s, beq.s, bne.s (and the other conditions, timed alike).
  if (IsConditionalShortBranch(opcode)) return branch_taken ? 10 : 8;
  // bra.s.
  if ((opcode & 0xff00) == 0x6000 && (opcode & 0xff) != 0) return 10;
  // or.w %dN,(%aM)+ and and.w %dN,(%aM)+: 1000/1100 nnn 101 011 mmm; 8 + 4 for the operand.
  if ((opcode & 0xb1f8) == 0x8158) return 12;
  // adda.w #imm,%aN: 1101 nnn 011 111 100; 8 + 4 for the immediate word.
  if ((opcode & 0xf1ff) == 0xd0fc) return 12;
  // jmp d16(%pc): 0100 1110 11 111 010.
  if (opcode == 0x4efa) return 10;
  if (opcode == 0x4e71) return 4;   // nop
  if (opcode == 0x4e75) return 16;  // rts
  // swap %dN: 0100 1000 01 000 rrr.
  if ((opcode & 0xfff8) == 0x4840) return 4;
  // lsr.l, rol.l, ror.l #n,%dN: 8 + 2n (lsl/asl/asr/roxl alike by the same table).
  if (IsImmediateShiftLong(opcode)) return 8 + 2 * ImmediateShiftCount(opcode);
  return -1;
}
