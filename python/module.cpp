// The extension module talmero._talmero: the engine, the response models and
// the problem data file reader for the Python package talmero, which gives
// them their keyword and dict interface. Cases are computed with the
// interpreter's lock released, so that threads compute cases at once.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/dose_quantity.h"
#include "core/run_settings.h"
#include "core/version.h"
#include "engine/case_checks.h"
#include "engine/compute_case.h"
#include "engine/skyshine_case.h"
#include "output/case_names.h"
#include "physics/tabulated_response_model.h"
#include "python/case_values.h"
#include "python/problem_file.h"
#include "python/response_models.h"
#include "text/bad_data_stop.h"
#include "text/io_failure.h"

namespace py = pybind11;

namespace talmero {
namespace {

// A loaded response model and where its files were found.
struct Response {
  // Compute evaluates the model with the interpreter's lock released, so several threads may read
  // one model at once; it is held const and must bear concurrent reads.
  std::shared_ptr<const LineBeamResponse> model;
  std::string folder;
};

// Joins the names for a message: the last is set off by " or ", the others by commas, so three
// names read "a, b or c".
std::string QuantityNames() {
  std::string names;
  for (std::size_t i = 0; i < kDoseQuantities.size(); ++i) {
    names += (i == 0                            ? ""
              : i + 1 == kDoseQuantities.size() ? " or "
                                                : ", ") +
             std::string(QuantityName(kDoseQuantities[i]));
  }
  return names;
}

// pybind11 turns the std::invalid_argument into a Python ValueError, whose text lists the accepted
// names.
DoseQuantity QuantityOf(const std::string& name) {
  const std::optional<DoseQuantity> quantity = QuantityOfName(name);
  if (!quantity) {
    throw std::invalid_argument("Dose quantity \"" + name + "\" is unknown; it must be " +
                                QuantityNames());
  }
  return *quantity;
}

// A whole number of the case record, refused as the record refuses it when it
// does not even fit the record's field.
std::int32_t RecordInteger(const ValueLimit& limit, std::int64_t value) {
  // The test comes before the cast because narrowing would wrap: 4294967297 would become 1 and
  // pass as the silo's geometry code.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw CaseRefused(RefusalReason(limit, std::to_string(value)));
  }
  return static_cast<std::int32_t>(value);
}

// The value argument is a plain function pointer, so only lambdas without captures can be passed.
// The unchecked accessor tests the dimension once and not each index; the loop stays in bounds
// because the array is made with the length of rows.
py::array_t<double> Column(const std::vector<DoseRow>& rows, double (*value)(const DoseRow&)) {
  py::array_t<double> column(static_cast<py::ssize_t>(rows.size()));
  auto out = column.mutable_unchecked<1>();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out(static_cast<py::ssize_t>(i)) = value(rows[i]);
  }
  return column;
}

// A row without warnings gives an empty string, so the warnings column still has one entry per
// row.
std::string WarningNames(const DoseRow& row) {
  std::string names;
  for (const RowWarning warning : row.warnings) {
    names += (names.empty() ? "" : ";") + std::string(RowWarningName(warning));
  }
  return names;
}

