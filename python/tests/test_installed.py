# The module as `cmake --install` puts it under a prefix: imported from there
# with PYTHONPATH, it finds the installed coefficient files by itself and
# gives the installed program's table.
import os
import subprocess
import sys
import textwrap

from conftest import read_csv, write_problem_file
from test_cases import SILO, inputs_of

BUILD_DIR = os.environ["TALMERO_BUILD_DIR"]
SITE_DIR = os.environ["TALMERO_PYTHON_INSTALL_DIR"]


def test_the_installed_module_runs_a_case_with_the_installed_data(tmp_path):
    prefix = tmp_path / "prefix"
    # CMake itself runs without the sanitizer runtime the tests may preload.
    plain = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    install = subprocess.run([os.environ.get("TALMERO_CMAKE", "cmake"), "--install", BUILD_DIR, "--prefix", str(prefix)],
                             env=plain, capture_output=True, text=True)
    assert install.returncode == 0, install.stdout + install.stderr

    # The installed program's table, in an empty folder with no TALMERO_DATA.
    environment = {k: v for k, v in os.environ.items() if k not in ("TALMERO_DATA", "PYTHONPATH")}
    program_dir = tmp_path / "program"
    program_dir.mkdir()
    write_problem_file(program_dir, "silo.inp", [SILO])
    run = subprocess.run([str(prefix / "bin" / "talmero"), "--quiet", "--input", "silo.inp",
                          "--csv", "silo.csv"], cwd=program_dir, env=environment,
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    expected = [row["dose_rad_per_photon"] for row in read_csv(program_dir / "silo.csv")]

    module_dir = tmp_path / "module"
    module_dir.mkdir()
    script = textwrap.dedent("""
        import sys, talmero
        assert talmero.__file__.startswith(sys.argv[1]), talmero.__file__
        response = talmero.load_response()
        assert response.folder.endswith("(installed data folder)"), response.folder
        result = talmero.run(**%r)
        print("\\n".join(repr(v) for v in result["dose_rad_per_photon"]))
    """ % (inputs_of(SILO),))
    environment["PYTHONPATH"] = str(prefix / SITE_DIR)
    imported = subprocess.run([sys.executable, "-c", script, str(prefix)], cwd=module_dir,
                              env=environment, capture_output=True, text=True)
    assert imported.returncode == 0, imported.stderr
    assert [float(v) for v in imported.stdout.split()] == [float(v) for v in expected]
