# A case of the module gives the program's table to the last bit, the values
# the program refuses raise its messages, and cases on several threads give
# the sequential results.
import concurrent.futures
import json
import os

import numpy
import pytest

import talmero
from conftest import FIXTURES, read_csv, run_program, write_problem_file

# (title, case record, groups, geometry record) as the problem data file
# holds them, and the same case by the module's names.
SILO = ("Silo, two groups", (1, 0.0012, 9, 0, 0.0, 8, 2), [(0.5, 0.4), (1.25, 0.6)],
        (2.0, -4.0, 8.0, 40.0))
WALL = ("Wall behind lead", (2, 0.00118, 4, 4, 12.5, 16, 1), [(0.662, 1.0)],
        (1.5, -2.0, 3.0, 4.0, 150.0))
BUILDING = ("Building, concrete roof slab", (3, 0.0012, 6, 2, 20.0, 4, 3),
            [(0.1, 0.1), (1.0, 0.5), (6.0, 0.4)],
            (1.0, -1.5, 4.0, 6.0, 3.0, 5.0, 2.0, 300.0))
CASES = [SILO, WALL, BUILDING]
GEOMETRY_NAMES = {1: ("silo", ("Hs", "Hd", "R", "Xd")),
                  2: ("wall", ("Hs", "Hd", "R", "Zd", "Xd")),
                  3: ("building", ("Hs", "Hd", "X1", "X2", "Y1", "Y2", "Yd", "Xd"))}
SHIELDS = ("none", "water", "concrete", "iron", "lead")


def inputs_of(case):
    title, (code, rho, distances, shield, thickness, order, _), groups, geometry = case
    kind, names = GEOMETRY_NAMES[code]
    return {"title": title, "geometry": dict(zip(names, geometry), kind=kind),
            "air_density_g_cm3": rho, "intermediate_distances": distances,
            "gauss_order": order,
            "shield": {"material": SHIELDS[shield] if shield < len(SHIELDS) else shield,
                       "thickness_g_cm2": thickness},
            "groups": [{"emid_MeV": e, "frequency": f} for e, f in groups]}


def assert_equals_csv_rows(result, rows):
    """Every column of the CSV rows of one case, field for field: numbers read
    back to the same double, an empty field a column the result has not."""
    assert len(result) == len(rows)
    for name in rows[0]:
        if name in ("case", "title", "geometry"):
            continue
        fields = [row[name] for row in rows]
        if name == "warnings":
            assert list(result[name]) == fields
        elif fields[0] == "":
            assert name not in result.columns
            assert all(f == "" for f in fields)
        else:
            expected = numpy.array([float(f) for f in fields])
            assert numpy.array_equal(result[name], expected), name


@pytest.mark.parametrize("settings, options, data", [
    ({}, [], FIXTURES),
    ({"quantity": "h10"}, ["--quantity", "h10"], os.path.join(FIXTURES, "quantities")),
    # With its photons per decay the program's doses are per source photon, as
    # the module's are for a rate of source photons.
    ({"source_photons_per_hour": 3.7e10 * 1.0 * 3600.0},
     ["--activity", "3.7e10", "--photons-per-decay", "1"], FIXTURES),
], ids=["air-dose", "h10", "activity"])
def test_cases_equal_the_programs_csv_row_for_row(workdir, settings, options, data):
    path = write_problem_file(workdir, "cases.inp", CASES)
    run = run_program(workdir, "--quiet", "--input", "cases.inp", "--csv", "cases.csv", *options,
                      data=data)
    assert run.returncode == 0, run.stderr
    rows = read_csv(workdir / "cases.csv")
    by_case = [[r for r in rows if r["case"] == str(n)] for n in (1, 2, 3)]

    for case, csv_rows in zip(CASES, by_case):
        assert_equals_csv_rows(talmero.run(data=data, **settings, **inputs_of(case)), csv_rows)
    from_file = talmero.run_file(path, data=data, quantity=settings.get("quantity"),
                                 source_photons_per_hour=settings.get("source_photons_per_hour"))
    assert [r.case.title for r in from_file] == [c[0] for c in CASES]
    for result, csv_rows in zip(from_file, by_case):
        assert_equals_csv_rows(result, csv_rows)