// The dose table as columns named and ordered as the CSV table's, with only
// the columns the case has (x_m for the wall and building, dose_R_m2_per_sr
// for the silo's air dose), and what was used.
py::dict ResultDict(const SkyshineResult& result, const RunSettings& settings) {
  const std::vector<DoseRow>& rows = result.rows;
  const auto n = static_cast<py::ssize_t>(rows.size());
  py::dict columns;
  py::array_t<std::int64_t> rowNumbers(n);
  for (py::ssize_t i = 0; i < n; ++i) {
    rowNumbers.mutable_at(i) = i + 1;
  }
  columns["row"] = rowNumbers;
  // The first row decides for the whole table. The lambda dereferences x in every row, so the rows
  // must either all have it or all lack it; an empty table gets no x_m column.
  if (!rows.empty() && rows.front().x) {
    columns["x_m"] = Column(rows, [](const DoseRow& r) { return *r.x; });
  }
  columns["distance_m"] = Column(rows, [](const DoseRow& r) { return r.distance; });
  columns["mass_distance_g_cm2"] = Column(rows, [](const DoseRow& r) { return r.massDistance; });
  const bool airDose = settings.quantity == DoseQuantity::kAirDose;
  const std::string doseName =
      airDose ? std::string("dose_rad_per_photon") : std::string(QuantityName(settings.quantity));
  columns[py::str(doseName)] = Column(rows, [](const DoseRow& r) { return r.dosePerPhoton; });
  if (airDose) {
    columns["dose_R_per_photon"] = Column(rows, [](const DoseRow& r) { return r.exposureR; });
    // The same rule as for x_m: the first row stands for all, and each row's optional is then
    // dereferenced.
    if (!rows.empty() && rows.front().exposureRm2PerSr) {
      columns["dose_R_m2_per_sr"] =
          Column(rows, [](const DoseRow& r) { return *r.exposureRm2PerSr; });
    }
  }
  // The rate column exists only when a source strength was given. For the air dose the unit in the
  // column name changes from rad per photon to Gy per hour, so the quantity is handed to
  // DoseRatePerHour along with the dose.
  if (settings.photonsPerHour) {
    const std::string rateName = airDose
                                     ? std::string("dose_rate_Gy_per_h")
                                     : std::string(QuantityName(settings.quantity)) + "_Sv_per_h";
    py::array_t<double> rates(n);
    for (py::ssize_t i = 0; i < n; ++i) {
      rates.mutable_at(i) = DoseRatePerHour(rows[static_cast<std::size_t>(i)].dosePerPhoton,
                                            settings.quantity, *settings.photonsPerHour);
    }
    columns[py::str(rateName)] = rates;
  }
  // Asks for the model the result reports as used. With another model the two columns are left
  // out, not filled with placeholders.
  if (result.used.responseModel == kTabulatedModelName) {
    py::array_t<std::int64_t> orders(n);
    for (py::ssize_t i = 0; i < n; ++i) {
      orders.mutable_at(i) = rows[static_cast<std::size_t>(i)].gaussOrderUsed;
    }
    columns["gauss_order_used"] = orders;
    py::array_t<std::int64_t> panels(n);
    for (py::ssize_t i = 0; i < n; ++i) {
      panels.mutable_at(i) = rows[static_cast<std::size_t>(i)].directionPanels;
    }
    columns["direction_panels"] = panels;
  }
  // A Python list, unlike the numeric columns, because the entries are texts of varying length. It
  // is added even when no row has a warning.
  py::list warnings;
  for (const DoseRow& row : rows) {
    warnings.append(WarningNames(row));
  }
  columns["warnings"] = warnings;

  py::dict out;
  out["columns"] = columns;
  // None tells Python that the result has no collimation solid angle, which keeps it apart from a
  // value of 0.
  out["collimation_sr"] =
      result.collimationSolidAngle ? py::cast(*result.collimationSolidAngle) : py::none();
  out["response_model"] = result.used.responseModel;
  out["response_report_line"] = result.used.responseReportLine;
  out["quantity"] = std::string(QuantityName(result.used.quantity));
  out["polar_order"] = result.used.polarOrder;
  out["azimuth_order"] = result.used.azimuthOrder;
  return out;
}

