# examples/sweep.py, the README's example, runs as a user would run it: in an
# empty folder, drawing with matplotlib's file backend.
import os
import subprocess
import sys

from conftest import FIXTURES, SOURCE_DIR


def test_the_sweep_example_writes_its_table_and_figure(tmp_path):
    environment = dict(os.environ, TALMERO_DATA=FIXTURES, MPLBACKEND="Agg",
                       MPLCONFIGDIR=str(tmp_path / "mpl"))
    run = subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "examples", "sweep.py"),
                          "sweep.png"], cwd=tmp_path, env=environment, capture_output=True,
                         text=True)
    assert run.returncode == 0, run.stderr
    assert (tmp_path / "sweep.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert "distance_m" in run.stdout
