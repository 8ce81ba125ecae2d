// Writing one of the report's files: opened, written, flushed and closed, each failure said on
// stderr as "<program>: ..." so that a report command never leaves a half-written file unnoticed.
#ifndef KORRIN_REPORT_REPORT_FILE_H
#define KORRIN_REPORT_REPORT_FILE_H

#include <cstdio>
#include <functional>
#include <string>

// Returns false, having said why, when the file could not be opened or written completely.
bool WriteReportFile(const char* program, const std::string& path,
                     const std::function<void(std::FILE*)>& write);

#endif  // KORRIN_REPORT_REPORT_FILE_H
