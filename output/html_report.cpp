/*
 * Builds the HTML report of a run as one string, with style sheet, script and SVG plot placed in
 * the page itself. HtmlReport writes the run's properties, a summary of warnings and the file
 * digests, then calls CaseSection for each case, which joins the inputs, source, accuracy and dose
 * table sections; the plot and the script come last. The small element helpers insert their
 * content as it stands, so free text has to pass through HtmlEscaped exactly once on its way in.
 * Rates and dose labels come from the dose-rate functions, driven by each case's own settings.
 */
#include "output/html_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <type_traits>

#include "output/case_names.h"
#include "output/dose_rate.h"
#include "output/utf8_text.h"

namespace talmero {
namespace {

// A number as the page shows it: 5 significant digits (the report's
// precision), without the trailing zeros of %g.
std::string Number(double value) {
  // The longest result, such as -1.2346e-308, is far shorter than the buffer. The g format changes
  // to an exponent when the number needs more than five digits before the point: 12345.6 gives
  // 12346, but 123456 gives 1.2346e+05.
  char text[40];
  std::snprintf(text, sizeof text, "%.5g", value);
  return text;
}

// A dose or a rate: 4 decimals of the mantissa, as the report prints doses.
std::string Scientific(double value) {
  // The exponent is always written, so doses many decades apart keep the same form down a column:
  // 0.000123456 becomes 1.2346E-04.
  char text[40];
  std::snprintf(text, sizeof text, "%.4E", value);
  return text;
}

// The content is inserted unescaped so that elements can be nested; the caller must have escaped
// any plain text in it.
std::string Element(std::string_view tag, const std::string& html) {
  return "<" + std::string(tag) + ">" + html + "</" + std::string(tag) + ">";
}

std::string Cell(const std::string& html) {
  return Element("td", html);
}

std::string HeaderCell(const std::string& html) {
  return Element("th", html);
}

// A table of name / value rows, the values already HTML.
std::string PropertyTable(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string html = "<table class=\"inputs\"><tbody>\n";
  for (const auto& [name, value] : rows) {
    // Names are escaped here but values are not, because a value may hold markup, as the command
    // does in HtmlReport. Callers pass names as plain text and values as finished HTML; escaping a
    // name beforehand would show its entities on the page.
    html += "<tr>" + HeaderCell(HtmlEscaped(name)) + Cell(value) + "</tr>\n";
  }
  return html + "</tbody></table>\n";
}

// Returns finished HTML, ready to be used as a value in PropertyTable.
std::string Metres(double value) {
  return HtmlEscaped(Number(value) + " m");
}

// The geometry values named like their questions, in metres.
std::vector<std::pair<std::string, std::string>> GeometryRows(const CaseGeometry& geometry) {
  std::vector<std::pair<std::string, std::string>> rows;
  // The visitor is compiled once for each geometry type, and each branch replaces the whole row
  // list, so the rows come out in the order written here.
  std::visit(
      [&rows](const auto& g) {
        using G = std::decay_t<decltype(g)>;
        // The type of g is a const reference, which would never match a plain geometry type;
        // decay_t strips it to make the comparison work.
        if constexpr (std::is_same_v<G, SiloGeometry>) {
          rows = {{"Geometry", "source on the axis of an open circular silo"},
                  {"Hs, source elevation below the silo top", Metres(g.Hs)},
                  {"Hd, detector elevation below the silo top", Metres(g.Hd)},
                  {"R, silo inner radius", Metres(g.R)},
                  {"Xd, horizontal source-detector distance", Metres(g.Xd)}};
        } else if constexpr (std::is_same_v<G, WallGeometry>) {
          rows = {{"Geometry", "source behind an infinitely long vertical black wall"},
                  {"Hs, source elevation below the top of the wall", Metres(g.Hs)},
                  {"Hd, detector elevation below the top of the wall", Metres(g.Hd)},
                  {"R, perpendicular distance of the source from the wall", Metres(g.R)},
                  {"Zd, detector offset from the source-wall normal", Metres(g.Zd)},
                  {"Xd, source-detector distance along the source-wall normal", Metres(g.Xd)}};
        } else {
          // This branch takes every geometry that is neither silo nor wall. A new geometry type
          // would land here too, so it needs its own branch above.
          rows = {
              {"Geometry", "source in a roofless rectangular building"},
              {"Hs, source elevation below the top of the building", Metres(g.Hs)},
              {"Hd, detector elevation below the building top", Metres(g.Hd)},
              {"X1, source to rear wall", Metres(g.X1)},
              {"X2, source to front wall", Metres(g.X2)},
              {"Y1, source to left wall", Metres(g.Y1)},
              {"Y2, source to right wall", Metres(g.Y2)},
              {"Yd, detector offset from the normal to the front wall", Metres(g.Yd)},
              {"Xd, source-detector distance along the normal to the front wall", Metres(g.Xd)}};
        }
      },
      geometry);
  return rows;
}

std::string InputsSection(const CaseResult& result) {
  const CaseData& input = result.input;
  std::vector<std::pair<std::string, std::string>> rows = GeometryRows(result.geometry);
  if (result.collimationSolidAngle) {
    // A cone of half-angle a covers 2 pi (1 - cos a) steradians, and this solves that for a. A
    // solid angle of pi gives a cosine of 0.5 and so 60 degrees; 2 pi gives 0 and so 90 degrees.
    // The clamp keeps rounding from pushing the argument outside the range of acos, which would
    // give NaN.
    const double halfAngle = std::acos(
        std::clamp(1.0 - *result.collimationSolidAngle / (2 * std::numbers::pi), -1.0, 1.0));
    rows.emplace_back("Source collimation",
                      HtmlEscaped(Number(*result.collimationSolidAngle) +
                                  " sr (an upward cone of half-angle " +
                                  Number(halfAngle * 180 / std::numbers::pi) + " degrees)"));
  }
  rows.emplace_back("Air density", HtmlEscaped(Number(input.airDensity) + " g/cm^3"));
  // The thickness is shown just for a shielded case; otherwise the row says none whatever
  // thickness the input holds. The explicit std::string gives both branches one type.
  rows.emplace_back("Overhead shield",
                    IsShielded(input.shieldMaterial)
                        ? HtmlEscaped(std::string(ShieldName(input.shieldMaterial)) + ", " +
                                      Number(input.shieldThickness) + " g/cm^2")
                        : std::string("none"));
  rows.emplace_back("Intermediate distances", std::to_string(input.intermediateDistances));
  rows.emplace_back("Gauss quadrature order", std::to_string(input.gaussOrder));
  return "<h3>Inputs</h3>\n" + PropertyTable(rows);
}

// A case file's source: its nuclides with their activities, the photons per
// second of its groups, and the lines left out below 0.02 MeV.
void DescribedSourceRows(const SourceDescription& source,
                         std::vector<std::pair<std::string, std::string>>& rows) {
  // A case file may describe its source by photon lines alone. The row is then kept with an
  // explanation, so that the missing nuclides don't look like an omission.
  if (source.nuclides.empty()) {
    rows.emplace_back("Nuclides", "not given: the case file gives photon lines and their rates");
  }
  for (const SourceNuclide& nuclide : source.nuclides) {
    // The name goes in unescaped because PropertyTable escapes it; the activity is shown both as
    // the user gave it and in Bq.
    rows.emplace_back("Nuclide " + nuclide.name, HtmlEscaped(nuclide.activityGiven + " (" +
                                                             Number(nuclide.activityBq) + " Bq)"));
  }
  rows.emplace_back("Source photons per second",
                    HtmlEscaped(Number(source.photonRate) + " (the groups, from 0.02 MeV)"));
  // The two shares are fractions and are multiplied by 100 for display, so 0.25 reads as 25%. They
  // can differ widely, since many low-energy photons may carry little energy. With no line left
  // out the shares are not looked at.
  rows.emplace_back(
      "Lines below 0.02 MeV, left out",
      source.linesLeftOut == 0
          ? std::string("none")
          : HtmlEscaped(std::to_string(source.linesLeftOut) +
                        " lines: " + Number(100 * source.photonShareLeftOut) +
                        "% of the photons and " + Number(100 * source.energyShareLeftOut) +
                        "% of the photon energy emitted (the response data start at 0.02 MeV)"));
}

// The spectrum and what its frequencies are: photons per source photon, or
// per decay; the activity and photons per decay where given, and what a case
// file states of its source.
std::string SourceSection(const CaseData& input, const RunSettings& settings,
                          const std::optional<SourceDescription>& source) {
  // One basis value labels both the hourly count and the group frequencies, so the two rows can't
  // disagree about photons and decays.
  const DoseBasis basis = DoseBasisOf(settings);
  std::string html = "<h3>Source</h3>\n";
  std::vector<std::pair<std::string, std::string>> rows;
  if (source) {
    DescribedSourceRows(*source, rows);
  } else {
    rows.emplace_back("Nuclides", "not given: the case gives its energy groups");
  }
  if (settings.activity) {
    rows.emplace_back("Activity", HtmlEscaped(Number(*settings.activity) + " Bq"));
  }
  if (settings.photonsPerDecay) {
    rows.emplace_back("Photons per decay", HtmlEscaped(Number(*settings.photonsPerDecay)));
  }
  // The stored number is the same field on either basis; only its label changes. On the decay
  // basis it counts decays, in keeping with doses that are per decay.
  if (settings.photonsPerHour) {
    rows.emplace_back(basis == DoseBasis::kPerDecay ? "Decays per hour" : "Source photons per hour",
                      HtmlEscaped(Number(*settings.photonsPerHour)));
  }
  rows.emplace_back("Group frequencies",
                    basis == DoseBasis::kPerDecay
                        ? "photons per decay (the doses are per decay)"
                        : "fractions of the source photons (the doses are per source photon)");
  html += PropertyTable(rows);
  html += "<table class=\"spectrum\"><thead><tr>" + HeaderCell("Group") + HeaderCell("Emid (MeV)") +
          HeaderCell("Frequency") + "</tr></thead><tbody>\n";
  // Groups are numbered from 1 on the page but stored from 0. groupCount must not exceed the
  // length of either array, as nothing here checks it.
  for (std::int32_t k = 0; k < input.spectrum.groupCount; ++k) {
    html += "<tr>" + Cell(std::to_string(k + 1)) + Cell(Number(input.spectrum.emid[k])) +
            Cell(Number(input.spectrum.frequency[k])) + "</tr>\n";
  }
  return html + "</tbody></table>\n";
}

std::string DeviationCell(const Deviation& d) {
  return Cell(Number(d.rms) + " / " + Number(d.largest));
}

// Which part of the stated ranges the case's distances reach, at its air
// density (the response scales with the mass distance, S x density / 0.0012).
std::string DistanceBands(const CaseResult& result, const std::vector<AccuracyRow>& rows) {
  // Zero in nearest means that no distance has been taken yet; without that test the minimum would
  // stay at 0. Distances of 50, 20 and 80 m give 20 and 80. The rows need not be sorted.
  double nearest = 0, farthest = 0;
  for (const DoseRow& row : result.rows) {
    nearest = nearest == 0 ? row.distance : std::min(nearest, row.distance);
    farthest = std::max(farthest, row.distance);
  }
  // Thinner air shortens the equivalent distance: at 0.0006 g/cm^3 the scale is 0.5, so 100 m in
  // the case counts as 50 m against the stated ranges. The comparisons below use scaled distances,
  // while the text shows both.
  const double scale = result.input.airDensity / 0.0012;
  // Starting at 3000 caps the limit there even if no row has a shorter end. The shortest end
  // decides, because the accuracy statement fails for that energy first: with ends of 2000 and
  // 3000 m, a case reaching 2500 m scaled gets the remark below.
  double shortestEnd = 3000;
  for (const AccuracyRow& row : rows) {
    shortestEnd = std::min(shortestEnd, row.rangeEnd);
  }
  std::string text = "The case's distances run from " + Number(nearest) + " m to " +
                     Number(farthest) + " m (scaled to 0.0012 g/cm^3: " + Number(nearest * scale) +
                     " m to " + Number(farthest * scale) + " m). ";
  if (nearest * scale < 10) {
    text += "Below 10 m the fitted form is not meant to be used; the 1-10 m column gives its "
            "deviation there. ";
  }
  if (farthest * scale > shortestEnd) {
    text += "Beyond a row's range end no accuracy is stated: the fit does not reach there. ";
  }
  // The sentences are gathered as plain text and escaped once here, so any added to them must be
  // plain text as well.
  return "<p>" + HtmlEscaped(text) + "</p>\n";
}

std::string AccuracySection(const HtmlRunRecord& run, const CaseResult& result) {
  const CaseData& input = result.input;
  const RunSettings& settings = result.settings;
  std::string html = "<h3>Quantity and response model</h3>\n";
  html += PropertyTable(
      {{"Quantity", HtmlEscaped(std::string(QuantityDescription(settings.quantity)))},
       {"Dose unit", HtmlEscaped((settings.quantity == DoseQuantity::kAirDose ? "rad " : "Sv ") +
                                 std::string(DoseBasisText(DoseBasisOf(settings))))},
       {"Response model", HtmlEscaped(run.responseModel)}});
  // This return must come before the first use of run.accuracy, which is dereferenced below. The
  // quantity and the model are already in the page by then, and the note gives the reader the
  // reason for the missing table.
  if (!run.accuracy) {
    return html +
           "<p class=\"warning\">No accuracy statement here: " + HtmlEscaped(run.accuracyNote) +
           "</p>\n";
  }
  // Only the first groupCount entries of the array are in use, so the copy stops there.
  std::vector<double> energies(input.spectrum.emid,
                               input.spectrum.emid + input.spectrum.groupCount);
  const std::vector<AccuracyRow> rows = RowsForEnergies(*run.accuracy, energies);
  html += "<p>Stated accuracy of the fitted response at the case's energies: deviation of the "
          "dose from that of the calculated response, RMS / largest in percent, from 10 m to "
          "the range end and, for the point source, from 1 to 10 m. Rows in italics lie between "
          "the energies of the coefficient files (the program's energy interpolation).</p>\n";
  html += "<table class=\"accuracy\"><thead><tr>" + HeaderCell("E (MeV)") +
          HeaderCell("Range end (m)") + HeaderCell("Point source") + HeaderCell("Cone 60&deg;") +
          HeaderCell("Cone 30&deg;") + HeaderCell("Cone 10&deg;") +
          HeaderCell("Point source, 1-10 m") + "</tr></thead><tbody>\n";
  for (const AccuracyRow& row : rows) {
    // The offgrid class is what the style sheet sets in italics, as the paragraph above the table
    // promises. The cells must follow the order of the header cells, with the near deviation last.
    html += std::string(row.onGrid ? "<tr>" : "<tr class=\"offgrid\">") + Cell(Number(row.energy)) +
            Cell(Number(row.rangeEnd)) + DeviationCell(row.point) + DeviationCell(row.cone60) +
            DeviationCell(row.cone30) + DeviationCell(row.cone10) + DeviationCell(row.near) +
            "</tr>\n";
  }
  html += "</tbody></table>\n" + DistanceBands(result, rows);
  html += "<details><summary>Where these figures come from</summary><pre>" +
          HtmlEscaped(run.accuracy->header) + "</pre></details>\n";
  return html;
}

std::string RowWarningText(RowWarning warning) {
  // There is no default case, so a compiler can point out an enumerator that lacks a text. A value
  // without one falls through to the empty string.
  switch (warning) {
  case RowWarning::kDetectorInsideSilo:
    return "detector inside the silo";
  case RowWarning::kDetectorOnSourceSide:
    return "detector on the source side of the wall";
  case RowWarning::kDetectorInsideBuilding:
    return "detector inside the building";
  case RowWarning::kDetectorSeesSource:
    return "detector sees the source";
  case RowWarning::kBeyondResponseRange:
    return "beyond the 3000 m range of the response data";
  case RowWarning::kDirectionNotConverged:
    return "direction integral not converged to its tolerance";
  }
  return "";
}

std::string DoseTableSection(const CaseResult& result) {
  const RunSettings& settings = result.settings;
  const bool air = settings.quantity == DoseQuantity::kAirDose;
  const std::string per(DoseBasisText(DoseBasisOf(settings)));
  // The first row decides for the whole table whether there is an X column. The test for an empty
  // list must come first, since front() on an empty vector is undefined.
  const bool hasX = !result.rows.empty() && result.rows.front().x.has_value();
  std::string head = HeaderCell("Row");
  if (hasX) {
    head += HeaderCell("X (m)");
  }
  head += HeaderCell("S-D (m)") + HeaderCell("Air (g/cm^2)");
  // The air dose takes two columns and the other quantities one. The row loop below repeats the
  // same conditions for X, air and rate; change both places together or the cells shift under the
  // wrong headings.
  head += air ? HeaderCell(HtmlEscaped("Dose (rad " + per + ")")) +
                    HeaderCell(HtmlEscaped("Exposure (R " + per + ")"))
              : HeaderCell(HtmlEscaped(std::string(QuantityName(settings.quantity)) + " (Sv " +
                                       per + ")"));
  if (settings.photonsPerHour) {
    // The unit name is the one that RateUnitOf picks, and DoseRateOf uses the same choice for the
    // numbers, so heading and values agree.
    std::string rate = DoseRateDescription(settings) + " (" +
                       std::string(DoseRateUnitName(RateUnitOf(settings))) + ")";
    // The description starts in lower case for use within a sentence, so its first letter is
    // raised for the heading. The cast to unsigned char is needed because toupper is undefined for
    // negative char values. The string is never empty, as the bracketed unit is part of it.
    rate[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(rate[0])));
    head += HeaderCell(HtmlEscaped(rate));
  }
  head += HeaderCell("Warnings");
  std::string html = "<h3>Dose table</h3>\n<table class=\"dose\" id=\"dose-table-" +
                     std::to_string(result.caseNumber) + "\"><thead><tr>" + head +
                     "</tr></thead><tbody>\n";
  std::size_t warned = 0;
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    const DoseRow& row = result.rows[i];
    html += "<tr>" + Cell(std::to_string(i + 1));
    if (hasX) {
      // A row without X still gets an empty cell, which keeps its later cells under their
      // headings.
      html += Cell(row.x ? Number(*row.x) : std::string());
    }
    html += Cell(Number(row.distance)) + Cell(Number(row.massDistance)) +
            Cell(Scientific(row.dosePerPhoton));
    if (air) {
      html += Cell(Scientific(row.exposureR));
    }
    if (settings.photonsPerHour) {
      html += Cell(Scientific(DoseRateOf(row, settings)));
    }
    std::string warnings;
    // The separator goes before every text but the first, so two warnings read as one, a
    // semicolon, then the other.
    for (const RowWarning warning : row.warnings) {
      warnings += (warnings.empty() ? "" : "; ") + RowWarningText(warning);
    }
    // Counts rows, not warnings: a row with three of them adds 1, which matches the sentence below
    // the table.
    warned += row.warnings.empty() ? 0 : 1;
    html += Cell(HtmlEscaped(warnings)) + "</tr>\n";
  }
  html += "</tbody></table>\n";
  html += warned == 0 ? "<p>No row carries a warning.</p>\n"
                      : "<p class=\"warning\">" + std::to_string(warned) + " of " +
                            std::to_string(result.rows.size()) +
                            " rows carry a warning (last column).</p>\n";
  return html;
}

