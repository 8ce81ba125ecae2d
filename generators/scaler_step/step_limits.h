// What the build step accepts and the bounds it keeps, stated once. korrin_generate_scalers
// passes the time limit explicitly and checks SECTION and KORRIN_SCALERS_TIMEOUT at configure
// time against its own copy of these values, which a test holds equal to this header.
#ifndef KORRIN_GENERATORS_SCALER_STEP_STEP_LIMITS_H
#define KORRIN_GENERATORS_SCALER_STEP_STEP_LIMITS_H

#include <cstddef>

// The time limit of a program's run, in whole seconds: the default and its bounds.
constexpr int kDefaultSeconds = 60;
constexpr int kFewestSeconds = 1;
constexpr int kMostSeconds = 86400;

// The sections the derived assembler sources may start with; without --section they keep the
// generated file's own, .data.
constexpr const char* kSections[] = {".text", ".data"};

// What a program may write on either stream before it is stopped: a scaler file is some 170 kB,
// and a program that writes without end would otherwise fill the memory before its time is up.
constexpr std::size_t kMostOutputMebibytes = 64;

#endif  // KORRIN_GENERATORS_SCALER_STEP_STEP_LIMITS_H
