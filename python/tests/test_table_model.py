# The tabulated response set through the module: loaded from the places the
# program searches, each row's direction integral converged as the program's
# --response table converges it, to the program's table bit for bit.
import math
import os
import shutil
import struct

import numpy
import pytest

import talmero
from conftest import FIXTURES, read_csv, run_program, write_problem_file
from test_cases import CASES, assert_equals_csv_rows, inputs_of

ENERGIES = (0.02, 0.1, 0.5, 1.0, 2.0, 10.0, 100.0)
ANGLES = (0.5, 5.0, 20.0, 45.0, 90.0, 130.0, 170.0)
DISTANCES = (1.0, 10.0, 100.0, 300.0, 1000.0, 3000.0)


def synthetic_set(quantity="air-dose"):
    """The bytes of a small set file: ln R smooth in ln E, ln x and phi,
    falling with distance like an attenuated beam."""
    values = [math.exp(-30.0 + 0.5 * math.log(E) - 1.2 * math.log(x) - x / (150.0 * (1 + E))
                       - 0.3 * math.log(phi))
              for E in ENERGIES for phi in ANGLES for x in DISTANCES]
    header = ("TALMERO TABULATED LBRF SET 1\nquantity %s\nbyte-order little-endian\n"
              "energies %d float64 MeV\nangles %d float64 degrees\ndistances %d float64 m\n"
              "values %d float64, energy slowest, distance fastest\n"
              "errors %d float32, relative\ncommand synthetic test set\nprovenance synthetic\n"
              "data-commit none\nend of header\n"
              % (quantity, len(ENERGIES), len(ANGLES), len(DISTANCES), len(values), len(values)))
    grids = ENERGIES + ANGLES + DISTANCES
    return (header.encode() + struct.pack("<%dd" % len(grids), *grids)
            + struct.pack("<%dd" % len(values), *values)
            + struct.pack("<%df" % len(values), *([0.001] * len(values))))


@pytest.fixture
def table_data(tmp_path):
    """The fixture coefficient files with a synthetic set beside them."""
    folder = tmp_path / "data"
    folder.mkdir()
    for name in ("LOWGAM.DAT", "HIGHGAM.DAT"):
        shutil.copy(os.path.join(FIXTURES, name), folder / name)
    (folder / "LBRF-TABLE.BIN").write_bytes(synthetic_set())
    return str(folder)


def test_table_cases_equal_the_programs_table_csv_row_for_row(workdir, table_data):
    write_problem_file(workdir, "cases.inp", CASES)
    run = run_program(workdir, "--quiet", "--input", "cases.inp", "--response", "table",
                      "--csv", "cases.csv", data=table_data)
    assert run.returncode == 0, run.stderr
    rows = read_csv(workdir / "cases.csv")
    for n, case in enumerate(CASES, start=1):
        csv_rows = [r for r in rows if r["case"] == str(n)]
        assert {r.pop("response_model") for r in csv_rows} == {"tabulated"}
        result = talmero.run(response="table", data=table_data, **inputs_of(case))
        assert result.response_model == "tabulated"
        assert_equals_csv_rows(result, csv_rows)
    # Converged, the orders are not all the least one the case asks for.
    assert any(int(r["gauss_order_used"]) > 8 for r in rows if r["case"] == "1")


def test_table_model_is_found_as_the_program_finds_it(workdir, table_data, monkeypatch):
    monkeypatch.setenv("TALMERO_DATA", table_data)
    loaded = talmero.load_response("table")
    assert (loaded.model, loaded.folder) == ("tabulated", table_data + " (TALMERO_DATA)")
    assert talmero.load_response("classic").model == "three-parameter"
    classic = talmero.run(response="classic", **inputs_of(CASES[0]))
    assert "gauss_order_used" not in classic.columns
    assert "direction_panels" not in classic.columns
    assert numpy.array_equal(classic["dose_rad_per_photon"],
                             talmero.run(**inputs_of(CASES[0]))["dose_rad_per_photon"])
    monkeypatch.setenv("TALMERO_DATA", FIXTURES)
    with pytest.raises(OSError, match="LBRF-TABLE.BIN"):
        talmero.load_response("table")
