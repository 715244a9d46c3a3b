// Process runner for end-to-end tests: spawn the program in a fresh scratch
// folder with the three standard streams redirected to files there, wait.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/whole_file.h"

namespace talmero::testing {
namespace {

namespace fs = std::filesystem;

// RunProgram fills a fresh folder with coefficient files and the run's own files and links, starts
// the program there, and gathers its status, output and files before deleting the folder. Standard
// input is a file unless the run names a signal; then it is a pipe that this process holds open,
// which SendSignalWhenWaiting feeds before it polls for the point of the signal. The captured
// streams are dot files in the same folder, so polling can read the output while the program still
// runs, and the final gathering passes over them.
fs::path MakeScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "talmero-run-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern's own buffer, so the folder's path is afterwards read
  // from pattern.
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr) << "cannot make a scratch folder";
  return fs::path(pattern);
}

// Feeds the input, waits until the program shows the prompt (or has written
// the file) that the run names, and sends the signal; after 20 s without it
// the program is killed.
// True when the program has taken every byte of its input pipe and sleeps:
// it is single-threaded and waits for nothing else, so it waits at a read.
bool WaitsForInput(pid_t pid, int pipeReadEnd) {
  int unread = 0;
  // FIONREAD counts the bytes still in the pipe, which this process can ask because it keeps its
  // own copy of the read end.
  if (ioctl(pipeReadEnd, FIONREAD, &unread) != 0 || unread != 0) {
    return false;
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name stands in parentheses and may itself hold blanks or parentheses, so the last
  // one is the anchor: in "42 (a) b) S 1" the state letter S comes two places after it. A process
  // that is gone gives an empty line and so false.
  const std::size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

void SendSignalWhenWaiting(const ProgramRun& run, const fs::path& folder, pid_t pid, int input,
                           int pipeReadEnd) {
  // A write may take only part of the bytes, so each round goes on from where the last one
  // stopped.
  for (std::size_t written = 0; written < run.input.size();) {
    const ssize_t n = write(input, run.input.data() + written, run.input.size() - written);
    if (n <= 0) {
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // The first condition that is set decides: signalWhenWaiting, then signalAfterFile, then
  // signalAfter.
  const auto ready = [&] {
    if (run.signalWhenWaiting) {
      return WaitsForInput(pid, pipeReadEnd);
    }
    if (!run.signalAfterFile.empty()) {
      std::error_code error;
      // On failure file_size returns the largest unsigned value, which is above 0, so a file not
      // yet there is ruled out only by the error check after it.
      return fs::file_size(folder / run.signalAfterFile, error) > 0 && !error;
    }
    return ReadBytes(folder / ".stdout").ends_with(run.signalAfter);
  };
  for (int waited = 0; waited < 10000; ++waited) {
    siginfo_t ended = {};
    // WNOHANG also returns 0 when the program still runs, and si_pid, zeroed above, tells the two
    // apart. WNOWAIT leaves the exit status for the waitpid in RunProgram.
    if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == pid) {
      if (!run.signalWhenWaiting) {
        ADD_FAILURE() << "the program ended before the signal";
      }
      return;
    }
    if (ready()) {
      kill(pid, run.signal);
      return;
    }
    usleep(2000);
  }
  ADD_FAILURE() << "the program never reached the point of the signal";
  kill(pid, SIGKILL);
}

}  // namespace

std::string ReadSourceFile(const std::string& relativePath) {
  return ReadBytes(fs::path(TALMERO_SOURCE_DIR) / relativePath);
}

ProgramResult RunProgram(const ProgramRun& run) {
  const fs::path folder = MakeScratchFolder();
  const fs::path source(TALMERO_SOURCE_DIR);
  if (run.shippedCoefficients) {
    fs::copy_file(source / "data/LOWGAM.DAT", folder / "LOWGAM.DAT");
    fs::copy_file(source / "data/HIGHGAM.DAT", folder / "HIGHGAM.DAT");
  } else if (run.fixtureCoefficients) {
    fs::copy_file(source / "tests/fixtures/LOWGAM.DAT", folder / "LOWGAM.DAT");
    fs::copy_file(source / "tests/fixtures/HIGHGAM.DAT", folder / "HIGHGAM.DAT");
  }
  // These are written after the coefficients, so a run's own LOWGAM.DAT replaces the copied one. A
  // link has no such right: create_symlink throws when the name is taken.
  for (const auto& [name, bytes] : run.files) {
    WriteBytes(folder / name, bytes);
  }
  for (const auto& [name, target] : run.links) {
    fs::create_symlink(target, folder / name);
  }
  const fs::path inPath = folder / ".stdin";
  const fs::path outPath = folder / ".stdout";
  const fs::path errPath = folder / ".stderr";
  WriteBytes(inPath, run.input);

  std::vector<std::string> argv_strings{TALMERO_BINARY};
  argv_strings.insert(argv_strings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into argv_strings, which must not change from here until the spawn.
  for (auto& s : argv_strings) {
    argv.push_back(s.data());
  }
  argv.push_back(nullptr);

  // posix_spawn rather than fork: a sanitized test process has a large
  // address space whose page tables fork would copy for every run.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  int inputPipe[2] = {-1, -1};
  if (run.signal != 0) {
    EXPECT_EQ(pipe(inputPipe), 0);
    // The child keeps the pipe only as descriptor 0. With a copy of the write end it would never
    // see the end of its input.
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
    posix_spawn_file_actions_addclose(&actions, inputPipe[0]);
    posix_spawn_file_actions_addclose(&actions, inputPipe[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  ProgramResult result;
  // The program's environment: the test's own without TALMERO_DATA, and
  // the run's variables.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('='));
    // A name that the run sets is left out here and added below, so it occurs only once.
    if (name != "TALMERO_DATA" && !run.environment.contains(name)) {
      environment.push_back(variable);
    }
  }
  for (const auto& [name, value] : run.environment) {
    environment.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
  if (spawned != 0) {
    fs::remove_all(folder);
    return result;
  }
  if (run.cpuSecondsLimit > 0) {
    const rlimit limit{static_cast<rlim_t>(run.cpuSecondsLimit),
                       static_cast<rlim_t>(run.cpuSecondsLimit)};
    prlimit(pid, RLIMIT_CPU, &limit, nullptr);
  }
  if (run.signal != 0) {
    SendSignalWhenWaiting(run, folder, pid, inputPipe[1], inputPipe[0]);
    // Closed only after the signal, so that until then the program waits for input instead of
    // meeting its end.
    close(inputPipe[0]);
    close(inputPipe[1]);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // A link to a regular file counts as one and yields its target's bytes.
    if (entry.is_regular_file() && name[0] != '.') {
      result.files[name] = ReadBytes(entry.path());
    }
  }
  fs::remove_all(folder);
  return result;
}

}  // namespace talmero::testing