std::string CaseSection(const HtmlRunRecord& run, const CaseResult& result) {
  std::string title = TrimmedTitle(result.input.title);
  // An empty title drops the colon as well, so the heading is then just the word Case and its
  // number.
  std::string html = "<section class=\"case\" id=\"case-" + std::to_string(result.caseNumber) +
                     "\">\n<h2>Case " + std::to_string(result.caseNumber) +
                     (title.empty() ? std::string() : ": " + HtmlEscaped(title)) + "</h2>\n";
  // Case numbers start at 1 and the sources at 0, so case 3 reads entry 2. For case number 0 the
  // unsigned subtraction wraps to a huge value, and the check of the number below comes first for
  // that reason. A list that is too short gives no source, and SourceSection then reports that the
  // case gives its energy groups.
  const std::size_t index = static_cast<std::size_t>(result.caseNumber) - 1;
  const std::optional<SourceDescription> source =
      result.caseNumber >= 1 && index < run.caseSources.size() ? run.caseSources[index]
                                                               : std::nullopt;
  html += InputsSection(result) + SourceSection(result.input, result.settings, source) +
          AccuracySection(run, result) + DoseTableSection(result);
  return html + "</section>\n";
}

std::string DataFilesSection(const HtmlRunRecord& run) {
  std::string html =
      "<h2>Data files</h2>\n<p>SHA-256 digests (FIPS 180-4, computed by the "
      "program) of every file the run read.</p>\n<table class=\"files\"><thead><tr>" +
      HeaderCell("Role") + HeaderCell("File") + HeaderCell("Bytes") + HeaderCell("SHA-256") +
      "</tr></thead><tbody>\n";
  for (const DataFileIdentity& file : run.dataFiles) {
    html += "<tr>" + Cell(HtmlEscaped(file.role)) + Cell(HtmlEscaped(file.path)) +
            Cell(std::to_string(file.bytes)) + "<td class=\"digest\">" + file.sha256 +
            "</td></tr>\n";
  }
  return html + "</tbody></table>\n";
}