// Works in three stages: the arguments become checked C++ records, the case is computed without
// the interpreter's lock, and the result is turned into Python objects with the lock held again. A
// refusal in the first stage leaves before any computing starts.
py::dict Compute(const std::string& title, std::int64_t geometryCode,
                 const std::vector<double>& geometry, double airDensity,
                 std::int64_t intermediateDistances, std::int64_t shieldCode,
                 double shieldThickness, std::int64_t gaussOrder, const std::vector<double>& emid,
                 const std::vector<double>& frequency, const Response& response,
                 const std::string& quantity, std::optional<double> photonsPerHour) {
  CaseValues values;
  values.title = title;
  // The four whole numbers are tested for fit before ClassicCaseOf tests any limit. A Gauss order
  // beyond 32 bits is therefore refused ahead of a bad air density, although the density comes
  // earlier in the record.
  values.geometryCode = RecordInteger(kGeometryTypeLimit, geometryCode);
  values.geometry = geometry;
  values.airDensity = airDensity;
  values.intermediateDistances = RecordInteger(kDistanceCountLimit, intermediateDistances);
  values.shieldCode = RecordInteger(kShieldCodeLimit, shieldCode);
  values.shieldThickness = shieldThickness;
  values.gaussOrder = RecordInteger(kGaussOrderLimit, gaussOrder);
  values.emid = emid;
  values.frequency = frequency;
  RunSettings settings;
  settings.quantity = QuantityOf(quantity);
  settings.photonsPerHour = photonsPerHour;
  const ClassicCase classic = ClassicCaseOf(values);
  SkyshineCase skyshineCase = MakeSkyshineCase(classic.caseData, classic.geometry, response.model);
  // The tabulated set's direction integral converges in the Gauss order, as
  // the program's --response table converges it.
  if (response.model->ModelName() == kTabulatedModelName) {
    // Must be set before ComputeCase runs. With the other model the case keeps the tolerance
    // MakeSkyshineCase gave it.
    skyshineCase.directionTolerance = kTableDirectionTolerance;
  }
  SkyshineResult result;
  {
    // No Python object may be touched inside this block. The result is declared outside so that it
    // outlives the block, and the lock is taken back at the closing brace, also when ComputeCase
    // throws, so both ResultDict and the exception translation run with it held.
    py::gil_scoped_release release;
    result = ComputeCase(skyshineCase, settings);
  }
  return ResultDict(result, settings);
}

// The kind comes first, followed by whichever fields GeometryFields lists for that geometry, so
// the keys differ from kind to kind.
py::dict GeometryDict(const CaseGeometry& geometry) {
  py::dict g;
  g["kind"] = std::string(GeometryName(geometry));
  for (const auto& [name, value] : GeometryFields(geometry)) {
    g[py::str(std::string(name))] = value;
  }
  return g;
}

// A case of a problem data file by the names of the JSON table's cases.
py::dict CaseDict(const ClassicCase& c) {
  const CaseData& d = c.caseData;
  py::dict out;
  out["title"] = TrimmedTitle(d.title);
  out["geometry"] = GeometryDict(c.geometry);
  out["air_density_g_cm3"] = d.airDensity;
  out["intermediate_distances"] = d.intermediateDistances;
  out["gauss_order"] = d.gaussOrder;
  py::dict shield;
  shield["material"] = std::string(ShieldName(d.shieldMaterial));
  shield["thickness_g_cm2"] = d.shieldThickness;
  out["shield"] = shield;
  py::list groups;
  // groupCount, not the length of the spectrum's storage, says how many groups belong to the case.
  for (std::int32_t k = 0; k < d.spectrum.groupCount; ++k) {
    py::dict group;
    group["emid_MeV"] = d.spectrum.emid[k];
    group["frequency"] = d.spectrum.frequency[k];
    groups.append(group);
  }
  out["groups"] = groups;
  return out;
}

// If the reader throws, the exception leaves this function and Python gets no partial list.
py::list ReadProblemFile(const std::string& path) {
  py::list cases;
  for (const ClassicCase& c : ReadProblemDataFile(path)) {
    cases.append(CaseDict(c));
  }
  return cases;
}

Response LoadResponse(const std::string& model, const std::string& quantity,
                      const std::optional<std::string>& folder, const std::string& installed) {
  // QuantityOf runs before the call, so an unknown quantity is reported before any response file
  // is looked for.
  LoadedResponse loaded = LoadResponseModel(model, QuantityOf(quantity), folder, installed);
  return {std::move(loaded.model), std::move(loaded.folder)};
}

