/*
 * Reads the step's command line into StepArguments and looks for misuses, first in the values and
 * then in the paths. ParseStepArguments stores the values through the kOptions table;
 * FindPathMisuse works on the filled structure, so it comes after. Both return the first misuse in
 * words, or an empty string. The file system is only looked at, with realpath and stat, and
 * nothing in it is changed.
 */
#include "step_arguments.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "scaler_tables.h"
#include "step_limits.h"

namespace {

// The pointer to member lets one loop fill any string field. --timeout is not in the table because
// its text must go through ParseSeconds before it becomes a number.
struct Option {
  const char* name;
  std::string StepArguments::*value;
};

const Option kOptions[] = {
    {"--kind", &StepArguments::kind},     {"--program", &StepArguments::program},
    {"--output", &StepArguments::output}, {"--asm", &StepArguments::assembly},
    {"--c", &StepArguments::c_part},      {"--section", &StepArguments::section},
    {"--lock", &StepArguments::lock},     {"--timeout-setting", &StepArguments::timeout_setting},
};

bool IsSection(const std::string& name) {
  for (const char* section : kSections) {
    if (name == section) return true;
  }
  return false;
}

// The last part of a path, after its last slash.
std::string LastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A path with a trailing slash gives an empty part, which FindPathMisuse reports as a folder.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".". Repeated calls therefore end at "/" or ".",
// which ResolvedFolder uses as its stop.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder's path with its existing part resolved (links, "." and ".."), and the missing rest
// appended with "." and ".." taken as written: what a file in it will be reached through.
std::string ResolvedFolder(const std::string& folder) {
  std::string head = folder;
  std::vector<std::string> missing;
  char real[PATH_MAX];
  while (realpath(head.c_str(), real) == nullptr) {
    // Only a missing part is worth going up for; after any other error the folder is returned as
    // it was written. "/" and "." are their own folders here, so going on from them would never
    // end.
    if (errno != ENOENT || head == "/" || head == ".") return folder;
    missing.push_back(LastPart(head));
    head = FolderPart(head);
  }
  std::string resolved = real;
  // The parts were pushed deepest first, so they are appended in reverse. If only /t exists,
  // "/t/x/y" stores y, then x, and is rebuilt as /t, /t/x, /t/x/y.
  for (auto part = missing.rbegin(); part != missing.rend(); ++part) {
    // Empty parts come from doubled or trailing slashes and add nothing to the path.
    if (*part == "" || *part == ".") continue;
    if (*part == "..") {
      resolved = FolderPart(resolved);
    } else {
      resolved += (resolved == "/" ? "" : "/") + *part;
    }
  }
  return resolved;
}

// The directory entry a path names, as one string for all its spellings.
std::string EntryOf(const std::string& path) {
  // Only the folder is resolved, not the last part: "b" and "./b" give one string, while a link
  // and the file it points to stay two entries.
  return ResolvedFolder(FolderPart(path)) + "/" + LastPart(path);
}

// stat follows links, so a link and its target are the same file here. An inode number is unique
// only within its device, hence both are compared. A path that does not exist yet matches nothing.
bool SameFile(const std::string& one, const std::string& other) {
  struct stat first {
  }, second{};
  return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

std::string UsageText() {
  std::string sections;
  for (const char* section : kSections)
    sections += std::string(sections.empty() ? "" : "|") + section;
  return "usage: korrin-scaler-step --kind opaque|transparent --program <generator> --output "
         "<file>\n"
         "       [--asm <file>] [--c <file>] [--section " +
         sections +
         "] [--timeout <seconds>]\n"
         "       [--timeout-setting <name>] [--lock <file>]\n"
         "Runs the generator and makes --output hold its output, and --asm and --c the sources\n"
         "derived from it, rewriting only the files that differ, all of them or none.\n"
         "--timeout is whole seconds from " +
         std::to_string(kFewestSeconds) + " to " + std::to_string(kMostSeconds) + ", " +
         std::to_string(kDefaultSeconds) +
         " when not given.\n"
         "The generator runs in a process group of its own, which is killed when the run ends,\n"
         "however it ends; a process that leaves that group (setsid) is left running.\n"
         "--timeout-setting names how the caller sets it, for the message of a program stopped "
         "there.\n"
         "--lock is a file of the build tree, locked while the step works: runs of one tree take "
         "turns.\n"
         "The output folders are locked while the files are compared and replaced.\n"
         "Exit status: 0 when every file holds what it should; 1 on a failure, whose message says\n"
         "what became of each file; 2 on a misuse of these options, which touches nothing.\n";
}

bool ParseSeconds(const std::string& text, int& seconds) {
  // Digits only, the first not 0, and no more of them than the largest value has.
  const std::size_t most_digits = std::to_string(kMostSeconds).size();
  if (text.empty() || text.size() > most_digits || text[0] < '1' || text[0] > '9') return false;
  // The length test above bounds this sum: 86400 has five digits, so the value stays at or below
  // 99999 and cannot overflow. "99999" gets through the loop and is refused by the range test;
  // seconds is written only on success.
  long value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + (digit - '0');
  }
  if (value < kFewestSeconds || value > kMostSeconds) return false;
  seconds = static_cast<int>(value);
  return true;
}

std::string ParseStepArguments(int argc, const char* const* argv, StepArguments& arguments) {
  // Starting from empty fields matters: below, an empty string means that an option was not given,
  // both for repeats and for the required ones.
  arguments = StepArguments{};
  std::string timeout;
  // Arguments are taken in pairs of name and value; the word after a name is its value whatever it
  // looks like.
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    std::string* value = name == "--timeout" ? &timeout : nullptr;
    for (const Option& option : kOptions) {
      if (name == option.name) value = &(arguments.*option.value);
    }
    if (value == nullptr) return "unknown argument '" + name + "'";
    // An empty value is refused because the test for a repeated option could not tell it from one
    // never given.
    if (i + 1 >= argc || std::string(argv[i + 1]).empty()) return "no value given after " + name;
    if (!value->empty()) return name + " is given twice";
    *value = argv[i + 1];
  }
  if (arguments.kind != kOpaqueFile.name && arguments.kind != kTransparentFile.name) {
    return "--kind is opaque or transparent";
  }
  if (arguments.program.empty() || arguments.output.empty())
    return "--program and --output are needed";
  if (!arguments.section.empty() && !IsSection(arguments.section)) {
    return "--section is one of the sections in the usage below, not '" + arguments.section + "'";
  }
  // The default goes in first, and a given --timeout replaces it only if ParseSeconds accepts it.
  arguments.seconds = kDefaultSeconds;
  if (!timeout.empty() && !ParseSeconds(timeout, arguments.seconds)) {
    return "--timeout is a whole number of seconds from " + std::to_string(kFewestSeconds) +
           " to " + std::to_string(kMostSeconds) + ", not '" + timeout + "'";
  }
  return "";
}

