// Preloaded into the build step by its command tests (LD_PRELOAD), to reach from outside the
// failures that only a file system or another user's file brings: with KORRIN_REFUSE_LINKS set,
// every hard link fails, as on a file system without them; with KORRIN_REFUSE_RENAME_TO set to a
// path, a rename over that path fails, as over a file that cannot be replaced. Both with EPERM.
// The other calls go through to the C library.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int Refused() {
  errno = EPERM;
  return -1;
}

}  // namespace

extern "C" int linkat(int from_folder, const char* existing, int to_folder, const char* added,
                      int flags) {
  if (std::getenv("KORRIN_REFUSE_LINKS") != nullptr) return Refused();
  using Linkat = int (*)(int, const char*, int, const char*, int);
  static const Linkat next = Next<Linkat>("linkat");
  return next(from_folder, existing, to_folder, added, flags);
}

extern "C" int rename(const char* from, const char* to) {
  const char* refused = std::getenv("KORRIN_REFUSE_RENAME_TO");
  if (refused != nullptr && std::strcmp(refused, to) == 0) return Refused();
  using Rename = int (*)(const char*, const char*);
  static const Rename next = Next<Rename>("rename");
  return next(from, to);
}