// pybind11 calls this with the exception that left a bound function. Rethrowing it lets the catch
// clauses pick by type; a type not listed here escapes again, and pybind11 passes it on to the
// next translator, down to its own for the standard exceptions.
void TranslateProgramFailures(std::exception_ptr thrown) {
  try {
    if (thrown) {
      std::rethrow_exception(thrown);
    }
  } catch (const BadDataStop& stop) {
    // PyErr_SetString makes its own Python string from the text, so the pointer need only last for
    // this call.
    PyErr_SetString(PyExc_ValueError, stop.diagnostic().c_str());
  } catch (const ResponseFilesMissing& missing) {
    PyErr_SetString(PyExc_FileNotFoundError, missing.what());
  } catch (const IoFailure& failure) {
    const std::string message = std::string(failure.what()) + ": " + failure.description();
    // Only a failed open becomes an OSError. A failure in any other operation, with the file
    // already found, is reported as a ValueError about its content.
    PyErr_SetString(failure.operation() == "open" ? PyExc_OSError : PyExc_ValueError,
                    message.c_str());
  }
}

}  // namespace
}  // namespace talmero

PYBIND11_MODULE(_talmero, m) {
  using namespace talmero;
  m.doc() = "The TALMERO engine: skyshine dose tables of cases, for the talmero package.";
  m.attr("version") = std::string(kTalmeroVersion);
  // Translators are tried newest first, so this one sees an exception before pybind11's built-in
  // ones do.
  py::register_exception_translator(&TranslateProgramFailures);

  // No constructor is bound, so Python obtains a Response only from load_response. The class is
  // registered before the functions that use it, so that their generated signatures show its
  // Python name.
  py::class_<Response>(m, "Response", "A loaded line-beam response model.")
      .def_property_readonly("model", [](const Response& r) { return r.model->ModelName(); })
      .def_property_readonly(
          "quantity",
          [](const Response& r) { return std::string(QuantityName(r.model->Quantity())); })
      .def_property_readonly("report_line", [](const Response& r) { return r.model->ReportLine(); })
      .def_readonly("folder", &Response::folder)
      .def(
          "evaluate",
          [](const Response& r, double E, double phi, double x, double rho) {
            // Runs with the interpreter's lock held, unlike compute, as it evaluates a single
            // point.
            return r.model->Evaluate(E, phi, x, rho);
          },
          py::arg("E"), py::arg("phi"), py::arg("x"), py::arg("rho"),
          "The response at energy E (MeV), beam angle phi (degrees), distance x (m) and air "
          "density rho (g/cm^3).")
      .def("__repr__", [](const Response& r) {
        return "<talmero.Response " + r.model->ModelName() + " " +
               std::string(QuantityName(r.model->Quantity())) + " from " + r.folder + ">";
      });

  // No argument has a default, so the caller has to pass folder explicitly, with None when there
  // is no folder to name.
  m.def("load_response", &LoadResponse, py::arg("model"), py::arg("quantity"), py::arg("folder"),
        py::arg("installed"));
  // The conversions of pybind11/stl.h copy the sequences into C++ vectors before Compute starts,
  // so another thread that changes a list during the computation does not affect it. As above,
  // photons_per_hour must be passed, with None leaving out the rate column.
  m.def("compute", &Compute, py::arg("title"), py::arg("geometry_code"), py::arg("geometry"),
        py::arg("air_density"), py::arg("intermediate_distances"), py::arg("shield_code"),
        py::arg("shield_thickness"), py::arg("gauss_order"), py::arg("emid"), py::arg("frequency"),
        py::arg("response"), py::arg("quantity"), py::arg("photons_per_hour"));
  m.def("read_problem_file", &ReadProblemFile, py::arg("path"));
  m.def("response_models", &ResponseModelNames);
  // Gives the names in the order of kDoseQuantities, the same order as in the message for an
  // unknown quantity.
  m.def("quantities", [] {
    std::vector<std::string> names;
    for (const DoseQuantity q : kDoseQuantities) {
      names.emplace_back(QuantityName(q));
    }
    return names;
  });
}
