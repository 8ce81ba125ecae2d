#include "instruction_cycles.h"

namespace {

// The time of an effective address (mode, register) for a byte or word operand or a long one,
// and the extension words it takes; -1 where the mode is not an operand (or not covered).
struct Address {
  int cycles;
  int words;
};

Address AddressOf(int mode, int reg, bool is_long) {
  const int l = is_long ? 4 : 0;
  switch (mode) {
    case 0:
    case 1:
      return {0, 0};
    case 2:
    case 3:
      return {4 + l, 0};
    case 4:
      return {6 + l, 0};
    case 5:
      return {8 + l, 1};
    case 6:
      return {10 + l, 1};
    case 7:
      switch (reg) {
        case 0:
          return {8 + l, 1};
        case 1:
          return {12 + l, 2};
        case 2:
          return {8 + l, 1};
        case 3:
          return {10 + l, 1};
        case 4:
          return {4 + l, is_long ? 2 : 1};
        default:
          break;
      }
      break;
    default:
      break;
  }
  return {-1, 0};
}

// A move's destination: its write time, no read of the operand, which for -(An) is that of
// (An); no immediate or pc-relative one.
Address DestinationOf(int mode, int reg, bool is_long) {
  if (mode == 4) return {is_long ? 8 : 4, 0};
  if (mode == 7 && reg > 1) return {-1, 0};
  return AddressOf(mode, reg, is_long);
}

InstructionCycles Of(int cycles, int bytes) { return {cycles, false, bytes}; }
InstructionCycles AtMost(int cycles, int bytes) { return {cycles, true, bytes}; }
InstructionCycles Unknown() { return {-1, false, 2}; }

// An instruction whose time is a base and an operand's address.
InstructionCycles WithAddress(int base, int mode, int reg, bool is_long, int extra_words = 0) {
  const Address a = AddressOf(mode, reg, is_long);
  if (a.cycles < 0) return Unknown();
  return Of(base + a.cycles, 2 + 2 * (a.words + extra_words));
}

// Bcc, bra, bsr: 0110 cccc dddddddd, a zero displacement taking the word after.
InstructionCycles BranchOf(uint16_t op, uint32_t address, uint32_t next) {
  const int condition = (op >> 8) & 0xf;
  const bool word = (op & 0xff) == 0;
  const int bytes = word ? 4 : 2;
  if (condition == 1) return Of(18, bytes);  // bsr
  if (condition == 0) return Of(10, bytes);  // bra
  const bool taken = next != address + static_cast<uint32_t>(bytes);
  if (taken) return Of(10, bytes);
  return Of(word ? 12 : 8, bytes);
}

// The times of an instruction with a control address (jmp, lea) by its mode, and for mode 7 by
// its register: abs.w, abs.l, d16(%pc), d8(%pc,Xn); -1 where the mode is none.
struct ControlTimes {
  int by_mode[8];
  int by_register[4];
};

InstructionCycles ControlOf(const ControlTimes& times, int mode, int reg) {
  int cycles = times.by_mode[mode];
  int extension = mode == 5 || mode == 6 ? 1 : 0;
  if (mode == 7) {
    if (reg > 3) return Unknown();
    cycles = times.by_register[reg];
    extension = reg == 1 ? 2 : 1;
  }
  if (cycles < 0) return Unknown();
  return Of(cycles, 2 + 2 * extension);
}

int RegisterCount(uint16_t mask) {
  int count = 0;
  for (; mask != 0; mask = static_cast<uint16_t>(mask & (mask - 1))) ++count;
  return count;
}

}  // namespace

