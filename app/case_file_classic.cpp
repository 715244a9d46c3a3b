// The two ways between a case file and the classic problem data file: the
// classic cases of a case file (what the run reads), and a case file written
// from a classic file's cases.
#include <charconv>
#include <cstdint>
#include <sstream>
#include <vector>

#include "app/case_file.h"
#include "text/input_file.h"
#include "text/list_values.h"
#include "text/text_line.h"

namespace talmero {
namespace {

// The shortest text that reads back as the same double.
std::string Exact(double value) {
  // Without a format or precision, std::to_chars picks the shortest digits that round-trip,
  // whatever the locale: 0.1 is written as 0.1. Such a text has at most 24 characters, so 64
  // suffice and the error code is not needed. It ends at result.ptr, since no null is written.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The cast relies on the enumerators carrying the record's own codes: CaseFileOfClassic branches
// on 1 for a silo and 2 for a wall.
std::int32_t GeometryCode(GeometryKind kind) {
  return static_cast<std::int32_t>(kind);
}

// The geometry record with the given last distance Xd.
std::string GeometryRecord(const CaseGeometry& geometry, double Xd) {
  // The field order is the one CaseFileOfClassic reads back. Xd comes from the argument, because
  // the geometry's own Xd is still the 0 that ReadStructure put there.
  if (const auto* s = std::get_if<SiloGeometry>(&geometry)) {
    return Exact(s->Hs) + ", " + Exact(s->Hd) + ", " + Exact(s->R) + ", " + Exact(Xd);
  }
  if (const auto* w = std::get_if<WallGeometry>(&geometry)) {
    return Exact(w->Hs) + ", " + Exact(w->Hd) + ", " + Exact(w->R) + ", " + Exact(w->Zd) + ", " +
           Exact(Xd);
  }
  // With the silo and the wall ruled out, std::get throws std::bad_variant_access should the
  // variant hold a further kind, so a new geometry needs its own branch above.
  const auto& b = std::get<BuildingGeometry>(geometry);
  return Exact(b.Hs) + ", " + Exact(b.Hd) + ", " + Exact(b.X1) + ", " + Exact(b.X2) + ", " +
         Exact(b.Y1) + ", " + Exact(b.Y2) + ", " + Exact(b.Yd) + ", " + Exact(Xd);
}

// One classic case: separator, title, case record, groups, geometry record.
void WriteClassicCase(std::ostringstream& out, const CaseFileCase& c,
                      std::int32_t intermediateDistances, double Xd) {
  const CaseData& d = c.data;
  // The separator line's text is not read: it notes the source's emission.
  out << "-";
  if (c.photonRate) {
    out << " source " << Exact(*c.photonRate) << " photons/s; frequencies are shares of them";
  }
  out << "\n";
  // ReadCase pads titles to 80 characters; the padding is cut off here. In a title of blanks alone
  // the search gives npos, npos + 1 wraps to 0 and everything goes, yet the empty line is still
  // written, since records are told apart by their position.
  std::string title = d.title;
  title.erase(title.find_last_not_of(' ') + 1);
  out << title << "\n";
  out << GeometryCode(d.geometry) << ", " << Exact(d.airDensity) << ", " << intermediateDistances
      << ", " << static_cast<std::int32_t>(d.shieldMaterial) << ", " << Exact(d.shieldThickness)
      << ", " << d.gaussOrder << ", " << d.spectrum.groupCount << "\n";
  for (std::int32_t k = 0; k < d.spectrum.groupCount; ++k) {
    out << Exact(d.spectrum.emid[k]) << ", " << Exact(d.spectrum.frequency[k]) << "\n";
  }
  out << GeometryRecord(c.geometry, Xd) << "\n";
}

}  // namespace

// These words are also input: CaseFileReader::Read compares the output_units value with them, so
// changing one changes what a case file may say.
std::string_view RateUnitName(RateUnitWord unit) {
  switch (unit) {
  case RateUnitWord::kMicroSvPerHour:
    return "uSv/h";
  case RateUnitWord::kMilliSvPerHour:
    return "mSv/h";
  case RateUnitWord::kMilliSvPerYear:
    return "mSv/y";
  case RateUnitWord::kMilliremPerHour:
    return "mrem/h";
  case RateUnitWord::kGyPerHour:
    return "Gy/h";
  case RateUnitWord::kRoentgenPerHour:
    return "R/h";
  }
  return "";
}

// A table is one case reaching to its last receptor: 100, 200 and 300 m give 2 intermediate
// distances and Xd 300. In the other layout 100 and 250 m give two cases, each with 0 intermediate
// distances and its own Xd. The receptors must not be empty, as back() is taken.
std::string ClassicProblemData(const CaseFile& caseFile) {
  std::ostringstream out;
  out << caseFile.reportFileName << "\n";
  for (const CaseFileCase& c : caseFile.cases) {
    if (c.rows == ReceptorLayout::kOneTable) {
      WriteClassicCase(out, c, c.data.intermediateDistances, c.receptors.back());
    } else {
      for (const double Xd : c.receptors) {
        WriteClassicCase(out, c, 0, Xd);
      }
    }
  }
  return out.str();
}

// Entries match cases by position only, so the split by layout must stay the one of
// ClassicProblemData. The factor 3600 turns 1e6 photons per second into 3.6e9 per hour.
std::vector<std::optional<double>> ClassicCasePhotonsPerHour(const CaseFile& caseFile) {
  std::vector<std::optional<double>> perCase;
  for (const CaseFileCase& c : caseFile.cases) {
    const std::optional<double> perHour =
        c.photonRate ? std::optional<double>(*c.photonRate * 3600.0) : std::nullopt;
    const std::size_t classicCases = c.rows == ReceptorLayout::kOneTable ? 1 : c.receptors.size();
    perCase.insert(perCase.end(), classicCases, perHour);
  }
  return perCase;
}

namespace {

// Reads a classic problem data file for the case file writer.
class ClassicReader {
public:
  explicit ClassicReader(const std::string& name) : file_(InputFile::Open(name)), name_(name) {}

