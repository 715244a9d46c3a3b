// The process group of a build with MPI (Open MPI): the ranks of the
// launcher that started this process, where one did.
#include <mpi.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/process_group.h"

namespace talmero {
namespace {

// Open MPI's mpirun sets OMPI_COMM_WORLD_SIZE, a PMIx launcher (srun
// --mpi=pmix, prterun) PMIX_RANK, a PMI one (Hydra, srun --mpi=pmi2)
// PMI_SIZE. Without them the program runs alone and leaves MPI alone.
bool StartedByMpiLauncher() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_SIZE"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

int Count(const std::vector<double>& buffer) {
  return static_cast<int>(buffer.size());
}

// Waits for a non-blocking operation without spinning: the ranks other than
// 0 wait for rank 0 through its whole line-beam part and every keyboard
// answer, and a blocking MPI wait would keep their cores busy all along.
void WaitIdly(MPI_Request& request) {
  int done = 0;
  MPI_Test(&request, &done, MPI_STATUS_IGNORE);
  while (done == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MPI_Test(&request, &done, MPI_STATUS_IGNORE);
  }
}

}  // namespace

ProcessGroup::ProcessGroup(int& argc, char**& argv) {
  if (!StartedByMpiLauncher()) {
    return;
  }
  MPI_Init(&argc, &argv);
  started_ = true;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

ProcessGroup::~ProcessGroup() {
  if (started_) {
    MPI_Finalize();
  }
}

void ProcessGroup::BroadcastFromFirst(std::vector<double>& buffer) const {
  if (size_ < 2) {
    return;
  }
  // The length first (a double holds every count exactly), waited for
  // idly, then the values.
  double length = static_cast<double>(buffer.size());
  MPI_Request request = MPI_REQUEST_NULL;
  MPI_Ibcast(&length, 1, MPI_DOUBLE, 0, MPI_COMM_WORLD, &request);
  WaitIdly(request);
  buffer.resize(static_cast<std::size_t>(length));
  MPI_Bcast(buffer.data(), Count(buffer), MPI_DOUBLE, 0, MPI_COMM_WORLD);
}

void ProcessGroup::Sum(std::vector<double>& buffer) const {
  if (size_ < 2) {
    return;
  }
  MPI_Allreduce(MPI_IN_PLACE, buffer.data(), Count(buffer), MPI_DOUBLE, MPI_SUM, MPI_COMM_WORLD);
}

void ProcessGroup::Abort(int status) const {
  if (started_) {
    MPI_Abort(MPI_COMM_WORLD, status);
  }
}

bool BuiltWithMpi() {
  return true;
}

}  // namespace talmero
