# Shared fixtures of the module's tests: the program built beside the module,
# the synthetic coefficient files of tests/fixtures (never the shipped data),
# and a scratch working folder without TALMERO_DATA, so that nothing of the
# machine's own setup is searched.
import csv
import os
import subprocess

import pytest

SOURCE_DIR = os.environ["TALMERO_SOURCE_DIR"]
FIXTURES = os.path.join(SOURCE_DIR, "tests", "fixtures")


@pytest.fixture
def workdir(tmp_path, monkeypatch):
    monkeypatch.delenv("TALMERO_DATA", raising=False)
    monkeypatch.chdir(tmp_path)
    return tmp_path


def write_problem_file(folder, name, cases):
    """A problem data file of the cases: (title, case record, groups, geometry record)."""
    lines = ["%s.out" % os.path.splitext(name)[0]]
    for title, record, groups, geometry in cases:
        lines += ["-", title, ", ".join(str(v) for v in record)]
        lines += ["%r, %r" % group for group in groups]
        lines.append(", ".join(repr(v) for v in geometry))
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def run_program(folder, *arguments, data=FIXTURES):
    """Runs the built program in the folder with the coefficient files of data."""
    environment = dict(os.environ, TALMERO_DATA=data)
    return subprocess.run([os.environ["TALMERO_BINARY"], *arguments], cwd=folder,
                          env=environment, capture_output=True, text=True)


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))
