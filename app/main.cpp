// Entry point of the TALMERO skyshine dose calculator.
#include "app/run_program.h"

int main(int argc, char** argv) {
  return talmero::RunProgram(argc, argv);
}
