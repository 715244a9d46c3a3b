#!/usr/bin/python3
"""The tabulated line-beam dose (talmero --response table) against the Monte Carlo silo runs.

For each of S1 and S2 at 0.662 and 1.25 MeV (infinite air, black walls: CASE-E-black.txt), the
case is rebuilt from the Monte Carlo file's header (Hs, Hd, R, E) as a classic problem data file
(air 0.0012 g/cm^3, Gauss order 32, 20 rows to 2000 m), run once with the classic response (whose
CSV must equal the committed CASE-E-line-beam.csv byte for byte: the same case as the Monte Carlo
run) and once with --response table. Per row: table / MC, its standard error (table / MC times the
Monte Carlo's relative error; the table carries no statistical error), and the check
|table / MC - 1| <= 2 R + 0.01 (R the Monte Carlo's relative error).

    TALMERO_DATA=data /usr/bin/python3 data/validation/montecarlo/table_vs_mc.py \
        BUILD/app/talmero > data/validation/montecarlo/table-vs-mc.txt

A second argument names other runs of the same cases: `window` reads CASE-E-window.txt (the
line-beam weight window's 5-minute runs) for table-vs-mc-window.txt.
"""

import csv
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = [("S1", "0.662"), ("S1", "1.25"), ("S2", "0.662"), ("S2", "1.25")]
CHECK_ROWS = [100, 300, 700, 1000, 1500, 2000]


def read_mc(path):
    with open(path) as f:
        lines = f.read().splitlines()
    m = re.match(r"# silo Hs (\S+) m, Hd (\S+) m, R (\S+) m, E (\S+) MeV, black walls, infinite air",
                 lines[0])
    if not m:
        sys.exit(f"{path}: not a black-wall, infinite-air silo run")
    rows = {}
    for line in lines:
        if line.startswith("#"):
            continue
        v = line.split()
        rows[int(float(v[0]))] = (float(v[1]), float(v[2]), float(v[4]))
    return m.groups(), rows


def run(talmero, inp, out_csv, extra):
    # The runs work in a temporary folder: the data folder is passed as an absolute path (the
    # repository's data/ unless TALMERO_DATA names another).
    env = dict(os.environ)
    env["TALMERO_DATA"] = os.path.abspath(env.get("TALMERO_DATA", os.path.join(HERE, "..", "..")))
    subprocess.run([talmero, "--quiet", "--input", inp, "--csv", out_csv] + extra, check=True,
                   cwd=os.path.dirname(inp), env=env)
    with open(out_csv, newline="") as f:
        return {int(round(float(r["distance_m"]))): float(r["dose_rad_per_photon"])
                for r in csv.DictReader(f)}


def main():
    talmero = os.path.abspath(sys.argv[1])
    runs = sys.argv[2] if len(sys.argv) > 2 else "black"
    passed_total = 0
    print("# tabulated line-beam dose (--response table) over the Monte Carlo, infinite air, black walls"
          f" (runs CASE-E-{runs}.txt)")
    print("# check: |table/MC - 1| <= 2 R + 0.01, R the Monte Carlo's relative standard error")
    with tempfile.TemporaryDirectory() as tmp:
        for silo, energy in CASES:
            name = f"{silo}-{energy}"
            (hs, hd, radius, e), mc = read_mc(os.path.join(HERE, f"{name}-{runs}.txt"))
            inp = os.path.join(tmp, f"{name}.inp")
            with open(inp, "w") as f:
                f.write(f"{name}.out\n-\n{silo} {energy} MeV\n1, 0.0012, 19, 0, 0, 32, 1\n"
                        f"{e}, 1\n{hs}, {hd}, {radius}, 2000\n")
            classic_csv = os.path.join(tmp, f"{name}-classic.csv")
            classic = run(talmero, inp, classic_csv, [])
            with open(classic_csv, "rb") as a, open(
                    os.path.join(HERE, f"{name}-line-beam.csv"), "rb") as b:
                if a.read() != b.read():
                    sys.exit(f"{name}: the classic run is not the committed line-beam table")
            for x, (lb, _, _) in mc.items():
                if abs(classic[x] / lb - 1) > 1e-4:
                    sys.exit(f"{name}: line-beam dose at {x} m differs from the Monte Carlo file's")
            table = run(talmero, inp, os.path.join(tmp, f"{name}-table.csv"),
                        ["--response", "table"])
            print(f"\n# {silo} {energy} MeV: Hs {hs} m, Hd {hd} m, R {radius} m")
            print("# x_m table_dose mc_dose mc_rel_error classic_over_mc table_over_mc "
                  "sigma bound(2R+0.01) miss pass")
            passed = 0
            for x in sorted(mc):
                lb, dose, rel = mc[x]
                r = table[x] / dose
                bound = 2 * rel + 0.01
                miss = max(0.0, abs(r - 1) - bound)
                ok = miss == 0.0
                if x in CHECK_ROWS:
                    passed += ok
                mark = ("yes" if ok else "no") + (" *" if x in CHECK_ROWS else "")
                print(f"{x:6d} {table[x]:.4e} {dose:.4e} {rel:.4f} {lb / dose:.3f} {r:.3f} "
                      f"{r * rel:.3f} {bound:.4f} {miss:.4f} {mark}")
            passed_total += passed
            print(f"# rows marked * (100/300/700/1000/1500/2000 m) passing: {passed} of "
                  f"{len(CHECK_ROWS)}")
    print(f"\n# all four cases: {passed_total} of {len(CHECK_ROWS) * len(CASES)} rows passing")


if __name__ == "__main__":
    main()
