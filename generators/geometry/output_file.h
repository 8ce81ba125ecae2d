// Writing one file of a command that writes files from a model (the geometry's forms, the cost
// report's): opened, written, flushed and closed, each failure said on stderr as
// "<program>: ..." so that such a command never leaves a half-written file unnoticed.
#ifndef KORRIN_GENERATORS_GEOMETRY_OUTPUT_FILE_H
#define KORRIN_GENERATORS_GEOMETRY_OUTPUT_FILE_H

#include <cstdio>
#include <functional>
#include <string>

// Returns false, having said why, when the file could not be opened or written completely.
bool WriteOutputFile(const char* program, const std::string& path,
                     const std::function<void(std::FILE*)>& write);

#endif  // KORRIN_GENERATORS_GEOMETRY_OUTPUT_FILE_H