def test_a_case_of_the_programs_json_runs_again_to_the_same_table(workdir):
    write_problem_file(workdir, "silo.inp", [SILO])
    run = run_program(workdir, "--quiet", "--input", "silo.inp", "--json", "silo.json")
    assert run.returncode == 0, run.stderr
    document = json.loads((workdir / "silo.json").read_text())
    case = document["cases"][0]
    result = talmero.run(case, data=FIXTURES)
    assert result.collimation_sr == case["collimation_sr"]
    assert list(result["dose_rad_per_photon"]) == [r["dose_rad_per_photon"] for r in case["rows"]]
    assert talmero.Case.from_dict(result.case.to_dict()).to_dict() == result.case.to_dict()
    frame = result.to_dataframe()
    assert list(frame.columns) == list(result.columns)
    assert result.response_model == "three-parameter"
    assert (result.polar_order, result.azimuth_order) == (8, 8)


# A value of the case changed (the case record, a group, the geometry record)
# and the program's account of it.
REFUSALS = [
    ((1, 1.2, 9, 0, 0.0, 8, 2), None, None,
     "Air density 1.2 is refused; it must be from 1e-7 to 0.01 g/cm^3"),
    ((1, 0.0012, 9, 0, 0.0, 6, 2), None, None,
     "Gauss quadrature order 6 is refused; it must be 4, 8, 16 or 32"),
    ((1, 0.0012, 10001, 0, 0.0, 8, 2), None, None,
     "Number of intermediate distances 10001 is refused; it must be from 0 to 10000"),
    ((1, 0.0012, 9, 5, 1.0, 8, 2), None, None,
     "Shield material 5 is refused; it must be 0, 1, 2, 3 or 4"),
    ((1, 0.0012, 9, 3, -1.0, 8, 2), None, None,
     "Shield mass thickness -1 is refused; it must be from 0 to 1e5 g/cm^2"),
    (None, [(0.5, 0.4), (200.0, 0.6)], None,
     "Emid 200 of group 2 is refused; it must be from .02 to 100 MeV"),
    (None, [(0.5, -0.4), (1.25, 0.6)], None,
     "Frequency -0.4 of group 1 is refused; it must be from 0 to 1e20"),
    ((1, 0.0012, 9, 1, 10.0, 8, 2), [(0.5, 0.4), (12.0, 0.6)], None,
     "Emid 12 of group 2 is refused with a shield; it must be at most 10 MeV"),
    (None, None, (2.0, -4.0, 8.0, 5.0), None),  # Xd > R broken: the silo's requirements
    (None, None, (2.0, -4.0, 1e6, 2e6), None),  # a length beyond 100 km
]


@pytest.mark.parametrize("record, groups, geometry, reason", REFUSALS)
def test_a_refused_value_raises_the_programs_message(workdir, record, groups, geometry, reason):
    title, silo_record, silo_groups, silo_geometry = SILO
    case = (title, record or silo_record, groups or silo_groups, geometry or silo_geometry)
    write_problem_file(workdir, "bad.inp", [case])
    run = run_program(workdir, "--quiet", "--input", "bad.inp")
    assert run.returncode == 1
    program_line = run.stderr.strip().splitlines()[-1]
    if reason is not None:
        assert program_line == "Error in data file bad.inp, case 1: %s." % reason
    with pytest.raises(ValueError) as from_file:
        talmero.run_file("bad.inp", data=FIXTURES)
    assert str(from_file.value) == program_line
    with pytest.raises(ValueError) as from_keywords:
        talmero.run(data=FIXTURES, **inputs_of(case))
    assert program_line == "Error in data file bad.inp, case 1: %s." % from_keywords.value


