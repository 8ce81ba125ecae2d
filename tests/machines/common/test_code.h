// Small pieces of code for the machine harnesses' own tests.
#ifndef KORRIN_TESTS_MACHINES_COMMON_TEST_CODE_H
#define KORRIN_TESTS_MACHINES_COMMON_TEST_CODE_H

#include <gtest/gtest.h>

#include <string>

#include "m68k_assembler.h"

// `body`, which starts at the label "start", assembled; the test fails where it does not
// assemble.
inline AssembledCode AssembleTestCode(const std::string& body) {
  AssembledCode code;
  std::string error;
  EXPECT_TRUE(AssembleText(ConfiguredToolPaths(), ".data\nstart:\n" + body, &code, &error))
      << error;
  return code;
}

#endif  // KORRIN_TESTS_MACHINES_COMMON_TEST_CODE_H