  // Every status but kOk gives false, so the end of the file and a failed read look alike to the
  // caller.
  bool Line(std::string& line, std::size_t width) {
    return file_.ReadLine(width, line) == ReadStatus::kOk;
  }

  // The targets are filled in the order listed, which must be the field order of the record; the
  // refusal carries the number of lines read so far.
  void Values(std::initializer_list<ListTarget> targets, const char* what) {
    if (file_.ReadList(targets) != ReadStatus::kOk) {
      throw CaseFileError(name_, file_.linesRead(), "",
                          std::string("the ") + what + " cannot be read as a classic record");
    }
  }

private:
  InputFile file_;
  std::string name_;
};

std::string Trimmed(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// In a TOML basic string a quote or a backslash needs a backslash before it, so the name
// runs\a.out is written as "runs\\a.out".
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

// The unit stands inside the quotes because MeasureOf refuses a length given as a bare number.
std::string Length(double metres) {
  return Quoted(Exact(metres) + " m");
}

// Indexed by the shield code 0 to 4; the words must be names in the kShieldMaterials table of the
// case file reader.
constexpr const char* kMaterialNames[] = {"none", "water", "concrete", "iron", "lead"};

}  // namespace

// Reads the records strictly in sequence (report name, then for each case separator, title, case
// record, groups, geometry) and writes the keys as it goes. The receptors come last, because Xd is
// known only from the geometry record.
std::string CaseFileOfClassic(const std::string& problemDataFile) {
  ClassicReader in(problemDataFile);
  std::string reportName;
  if (!in.Line(reportName, 4096)) {
    throw CaseFileError(problemDataFile, 1, "", "the file holds no report file name");
  }
  std::ostringstream out;
  out << "# Cases of the classic problem data file " << problemDataFile << ".\n";
  out << "report = " << Quoted(TrimBlanks(reportName)) << "\n";
  std::string separator;
  while (in.Line(separator, 1)) {
    std::string title;
    // A separator with no title behind it ends the cases without an error.
    if (!in.Line(title, 80)) {
      break;
    }
    std::int32_t geometry = 0, distances = 0, shield = 0, order = 0, groups = 0;
    double air = 0, thickness = 0;
    in.Values({&geometry, &air, &distances, &shield, &thickness, &order, &groups}, "case record");
    if (groups < 0 || groups > 99 || shield < 0 || shield > 4) {
      throw CaseFileError(problemDataFile, 0, "", "a case record is out of range");
    }
    out << "\n[[case]]\ntitle = " << Quoted(Trimmed(title)) << "\n";
    out << "gauss_order = " << order << "\n";
    out << "source.groups = [\n";
    for (std::int32_t k = 0; k < groups; ++k) {
      double emid = 0, frequency = 0;
      in.Values({&emid, &frequency}, "group record");
      out << "  { energy = " << Quoted(Exact(emid) + " MeV") << ", frequency = " << Exact(frequency)
          << " },\n";
    }
    out << "]\n";
    double Xd = 0;
    if (geometry == 1) {
      double Hs = 0, Hd = 0, R = 0;
      in.Values({&Hs, &Hd, &R, &Xd}, "geometry record");
      out << "structure = { kind = \"silo\", source_depth = " << Length(Hs)
          << ", detector_depth = " << Length(Hd) << ", radius = " << Length(R) << " }\n";
    } else if (geometry == 2) {
      double Hs = 0, Hd = 0, R = 0, Zd = 0;
      in.Values({&Hs, &Hd, &R, &Zd, &Xd}, "geometry record");
      out << "structure = { kind = \"wall\", source_depth = " << Length(Hs)
          << ", detector_depth = " << Length(Hd) << ", source_to_wall = " << Length(R)
          << ", detector_offset = " << Length(Zd) << " }\n";
    } else {
      double Hs = 0, Hd = 0, X1 = 0, X2 = 0, Y1 = 0, Y2 = 0, Yd = 0;
      in.Values({&Hs, &Hd, &X1, &X2, &Y1, &Y2, &Yd, &Xd}, "geometry record");
      out << "structure = { kind = \"building\", source_depth = " << Length(Hs)
          << ", detector_depth = " << Length(Hd) << ", to_rear_wall = " << Length(X1)
          << ", to_front_wall = " << Length(X2) << ", to_left_wall = " << Length(Y1)
          << ", to_right_wall = " << Length(Y2) << ", detector_offset = " << Length(Yd) << " }\n";
    }
    // Code 0 gets no shield table. The classic thickness is already a mass thickness, so it is
    // written in g/cm^2 and needs no density.
    if (shield > 0) {
      out << "shield = { material = \"" << kMaterialNames[shield]
          << "\", thickness = " << Quoted(Exact(thickness) + " g/cm^2") << " }\n";
    }
    out << "air = { density = " << Quoted(Exact(air) + " g/cm^3") << " }\n";
    // The count includes the last distance: 4 intermediate distances and Xd 500 give a count of 5,
    // rows at 100 to 500 m. With no start key, ReadReceptors builds the classic table again.
    out << "receptors = { stop = " << Length(Xd) << ", count = " << distances + 1 << " }\n";
  }
  return out.str();
}

}  // namespace talmero