def test_geometry_type_and_names_are_refused(workdir):
    case = inputs_of(SILO)
    with pytest.raises(ValueError, match="^Geometry type 4 is refused; it must be 1, 2 or 3$"):
        talmero.run(data=FIXTURES, **dict(case, geometry={"kind": 4}))
    with pytest.raises(ValueError, match='Geometry type "dome" is refused'):
        talmero.run(data=FIXTURES, **dict(case, geometry={"kind": "dome"}))
    with pytest.raises(ValueError, match="intermediate_distances must be a whole number"):
        talmero.run(data=FIXTURES, **dict(case, intermediate_distances=2.5))
    with pytest.raises(TypeError, match="the silo geometry needs Xd"):
        talmero.Case(**dict(case, geometry={"kind": "silo", "Hs": 2, "Hd": -4, "R": 8}))
    with pytest.raises(TypeError, match="unexpected keyword argument 'air_density'"):
        talmero.Case(air_density=0.0012, **case)
    # The geometry kind with its values as keywords is the same case.
    flat = dict(case, geometry="silo")
    flat.update((k, v) for k, v in case["geometry"].items() if k != "kind")
    assert talmero.Case(**flat).to_dict() == talmero.Case(**case).to_dict()


def test_the_quantity_and_the_response_model_are_chosen_by_name(workdir):
    case = inputs_of(SILO)
    h10 = talmero.run(data=os.path.join(FIXTURES, "quantities"), quantity="h10", **case)
    assert list(h10.columns) == ["row", "distance_m", "mass_distance_g_cm2", "h10", "warnings"]
    assert h10.quantity == "h10"
    with pytest.raises(ValueError, match='^Dose quantity "h11" is unknown; it must be '
                                         "air-dose, h10, effective-ap or effective-iso$"):
        talmero.run(data=FIXTURES, quantity="h11", **case)
    with pytest.raises(ValueError, match='^Response model "tabled" is unknown; it must be '):
        talmero.run(data=FIXTURES, response="tabled", **case)
    assert "three-parameter" in talmero.response_models()
    # The files of a quantity the folder lacks: every place tried is named.
    with pytest.raises(FileNotFoundError, match="effective-ap/LOWGAM.DAT.*given folder"):
        talmero.run(data=FIXTURES, quantity="effective-ap", **case)
    # A response of another quantity than the run's is refused by the engine.
    air = talmero.load_response(data=FIXTURES)
    with pytest.raises(ValueError):
        talmero.run(response=air, quantity="h10", **case)


def test_coefficient_files_are_found_as_the_program_finds_them(workdir, monkeypatch):
    case = inputs_of(SILO)
    expected = talmero.run(data=FIXTURES, **case)["dose_rad_per_photon"]
    with pytest.raises(FileNotFoundError, match="working folder"):
        talmero.run(**case)
    monkeypatch.setenv("TALMERO_DATA", FIXTURES)
    assert numpy.array_equal(talmero.run(**case)["dose_rad_per_photon"], expected)
    assert talmero.load_response().folder.endswith("(TALMERO_DATA)")
    for name in ("LOWGAM.DAT", "HIGHGAM.DAT"):
        (workdir / name).write_bytes(open(os.path.join(FIXTURES, name), "rb").read())
    assert talmero.load_response().folder.endswith("(working folder)")


def test_cases_on_a_thread_pool_give_the_sequential_results(workdir):
    response = talmero.load_response(data=FIXTURES)
    cases = []
    for n, base in enumerate(CASES * 3):
        inputs = inputs_of(base)
        inputs["intermediate_distances"] = 30 + n
        cases.append(talmero.Case(**inputs))
    sequential = [talmero.run(c, response=response) for c in cases]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        concurrent_results = list(pool.map(lambda c: talmero.run(c, response=response), cases))
    for one, other in zip(sequential, concurrent_results):
        assert list(one.columns) == list(other.columns)
        for name, column in one.columns.items():
            if column.dtype == object:
                assert list(column) == list(other[name])
            else:
                assert column.tobytes() == other[name].tobytes(), name


def test_a_problem_data_file_is_read_without_report_or_console(workdir, capfd):
    write_problem_file(workdir, "two.inp", [SILO, WALL])
    results = talmero.run_file(workdir / "two.inp", data=FIXTURES)
    assert [len(r) for r in results] == [10, 5]
    assert os.listdir(workdir) == ["two.inp"]
    assert capfd.readouterr() == ("", "")
    with pytest.raises(OSError, match="missing.inp"):
        talmero.run_file("missing.inp", data=FIXTURES)
