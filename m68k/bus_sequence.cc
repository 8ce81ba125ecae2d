/*
 * Reads a bus sequence token by token and adds up its cost with zero wait states, its end on the
 * ST's bus, or its list of steps. The three public functions share one tokenizer, stop at its end
 * token and refuse a null or malformed sequence; an empty one is valid and costs nothing.
 */
#include "bus_sequence.h"

namespace {

enum class Token { kEnd, kIdle2, kIdle4, kRead, kWrite, kBad };

// The token at `*text`, moving past it and the blanks after it.
Token NextToken(const char** text) {
  const char* at = *text;
  while (*at == ' ') ++at;
  if (*at == '\0') {
    *text = at;
    return Token::kEnd;
  }
  Token token = Token::kBad;
  if (at[0] == 'n') {
    switch (at[1]) {
      case ' ':
      case '\0': token = Token::kIdle2; break;
      case 'n': token = Token::kIdle4; break;
      case 'p': case 'r': case 'R': case 'u': case 'U': token = Token::kRead; break;
      case 'w': case 'W': case 's': case 'S': token = Token::kWrite; break;
      default: break;
    }
  }
  const int length = token == Token::kIdle2 ? 1 : 2;
  // A token must end at a blank or the terminator, so "nnn" is refused, not read as "nn" and "n".
  if (token != Token::kBad && at[length] != ' ' && at[length] != '\0') token = Token::kBad;
  at += length;
  while (*at == ' ') ++at;
  *text = at;
  return token;
}

}  // namespace

BusSequenceCount CountBusSequence(const char* sequence) {
  BusSequenceCount count;
  if (sequence == nullptr) return count;
  for (const char* at = sequence;;) {
    switch (NextToken(&at)) {
      case Token::kEnd: count.ok = true; return count;
      case Token::kIdle2: count.cycles += 2; break;
      case Token::kIdle4: count.cycles += 4; break;
      case Token::kRead: count.cycles += 4, ++count.reads; break;
      case Token::kWrite: count.cycles += 4, ++count.writes; break;
      // A fresh count drops what was added before the bad token.
      case Token::kBad: return BusSequenceCount{};
    }
  }
}

int RunOnStBus(int clock, const char* sequence) {
  if (sequence == nullptr) return -1;
  for (const char* at = sequence;;) {
    switch (NextToken(&at)) {
      case Token::kEnd: return clock;
      case Token::kIdle2: clock += 2; break;
      case Token::kIdle4: clock += 4; break;
      case Token::kRead:
      // Rounds up to a multiple of 4, then adds the access: "n np" from clock 0 reaches 2, waits
      // until 4 and ends at 8, against 6 cycles without waits.
      case Token::kWrite: clock = (clock + 3) / 4 * 4 + 4; break;
      case Token::kBad: return -1;
    }
  }
}

bool ParseBusSequence(const char* sequence, std::vector<BusStep>* steps) {
  steps->clear();
  if (sequence == nullptr) return false;
  for (const char* at = sequence;;) {
    switch (NextToken(&at)) {
      case Token::kEnd: return true;
      case Token::kIdle2: steps->push_back(BusStep::kIdle2); break;
      case Token::kIdle4: steps->push_back(BusStep::kIdle4); break;
      case Token::kRead: steps->push_back(BusStep::kRead); break;
      case Token::kWrite: steps->push_back(BusStep::kWrite); break;
      // The steps before the bad token stay in the list.
      case Token::kBad: return false;
    }
  }
}
