// The process group of a build without MPI: this process alone.
#include "app/process_group.h"

namespace talmero {

ProcessGroup::ProcessGroup(int& /*argc*/, char**& /*argv*/) {}

ProcessGroup::~ProcessGroup() = default;

void ProcessGroup::BroadcastFromFirst(std::vector<double>& /*buffer*/) const {}

void ProcessGroup::Sum(std::vector<double>& /*buffer*/) const {}

void ProcessGroup::Abort(int /*status*/) const {}

bool BuiltWithMpi() {
  return false;
}

}  // namespace talmero