// PLplot's SVG document without its XML declaration and document type, as
// an element of the page.
std::string InlineSvg(const std::string& svg) {
  // Everything before the opening svg tag is dropped, because an XML declaration or a second
  // document type has no place inside an HTML body. Text without such a tag gives an empty string;
  // the test is needed since substr throws for npos.
  const std::size_t start = svg.find("<svg");
  return start == std::string::npos ? std::string() : svg.substr(start);
}

// The selectors rely on the class names written by the sections above, so rename them together.
// Number columns are right-aligned; the last-child rule turns the dose table's warnings column
// back to the left, and so expects that column to stay last.
constexpr const char* kStyle = R"(<style>
body { font-family: sans-serif; max-width: 72em; margin: 1em auto; padding: 0 1em; color: #111; }
table { border-collapse: collapse; margin: 0.5em 0 1em; }
th, td { border: 1px solid #bbb; padding: 0.15em 0.5em; text-align: left; vertical-align: top; }
table.dose td, table.spectrum td, table.accuracy td { text-align: right; font-variant-numeric: tabular-nums; }
table.dose td:last-child { text-align: left; }
table.inputs th { font-weight: normal; background: #f3f3f3; }
tr.offgrid td { font-style: italic; }
td.digest { font-family: monospace; font-size: 0.85em; }
.warning { color: #a00; }
figure svg { max-width: 100%; height: auto; border: 1px solid #ddd; }
</style>
)";

// Runs in the browser after the page is laid out: records how many dose-table
// rows and how wide a plot it shows, so that a test of the rendered page can
// read them.
constexpr const char* kRenderCheck = R"(<script>
(function () {
  var rows = document.querySelectorAll('table.dose tbody tr').length;
  var plot = document.querySelector('figure svg');
  var width = plot ? Math.round(plot.getBoundingClientRect().width) : 0;
  var check = document.getElementById('render-check');
  check.setAttribute('data-rows', rows);
  check.setAttribute('data-plot-width', width);
  check.textContent = 'Shown: ' + rows + ' dose-table rows, a plot ' + width + ' px wide.';
})();
</script>
)";

}  // namespace

// The text goes through ValidUtf8 first, in keeping with the charset the page declares. Each
// character is replaced in a single pass, so the ampersand of an inserted entity isn't escaped
// again, but a second call on the result would do just that. Both kinds of quote are covered, so
// the result also fits inside a quoted attribute. Bytes of multi-byte characters pass through
// unchanged.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : ValidUtf8(text)) {
    switch (c) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    case '\'':
      escaped += "&#39;";
      break;
    default:
      escaped += c;
    }
  }
  return escaped;
}

