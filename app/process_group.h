// The processes that run one program together: this process alone, or the
// ranks an MPI launcher (mpirun, or srun with PMIx) started, where the
// program is built with MPI. Rank 0 runs the program; the other ranks serve
// it the Monte Carlo chunks of each case (app/monte_carlo_worker.h).
#pragma once

#include <string_view>
#include <vector>

namespace talmero {

class ProcessGroup {
public:
  // This process alone.
  ProcessGroup() = default;
  // The ranks of the MPI launcher that started this process (MPI_Init), or
  // this process alone when no launcher did or the build has no MPI: a
  // program run without mpirun never starts MPI.
  ProcessGroup(int& argc, char**& argv);
  ~ProcessGroup();  // MPI_Finalize, where MPI was started
  ProcessGroup(const ProcessGroup&) = delete;
  ProcessGroup& operator=(const ProcessGroup&) = delete;

  [[nodiscard]] int rank() const {
    return rank_;
  }
  [[nodiscard]] int size() const {
    return size_;
  }

  // Every rank's buffer becomes rank 0's (its length too). The other ranks
  // wait for it without keeping their cores busy.
  void BroadcastFromFirst(std::vector<double>& buffer) const;
  // Adds the buffers (of one length) element by element over all ranks, the
  // sum left in every rank (MPI_Allreduce).
  void Sum(std::vector<double>& buffer) const;

  // A fault (an exception) in the middle of a shared computation leaves the
  // other ranks waiting for this one for ever: the rank notes it here, and
  // main then ends every rank at once (Abort) instead of the orderly end.
  void NoteBroken() {
    broken_ = true;
  }
  [[nodiscard]] bool broken() const {
    return broken_;
  }
  // Ends every rank at once with the status (MPI_Abort); this process alone
  // returns (main then returns the status).
  void Abort(int status) const;

private:
  int rank_ = 0;
  int size_ = 1;
  bool started_ = false;  // MPI_Init was called
  bool broken_ = false;
};

// True when the program is built with MPI (TALMERO_WITH_MPI).
[[nodiscard]] bool BuiltWithMpi();

// The end of --help in a build with MPI.
inline constexpr std::string_view kMpiUsageNote =
    "\nUnder mpirun (mpirun -n N --hostfile HOSTS talmero --monte-carlo ...) rank 0 runs\n"
    "the program, reads the input and writes every output; all N ranks share the Monte\n"
    "Carlo histories, each on --mc-threads threads, and give the one-process result.\n"
    "Every machine needs the program and the Monte Carlo data (xs, conversion).\n";

}  // namespace talmero