std::vector<std::string> OutputPaths(const StepArguments& arguments) {
  std::vector<std::string> paths = {arguments.output};
  if (!arguments.assembly.empty()) paths.push_back(arguments.assembly);
  if (!arguments.c_part.empty()) paths.push_back(arguments.c_part);
  return paths;
}

std::string FindPathMisuse(const StepArguments& arguments) {
  std::vector<std::string> paths = OutputPaths(arguments);
  // The lock file joins the checks for folders and shared names, but not the last loop, which
  // covers only the files the step writes.
  if (!arguments.lock.empty()) paths.push_back(arguments.lock);
  for (const std::string& path : paths) {
    const std::string name = LastPart(path);
    if (name.empty() || name == "." || name == "..") return path + " names a folder, not a file";
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t j = i + 1; j < paths.size(); ++j) {
      // Entries are compared and not inodes, because the files need not exist yet. Two hard links
      // to one file therefore count as different paths.
      if (EntryOf(paths[i]) == EntryOf(paths[j]))
        return paths[i] + " and " + paths[j] + " name the same file";
    }
  }
  for (const std::string& path : OutputPaths(arguments)) {
    // On Linux /proc/self/exe leads to the running executable, so this finds the step's own file
    // however it was started. Both tests see through links, unlike the comparison of entries
    // above.
    if (SameFile(path, arguments.program) || SameFile(path, "/proc/self/exe")) {
      return path + " is a program this step runs; it is not written over";
    }
  }
  return "";
}
