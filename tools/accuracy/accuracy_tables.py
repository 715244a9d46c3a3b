#!/usr/bin/python3
"""Writes the accuracy table of each shipped coefficient set (accuracy.txt beside
its LOWGAM.DAT) from the dose check of its fit report: for every energy of the
check, the RMS and largest deviation of the fitted response's dose from the
table's, from 10 m to the range end, for the point source and the upward cones,
and for the point source from 1 to 10 m. The program reads these files into the
accuracy statement of its HTML report.

Run from the repository root:  /usr/bin/python3 tools/accuracy/accuracy_tables.py
"""
import re
import sys

SETS = [("data", "air dose"), ("data/h10", "h10"), ("data/effective-ap", "effective-ap"),
        ("data/effective-iso", "effective-iso")]

ROW = re.compile(r"^\s+(\d+\.\d+)\s+(\d+\.\d+)\s+" + r"\s+".join([r"([\d.]+)/\s*([\d.]+)"] * 4) +
                 r"\s+\|\s+([\d.]+)/\s*([\d.]+)\s*$")


def energy_rows(lines, start):
    """The rows of the 'Per energy, every point' table after line `start`."""
    rows = []
    for line in lines[start + 2:]:
        match = ROW.match(line)
        if not match:
            break
        rows.append(match.groups())
    return rows


def main():
    for folder, quantity in SETS:
        report = f"{folder}/fit-report.txt"
        lines = open(report, encoding="utf-8").read().splitlines()
        tables = [i for i, line in enumerate(lines)
                  if line.startswith("  Per energy, every point")]
        if len(tables) != 2:
            sys.exit(f"{report}: expected two per-energy dose-check tables, found {len(tables)}")
        grid, offgrid = energy_rows(lines, tables[0]), energy_rows(lines, tables[1])
        out = [
            f"# Accuracy of the fitted line-beam response ({quantity}) in dose terms.",
            f"# From {report} (talmero-lbrf fit), the dose check's tables \"Per energy, every",
            "# point\": deviation D_fit / D_table - 1 of the dose of an isotropic point source",
            "# and of upward cones of 60, 30 and 10 degrees, detector level with the source,",
            "# RMS and largest in percent, from 10 m to the range end (to_m: min(3000 m, 20 mean",
            "# free paths) at 0.0012 g/cm^3), and for the point source from 1 to 10 m (near).",
            "# kind: grid (an energy of the coefficient files) or offgrid (between them: the",
            "# program's energy interpolation). Written by tools/accuracy/accuracy_tables.py.",
            "# E_MeV     to_m  point_rms point_max c60_rms c60_max c30_rms c30_max c10_rms"
            " c10_max near_rms near_max kind",
        ]
        for kind, rows in (("grid", grid), ("offgrid", offgrid)):
            for r in rows:
                out.append(f"{float(r[0]):8.4f} {float(r[1]):8.1f} " +
                           " ".join(f"{float(v):7.1f}" for v in r[2:]) + f" {kind}")
        with open(f"{folder}/accuracy.txt", "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")
        print(f"{folder}/accuracy.txt: {len(grid)} grid and {len(offgrid)} off-grid energies")


if __name__ == "__main__":
    main()
