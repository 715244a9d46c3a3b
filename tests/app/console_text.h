// What the program's questions and messages look like on the console, byte
// for byte: each question as it renders after an answer has been read (no
// line open), so that a session's expected output is these pieces in order.
#pragma once

#include <cstdint>
#include <string>

namespace talmero::testing {

// Banner, description and the entry-mode question, from the first byte of the run.
inline std::string StartupText() {
  std::string text;
  for (int i = 0; i < 22; ++i) {
    text += "\r\n";
  }
  const std::string indent(21, ' ');
  const std::string stars(23, '*');
  text +=
      indent + stars + "\r\n" + indent + "***** TALMERO 2.3 *****\r\n" + indent + stars + "\r\n";
  text += "\r\nThis program evaluates the gamma-ray skyshine dose from an isotropic,"
          "\r\nmonoenergetic, point, gamma-photon source  collimated by three simple"
          "\r\ngeometries:  an open silo,  a vertical black wall, a rectangular"
          "\r\nbuilding. The source may be shielded by an optional overhead slab"
          "\r\nshield.  The method used is based on the integral line-beam skyshine"
          "\r\nmethod using a 3-parameter approximation for the LBRF."
          "\r\n\r\n";
  text += "\r\n\r\nEnter type of data entry (=1 keyboard; =2 file) ==> ";
  return text;
}

inline const std::string kReportQuestion = "\r\nEnter output filename ==> ";
inline const std::string kDataFileQuestion =
    "\r\nEnter name of input file for skyshine problem data ===> ";

inline const std::string kTitleQuestion = "\r\n Enter one-line title for present case:\r\n";
inline const std::string kGeometryQuestion =
    "\r\nEnter geometry type for the source containment:"
    "\r\n (=1 source on axis of a circular silo     )"
    "\r\n (=2 source behind an infinitely long wall )"
    "\r\n (=3 source in a rectangular building      )  ==> ";
inline const std::string kGroupCountQuestion =
    "\r\nEnter number of source energy groups (<100) ==> ";

// A group question is a record of its own, without an empty record first: it
// starts a new line only when one is open (after the empty record before the
// first group, or after a message), not after the previous group's answer.
inline std::string GroupQuestion(std::int32_t group) {
  std::string number = std::to_string(group);
  if (number.size() < 2) {
    number = " " + number;
  }
  return "Enter Emid (.02-100MeV) and Frequency for Group " + number + " ==> ";
}

inline const std::string kAirDensityQuestion =
    "\r\nEnter air density in g/cm^3 (e.g., 0.0012) ==> ";
inline const std::string kDistanceQuestion =
    "\r\nEnter no. of intermediate distances for calcualtions ==> ";
inline const std::string kShieldQuestion = "\r\nEnter material for slab shield above source:"
                                           "\r\n (=0 no shield    =1 water    =2 concrete  )"
                                           "\r\n (=3 for iron     =4 lead                  ) ==> ";
inline const std::string kThicknessQuestion =
    "\r\nEnter mass thickness (g/cm^2) of overhead shielding ==> ";
inline const std::string kGaussQuestion = "\r\nEnter order for Gauss quadrature (4,8,16,32) ==> ";
inline const std::string kAnotherCaseQuestion = "\r\nAnalyze another case? (y/n) ==> ";

// The first geometry question of each containment.
inline const std::string kSiloFirstQuestion =
    "\r\nEnter source elevation below silo top (m) Hs ==> ";
inline const std::string kWallFirstQuestion =
    "\r\nEnter source elevation below top of wall (m) Hs ==> ";
inline const std::string kBuildingFirstQuestion =
    "\r\nEnter source elevation below top of building (m) Hs ==> ";

// The stop line right after a read (no line open) and after a message.
inline const std::string kStopLine = "Stop - Program terminated.\r\n";
inline const std::string kEnergyStop =
    "Energy must be <= 10 MeV for a shielded source.   Program stopped\r\n" + kStopLine;
inline const std::string kDataFileErrorStop =
    "**** Error in data file: Program stopped\r\n" + kStopLine;

inline std::string BlankNamePrompt(int channel) {
  return "File name missing or blank - please enter file name\r\nUNIT " + std::to_string(channel) +
         "? ";
}

}  // namespace talmero::testing
