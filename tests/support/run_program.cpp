// Process runner for end-to-end tests: fork, redirect the three standard
// streams to files in a fresh scratch folder, exec the program, wait.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace talmero::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

fs::path MakeScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "talmero-run-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr) << "cannot make a scratch folder";
  return fs::path(pattern);
}

}  // namespace

std::string ReadSourceFile(const std::string& relativePath) {
  return ReadWholeFile(fs::path(TALMERO_SOURCE_DIR) / relativePath);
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
  for (const auto& [name, bytes] : run.files) {
    WriteWholeFile(folder / name, bytes);
  }
  const fs::path inPath = folder / ".stdin";
  const fs::path outPath = folder / ".stdout";
  const fs::path errPath = folder / ".stderr";
  WriteWholeFile(inPath, run.input);

  std::vector<std::string> argv_strings{TALMERO_BINARY};
  argv_strings.insert(argv_strings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) {
    argv.push_back(s.data());
  }
  argv.push_back(nullptr);

  ProgramResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) {
      _exit(127);
    }
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    unsetenv("TALMERO_DATA");
    for (const auto& [name, value] : run.environment) {
      setenv(name.c_str(), value.c_str(), 1);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name[0] != '.') {
      result.files[name] = ReadWholeFile(entry.path());
    }
  }
  fs::remove_all(folder);
  return result;
}

}  // namespace talmero::testing
