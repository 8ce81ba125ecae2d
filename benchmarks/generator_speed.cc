// How long each generator takes against cat writing the same bytes: every program named is run
// many times, alternating with `cat` of its own output, each with standard output a regular
// file, and the medians of the wall times and their ratio are printed. Alternating runs share
// whatever the machine is doing at the time, so the ratio is steadier than either figure.
//   generator_speed <runs> <program>...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs argv with standard output truncated into `out_path`; returns the wall time in seconds,
// or a negative value when the program could not be run or did not exit 0.
double TimedRun(const std::vector<std::string>& argv, const std::string& out_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawn_error = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(),
                                      environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

bool ReadFile(const std::string& path, std::string* text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[1 << 16];
  std::size_t got;
  text->clear();
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
  std::fclose(file);
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times one generator against cat; returns false when a run failed or changed its output.
bool Compare(const std::string& program, int runs, const std::string& dir) {
  const std::string reference = dir + "/reference";
  const std::string out = dir + "/out";
  std::string expected, got;
  if (TimedRun({program}, reference) < 0 || !ReadFile(reference, &expected)) {
    std::fprintf(stderr, "generator_speed: %s did not run\n", program.c_str());
    return false;
  }
  std::vector<double> generator_times, cat_times;
  for (int i = 0; i < runs; ++i) {
    const double generator = TimedRun({program}, out);
    if (generator < 0 || !ReadFile(out, &got) || got != expected) {
      std::fprintf(stderr, "generator_speed: run %d of %s failed or wrote other bytes\n", i,
                   program.c_str());
      return false;
    }
    const double cat = TimedRun({"/bin/cat", reference}, out);
    if (cat < 0) {
      std::fprintf(stderr, "generator_speed: cat failed\n");
      return false;
    }
    generator_times.push_back(generator);
    cat_times.push_back(cat);
  }
  const double g = Median(generator_times), c = Median(cat_times);
  const char* name = std::strrchr(program.c_str(), '/');
  std::printf("%-9s %7zu bytes  generator %.3f ms  cat %.3f ms  ratio %.2f  (medians of %d)\n",
              name != nullptr ? name + 1 : program.c_str(), expected.size(), g * 1e3, c * 1e3,
              g / c, runs);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc >= 3 ? std::atoi(argv[1]) : 0;
  if (runs < 1) {
    std::fprintf(stderr, "usage: generator_speed <runs> <program>...\n");
    return 2;
  }
  char pattern[] = "/tmp/korrin-speed-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  bool ok = true;
  for (int i = 2; ok && i < argc; ++i) ok = Compare(argv[i], runs, dir);
  std::remove((std::string(dir) + "/reference").c_str());
  std::remove((std::string(dir) + "/out").c_str());
  rmdir(dir);
  return ok ? 0 : 1;
}
