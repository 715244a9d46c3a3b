// The command line of talmero-lbrf, run as a user runs it: every command
// describes its options on standard output under --help, and a bad value
// ends in exactly one line on standard error, exit status 2, and nothing
// simulated or written.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/tools/fit_test_files.h"

namespace talmero::lbrf {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchFolder;

#ifdef TALMERO_LBRF_BINARY
// What one run of the program leaves behind. The status starts at -1, which no real exit code (0
// to 255) can equal, so a run that never finished normally cannot pass for the 0 or the 2 that the
// tests expect.
struct Outcome {
  int status = -1;
  // The full contents of both streams, untrimmed: the refusal test compares them byte for byte,
  // closing newline included.
  std::string out, err;
};

// Runs the generator with `arguments` in `folder`, capturing both streams.
Outcome RunGenerator(const ScratchFolder& folder, const std::string& arguments) {
  // The shell enters the scratch folder first, so out.txt, err.txt and any relative path the
  // program uses by default resolve there, and && keeps the program from running elsewhere if that
  // step fails. For the same reason the binary macro has to be a string literal holding an
  // absolute path. The quotes keep spaces in the two paths together, while the arguments stay
  // unquoted so that the shell splits them: "simulate --seed -1" arrives as three words and "" as
  // none. A new case must therefore avoid characters the shell treats specially.
  const std::string command = "cd '" + folder.path().string() + "' && '" TALMERO_LBRF_BINARY "' " +
                              arguments + " > out.txt 2> err.txt";
  // Returns only once the shell has ended, so both files are complete when they are read below.
  // The value is a wait status, not the exit code: on Linux an exit with 2 comes back as 512.
  const int raw = std::system(command.c_str());
  Outcome o;
  // WEXITSTATUS has a meaning only after a normal exit, hence the WIFEXITED test first; anything
  // else becomes -1. If the program itself dies from a signal, the shell usually reports 128 plus
  // the signal number, which matches neither expected status.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // Each run's redirections truncate both files, so what is read here belongs to this run even
  // though the cases share a folder.
  o.out = ReadBytes(folder.File("out.txt"));
  o.err = ReadBytes(folder.File("err.txt"));
  return o;
}

// Runs each bad command line as a separate process and compares status and both streams exactly.
// The check on the file system comes after the loop, so it covers all the cases at once.
TEST(GeneratorCommandLine, RefusesBadValuesWithOneLineAndStatusTwo) {
  struct Case {
    const char* arguments;
    const char* message;  // the whole of standard error
  };
  // Each message names the subcommand, the option, the accepted values and the rejected text as
  // typed, so changing a limit in the program means changing its line here. Several cases sit
  // right at a limit: --distances 1 is just below the range 2 to 1000, and --stretch 1 is the
  // excluded upper end itself. Values such as -1 also show that a leading minus is read as the
  // option's value, not as another option. Adjacent literals are joined, so the line breaks inside
  // a message do not appear in it.
  const Case kCases[] = {
      {"simulate --electrons thick",
       "talmero-lbrf simulate: --electrons: thick not in {starting-point,condensed-history} (see "
       "--help).\n"},
      {"adjoint --electron-tracks 5",
       "talmero-lbrf adjoint: --electron-tracks: needs a whole number from 10 to 1000000, not 5 "
       "(see --help).\n"},
      {"adjoint --tracks-up-to 0",
       "talmero-lbrf adjoint: --tracks-up-to: needs a positive number, not 0 (see --help).\n"},
      {"simulate --seed -1",
       "talmero-lbrf simulate: --seed: needs a whole number of at least 0, not -1 (see --help).\n"},
      {"simulate --seed 1.5", "talmero-lbrf simulate: --seed: needs a whole number of at least 0, "
                              "not 1.5 (see --help).\n"},
      {"simulate --histories 0",
       "talmero-lbrf simulate: --histories: needs a whole number of at least 1, not 0 (see "
       "--help).\n"},
      {"simulate --histories -5",
       "talmero-lbrf simulate: --histories: needs a whole number of at least 1, not -5 (see "
       "--help).\n"},
      {"simulate --split 0",
       "talmero-lbrf simulate: --split: needs a positive number, not 0 (see --help).\n"},
      {"simulate --split -2",
       "talmero-lbrf simulate: --split: needs a positive number, not -2 (see --help).\n"},
      {"simulate --threads 0",
       "talmero-lbrf simulate: --threads: needs a whole number from 1 to 1024, not 0 (see "
       "--help).\n"},
      {"simulate --threads -3",
       "talmero-lbrf simulate: --threads: needs a whole number from 1 to 1024, not -3 (see "
       "--help).\n"},
      {"simulate --chunk 0",
       "talmero-lbrf simulate: --chunk: needs a whole number of at least 1, not 0 (see --help).\n"},
      {"simulate --distances 1",
       "talmero-lbrf simulate: --distances: needs a whole number from 2 to 1000, not 1 (see "
       "--help).\n"},
      // Counts and values that would exhaust the memory or never end.
      {"simulate --distances 2000000000",
       "talmero-lbrf simulate: --distances: needs a whole number from 2 to 1000, not 2000000000 "
       "(see --help).\n"},
      {"simulate --threads 100000",
       "talmero-lbrf simulate: --threads: needs a whole number from 1 to 1024, not 100000 (see "
       "--help).\n"},
      {"simulate --energies 1e20",
       "talmero-lbrf simulate: --energies: needs energies from 0.01 to 100 MeV separated by "
       "commas, not 1e20 (see --help).\n"},
      {"simulate --averaging-radius 1e300",
       "talmero-lbrf simulate: --averaging-radius: needs a positive number up to 0.5, not 1e300 "
       "(see --help).\n"},
      {"adjoint --ordinates 100000000",
       "talmero-lbrf adjoint: --ordinates: needs a whole number from 4 to 1024, not 100000000 "
       "(see --help).\n"},
      {"adjoint --energies 0.001",
       "talmero-lbrf adjoint: --energies: needs energies from 0.01 to 100 MeV separated by "
       "commas, not 0.001 (see --help).\n"},
      {"simulate --averaging-radius 0",
       "talmero-lbrf simulate: --averaging-radius: needs a positive number up to 0.5, not 0 (see "
       "--help).\n"},
      {"simulate --score-roulette -1",
       "talmero-lbrf simulate: --score-roulette: needs a number of at least 0, not -1 (see "
       "--help).\n"},
      {"simulate --stretch 1",
       "talmero-lbrf simulate: --stretch: needs a number from 0 up to (not including) 1, not 1 "
       "(see --help).\n"},
      {"simulate --energies 1,,2",
       "talmero-lbrf simulate: --energies: needs energies from 0.01 to 100 MeV separated by "
       "commas, not 1,,2 (see --help).\n"},
      {"simulate --more-histories 2:0",
       "talmero-lbrf simulate: --more-histories: needs E:F, a positive energy in MeV and a "
       "positive factor, not 2:0 (see --help).\n"},
      {"simulate --frobnicate",
       "talmero-lbrf simulate: The following argument was not expected: --frobnicate (see "
       "--help).\n"},
      {"simulate --out", "talmero-lbrf simulate: --out: 1 required TEXT missing (see --help).\n"},
      {"simulate --quantity H10",
       "talmero-lbrf simulate: --quantity: H10 not in {air-dose,h10,effective-ap,effective-iso} "
       "(see --help).\n"},
      {"simulate --quantity",
       "talmero-lbrf simulate: --quantity: 1 required air-dose|h10|effective-ap|effective-iso "
       "missing (see --help).\n"},
      {"simulate --energy-window 0.2:0.1",
       "talmero-lbrf simulate: --energy-window: needs E1:E2, energies in MeV with 0 < E1 < E2, "
       "not 0.2:0.1 (see --help).\n"},
      {"ratios --air nowhere.txt",
       "talmero-lbrf ratios: --air: File does not exist: nowhere.txt (see --help).\n"},
      {"rebuild --quantity effective-pa",
       "talmero-lbrf rebuild: --quantity: effective-pa not in "
       "{air-dose,h10,effective-ap,effective-iso} (see --help).\n"},
      {"fit --quantity effective",
       "talmero-lbrf fit: --quantity: effective not in {air-dose,h10,effective-ap,effective-iso} "
       "(see --help).\n"},
      {"rebuild --threads 0",
       "talmero-lbrf rebuild: --threads: needs a whole number from 1 to 1024, not 0 (see "
       "--help).\n"},
      {"validate --histories 1",
       "talmero-lbrf validate: --histories: needs a whole number of at least 2, not 1 (see "
       "--help).\n"},
      {"fit --objective simplex",
       "talmero-lbrf fit: --objective: simplex not in {minimax,least-squares} (see --help).\n"},
      {"fit --c-bound 0",
       "talmero-lbrf fit: --c-bound: needs a positive number, not 0 (see --help).\n"},
      {"fit --bogus",
       "talmero-lbrf fit: The following argument was not expected: --bogus (see --help).\n"},
      {"frobnicate", "talmero-lbrf: unknown command frobnicate (commands: simulate, fit, validate, "
                     "rebuild, assemble, adjoint, ratios, check-set, electrons; "
                     "see "
                     "--help).\n"},
      {"", "talmero-lbrf: A subcommand is required (see --help).\n"},
      {"assemble --out x.txt", "talmero-lbrf assemble: pieces is required (see --help).\n"},
  };
  // Shared by the whole loop, so a table written by any one case would still be there for the
  // check at the end.
  ScratchFolder folder("talmero-lbrf-command-line");
  for (const Case& c : kCases) {
    // The expectations below are the same source lines for every case; the trace adds the
    // arguments to a failure so that it can be told which case broke.
    SCOPED_TRACE(c.arguments);
    const Outcome o = RunGenerator(folder, c.arguments);
    EXPECT_EQ(o.status, 2);
    // Equality rather than a search: a second line or a usage text after the message would fail
    // here.
    EXPECT_EQ(o.err, c.message);
    EXPECT_EQ(o.out, "");
  }
  // Nothing ran: no table was written where the default --out points.
  EXPECT_FALSE(fs::exists(folder.path() / "data" / "response" / "air-response.txt"));
}

// Looks for fragments of the help text instead of comparing it whole, so wording, order and layout
// may change freely, but the listed names, types and defaults may not.
TEST(GeneratorCommandLine, HelpDescribesEveryOptionOnStandardOutput) {
  struct Case {
    const char* arguments;
    // Fragments that each have to occur somewhere in standard output; their order here does not
    // matter.
    std::vector<const char*> shown;
  };
  // A bare name only has to be present, while a longer entry also fixes the type, the allowed
  // range and, after the last equals sign, the default: "--averaging-radius FLOAT:0<X<=0.5=0.01"
  // means above 0, up to 0.5, and 0.01 if not given. The default --out of simulate is also the
  // path whose absence the refusal test checks, so the two must change together.
  const Case kCases[] = {
      {"--help", {"simulate", "fit", "validate", "rebuild", "assemble"}},
      {"assemble --help", {"pieces", "--out"}},
      {"simulate --help",
       {"--histories UINT:WHOLE>=1=45000",
        "--seconds",
        "--threads",
        "--seed UINT:WHOLE>=0=20261222",
        "--energies",
        "--distances",
        "--chunk",
        "--data TEXT=data/xs",
        "--out TEXT=data/response/air-response.txt",
        "--no-bremsstrahlung",
        "--split",
        "--no-split",
        "--averaging-radius FLOAT:0<X<=0.5=0.01",
        "--score-roulette",
        "--bremsstrahlung-roulette",
        "--annihilation-quadrature",
        "--stretch",
        "--detector-roulette",
        "--more-histories",
        "--analog-first-out",
        "--quiet",
        "--quantity air-dose|h10|effective-ap|effective-iso=air-dose",
        "--conversion-data TEXT=data/conversion"}},
      {"rebuild --help",
       {"--nodes-per-decade INT:4..1000=70", "--ordinates INT:4..1024:EVEN=96",
        "--out TEXT=data/response/air-response.txt", "--no-error-run", "--threads", "--quantity"}},
      {"fit --help",
       {"--quantity air-dose|h10|effective-ap|effective-iso=air-dose", "--table", "--output-dir",
        "--report", "--objective minimax|least-squares=minimax", "--c-bound FLOAT:POSITIVE=2",
        "--off-grid-table"}},
      {"validate --help",
       {"--table", "--no-bremsstrahlung-table", "--data", "--out", "--coefficients TEXT=data",
        "--histories", "--threads", "--skip-single-scattering", "--skip-second-scatter"}},
  };
  ScratchFolder folder("talmero-lbrf-help");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = RunGenerator(folder, c.arguments);
    // Asking for help counts as success, so the status is 0 and standard error stays empty, the
    // reverse of a refused value.
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    for (const char* text : c.shown) {
      // A missing fragment does not stop the loop, so one run reports all that are absent, each
      // followed by the help text actually printed.
      EXPECT_NE(o.out.find(text), std::string::npos) << text << "\n" << o.out;
    }
  }
}
#endif

}  // namespace
}  // namespace talmero::lbrf
