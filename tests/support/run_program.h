// Runs the talmero program in a scratch folder as a user would: standard input
// from a script, standard output and error captured byte for byte, the exit
// status, and every file the folder holds afterwards.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace talmero::testing {

struct ProgramRun {
  std::string input;                         // bytes fed to standard input
  std::map<std::string, std::string> files;  // files placed in the folder first (name -> bytes)
  std::map<std::string, std::string> links;  // symbolic links placed there (name -> target)
  std::vector<std::string> arguments;        // command-line arguments
  // Set in the program's environment; TALMERO_DATA is unset unless given here.
  std::map<std::string, std::string> environment;
  bool fixtureCoefficients = true;   // copy tests/fixtures/LOWGAM.DAT and HIGHGAM.DAT
  bool shippedCoefficients = false;  // copy data/LOWGAM.DAT and HIGHGAM.DAT instead
  int cpuSecondsLimit = 0;           // when above 0, the run is killed after this much CPU time
  // With a signal, standard input is a pipe that stays open after the input,
  // and the signal is sent once standard output ends with signalAfter (the
  // program then waits for an answer the input does not hold), or, with
  // signalAfterFile, once that file of the folder is no longer empty.
  // With signalWhenWaiting, once the program has read every byte of the
  // input and sleeps (it then waits at a question); a program that ends
  // before is no failure of the run.
  int signal = 0;
  std::string signalAfter;
  std::string signalAfterFile;
  bool signalWhenWaiting = false;
};

struct ProgramResult {
  std::string out;                           // standard output
  std::string err;                           // standard error
  int status = -1;                           // exit status (-1 if killed by a signal)
  int signal = 0;                            // the signal that ended the program, if one did
  std::map<std::string, std::string> files;  // every regular file of the folder afterwards
};

ProgramResult RunProgram(const ProgramRun& run);

// Reads a file of the source tree (path relative to the repository root).
std::string ReadSourceFile(const std::string& relativePath);

}  // namespace talmero::testing
