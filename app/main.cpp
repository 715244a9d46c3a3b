// Entry point of the TALMERO skyshine dose calculator. Nothing thrown inside
// the run reaches the user as an abort: it ends as a failure diagnostic.
#include <exception>
#include <new>

#include "app/run_program.h"
#include "text/stop.h"

int main(int argc, char** argv) {
  try {
    return talmero::RunProgram(argc, argv);
  } catch (const std::bad_alloc&) {
    talmero::InternalFault("the program ran out of memory");
  } catch (const std::exception& error) {
    talmero::InternalFault(error.what());
  }
}