std::string HtmlReport(const HtmlRunRecord& run, std::span<const CaseResult> cases) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<title>" + HtmlEscaped(run.program + " run report") + "</title>\n" + kStyle;
  html += "</head>\n<body>\n<h1>" + HtmlEscaped(run.program) + ": skyshine run report</h1>\n";
  // The command is wrapped in an element of its own, so it is escaped inside that wrapper and not
  // as a whole.
  html += PropertyTable({{"Program", HtmlEscaped(run.program)},
                         {"Date (UTC)", HtmlEscaped(run.date)},
                         {"Command", "<code>" + HtmlEscaped(run.command) + "</code>"},
                         {"Cases", std::to_string(cases.size())}});
  html += "<h2>Warnings</h2>\n";
  // The rows are counted in a pass of their own because this summary stands above the tables. It
  // adds up over all cases, whereas DoseTableSection counts within one.
  std::size_t warnedRows = 0;
  for (const CaseResult& result : cases) {
    for (const DoseRow& row : result.rows) {
      warnedRows += row.warnings.empty() ? 0 : 1;
    }
  }
  if (run.warnings.empty() && warnedRows == 0) {
    html += "<p>None.</p>\n";
  } else {
    html += "<ul class=\"warning\">\n";
    for (const std::string& warning : run.warnings) {
      html += Element("li", HtmlEscaped(warning)) + "\n";
    }
    // Row warnings are summed up in one item, since the tables carry the details; the run's own
    // warnings are listed one by one above.
    if (warnedRows > 0) {
      html += Element("li", std::to_string(warnedRows) +
                                " dose-table rows carry a position or range warning (see the "
                                "tables).") +
              "\n";
    }
    html += "</ul>\n";
  }
  html += DataFilesSection(run);
  for (const CaseResult& result : cases) {
    html += CaseSection(run, result);
  }
  html += "<h2 id=\"plot\">Plot</h2>\n";
  // An empty plotSvg stands for a build without plots. There is then no figure, and the script
  // below reports a plot width of 0.
  html += run.plotSvg.empty() ? std::string("<p>This build draws no plots.</p>\n")
                              : "<figure>\n" + InlineSvg(run.plotSvg) + "\n</figure>\n";
  // This paragraph must come before the script, which runs as soon as the browser reaches it and
  // looks the element up by id. The tables and the plot must precede it too, or they would be
  // missing from its count and width.
  html += "<p id=\"render-check\"></p>\n";
  html += kRenderCheck;
  return html + "</body>\n</html>\n";
}

}  // namespace talmero