InstructionCycles CyclesOf(const uint16_t* words, uint32_t address, uint32_t next) {
  const uint16_t op = words[0];
  const int line = op >> 12;
  const int mode = (op >> 3) & 7;
  const int reg = op & 7;
  const int size = (op >> 6) & 3;  // 0 byte, 1 word, 2 long in the standard encodings
  switch (line) {
    case 0x0: {
      if ((op & 0xff00) == 0x0800) {  // btst, bchg, bclr, bset #n: the bit number word
        const int kind = (op >> 6) & 3;
        if (mode == 0) {
          static const int kRegister[4] = {10, 12, 14, 12};
          return kind == 0 ? Of(10, 4) : AtMost(kRegister[kind], 4);
        }
        return WithAddress(kind == 0 ? 8 : 12, mode, reg, false, 1);
      }
      if ((op & 0xf100) == 0x0100 && mode != 1) {  // btst, bchg, bclr, bset %dN
        const int kind = (op >> 6) & 3;
        if (mode == 0) return kind == 0 ? Of(6, 2) : AtMost(kind == 2 ? 10 : 8, 2);
        return WithAddress(kind == 0 ? 4 : 8, mode, reg, false);
      }
      // ori, andi, subi, addi, eori, cmpi #imm: 0000 ooo0 ss mmm rrr.
      const int operation = (op >> 9) & 7;
      if ((op & 0x0100) == 0 && size != 3 && operation != 4 && operation != 7) {
        const bool is_long = size == 2;
        const int immediate = is_long ? 2 : 1;
        const bool compare = operation == 6;
        if (mode == 0) return Of(is_long ? (compare ? 14 : 16) : 8, 2 + 2 * immediate);
        return WithAddress(compare ? (is_long ? 12 : 8) : (is_long ? 20 : 12), mode, reg,
                           is_long, immediate);
      }
      return Unknown();
    }
    case 0x1:
    case 0x2:
    case 0x3: {  // move, movea
      const bool is_long = line == 2;
      const Address source = AddressOf(mode, reg, is_long);
      const Address destination = DestinationOf((op >> 6) & 7, (op >> 9) & 7, is_long);
      if (source.cycles < 0 || destination.cycles < 0) return Unknown();
      return Of(4 + source.cycles + destination.cycles,
                2 + 2 * (source.words + destination.words));
    }
    case 0x4: {
      if ((op & 0xffc0) == 0x4e80 || (op & 0xffc0) == 0x4ec0) {  // jsr, jmp
        static const ControlTimes kJmp = {{-1, -1, 8, -1, -1, 10, 14, 0}, {10, 12, 10, 14}};
        const InstructionCycles jmp = ControlOf(kJmp, mode, reg);
        if (jmp.cycles < 0 || (op & 0x40) != 0) return jmp;
        return Of(jmp.cycles + 8, jmp.bytes);
      }
      if ((op & 0xf1c0) == 0x41c0) {  // lea
        static const ControlTimes kLea = {{-1, -1, 4, -1, -1, 8, 12, 0}, {8, 12, 8, 12}};
        return ControlOf(kLea, mode, reg);
      }
      if ((op & 0xfb80) == 0x4880 && mode != 0) {  // movem: the register list word
        const bool is_long = (op & 0x40) != 0;
        const int per = is_long ? 8 : 4;
        const int n = RegisterCount(words[1]);
        const bool to_memory = (op & 0x0400) == 0;
        if (to_memory && mode == 4) return Of(8 + per * n, 4);
        if (!to_memory && mode == 3) return Of(12 + per * n, 4);
        if (!to_memory && (mode == 5 || mode == 7)) {
          const Address a = AddressOf(mode, reg, false);
          if (a.cycles < 0) return Unknown();
          return Of(12 + (a.cycles - 4) + per * n, 4 + 2 * a.words);
        }
        return Unknown();
      }
      if ((op & 0xfff8) == 0x4840) return Of(4, 2);  // swap
      if ((op & 0xfff8) == 0x4880 || (op & 0xfff8) == 0x48c0) return Of(4, 2);  // ext
      if ((op & 0xfff8) == 0x4e50) return Of(16, 4);  // link
      if ((op & 0xfff8) == 0x4e58) return Of(12, 2);  // unlk
      if (op == 0x4e75) return Of(16, 2);            // rts
      if (op == 0x4e71) return Of(4, 2);             // nop
      // clr, neg, negx, not, tst: 0100 oooo ss mmm rrr.
      const int operation = (op >> 8) & 0xf;
      if (size != 3 && (operation == 0x0 || operation == 0x2 || operation == 0x4 ||
                        operation == 0x6 || operation == 0xa)) {
        const bool is_long = size == 2;
        if (operation == 0xa) return WithAddress(4, mode, reg, is_long);  // tst
        if (mode == 0) return Of(is_long ? 6 : 4, 2);
        return WithAddress(is_long ? 12 : 8, mode, reg, is_long);
      }
      return Unknown();
    }
    case 0x5: {
      if ((op & 0xf0f8) == 0x50c8) {  // dbcc: 10 taken, 14 when the count expires
        return Of(next == address + 4 ? 14 : 10, 4);
      }
      if ((op & 0x00c0) == 0x00c0) {  // scc
        if (mode == 0) return AtMost(6, 2);
        return WithAddress(8, mode, reg, false);
      }
      // addq, subq.
      const bool is_long = size == 2;
      if (mode == 0) return Of(is_long ? 8 : 4, 2);
      if (mode == 1) return Of(8, 2);
      return WithAddress(is_long ? 12 : 8, mode, reg, is_long);
    }
    case 0x6:
      return BranchOf(op, address, next);
    case 0x7:
      return Of(4, 2);  // moveq
    case 0x8:
    case 0x9:
    case 0xb:
    case 0xc:
    case 0xd: {
      const int opmode = (op >> 6) & 7;
      if ((line == 0xc || line == 0x8) && opmode == 7) return Unknown();  // muls, divs
      if ((line == 0xc || line == 0x8) && opmode == 3) {  // mulu, divu
        const Address a = AddressOf(mode, reg, false);
        if (a.cycles < 0) return Unknown();
        if (line == 0x8) return {140 + a.cycles, true, 2 + 2 * a.words};
        const uint16_t source = mode == 7 && reg == 4 ? words[1] : 0xffff;
        return {38 + 2 * RegisterCount(source) + a.cycles, !(mode == 7 && reg == 4),
                2 + 2 * a.words};
      }
      if (line == 0xc && (op & 0x01f0) == 0x0140) return Of(6, 2);  // exg
      if ((line == 0x9 || line == 0xd) && (op & 0x0130) == 0x0100 && opmode != 3 &&
          opmode != 7) {  // addx, subx %dN
        return Of(opmode == 6 ? 8 : 4, 2);
      }
      if (opmode == 3 || opmode == 7) {  // adda, suba, cmpa
        const bool is_long = opmode == 7;
        const Address a = AddressOf(mode, reg, is_long);
        if (a.cycles < 0) return Unknown();
        int base = line == 0xb ? 6 : (is_long ? 6 : 8);
        if (line != 0xb && is_long && (mode <= 1 || (mode == 7 && reg == 4))) base = 8;
        return Of(base + a.cycles, 2 + 2 * a.words);
      }
      const bool is_long = (opmode & 3) == 2;
      const Address a = AddressOf(mode, reg, is_long);
      if (a.cycles < 0) return Unknown();
      const bool to_register = opmode < 3 || line == 0xb;
      if (line == 0xb && opmode >= 4) {  // eor %dN,<ea>
        if (mode == 0) return Of(is_long ? 8 : 4, 2);
        return Of((is_long ? 12 : 8) + a.cycles, 2 + 2 * a.words);
      }
      if (to_register) {
        int base = is_long ? 6 : 4;
        if (is_long && line != 0xb && (mode <= 1 || (mode == 7 && reg == 4))) base = 8;
        return Of(base + a.cycles, 2 + 2 * a.words);
      }
      return Of((is_long ? 12 : 8) + a.cycles, 2 + 2 * a.words);
    }
    case 0xe: {
      if (size == 3) return Unknown();  // memory shifts
      const int count = (op & 0x20) != 0 ? -1 : ((op >> 9) & 7) == 0 ? 8 : (op >> 9) & 7;
      if (count < 0) return AtMost(size == 2 ? 8 + 2 * 63 : 6 + 2 * 63, 2);
      return Of((size == 2 ? 8 : 6) + 2 * count, 2);
    }
    default:
      return Unknown();
  }
}
