#!/usr/bin/python3
"""The Monte Carlo checks of data/validation/montecarlo/checks/ (made by run-checks.sh), written
out as tables with their errors.

    TALMERO_DATA=data /usr/bin/python3 data/validation/montecarlo/checks.py BUILD/app/talmero \
        > data/validation/montecarlo/checks.txt

1. The silo's escape cone without the silo (no structure, the line-beam method's own model) against
   the black-wall silo runs (S1-E-black.txt) and the tabulated line-beam dose (table-vs-mc.txt).
2. ANS 6.6.1 I.1 against MCNP and against the program's table mode (data/validation/ans-6.6.1.txt).
3. ANS 6.6.1 I.2, black and concrete walls, against the program's line-beam doses (ans-6.6.1.txt).
4. The silo S1 at 1.25 MeV under concrete and lead slabs: the buildup path against the slab in
   transport, with the unshielded runs beside.
5. The silos at 6.2 and 10 MeV, electrons at their starting point (SP) or on condensed-history
   tracks (CH): CH/SP against the adjoint's (data/validation/README.md), and the line-beam doses.
6. The silos at 6.2 MeV without bremsstrahlung, against the independent code's ratios.

Relative errors of a ratio are the root sum of squares of the Monte Carlo relative errors (the
runs are independent); the program's doses carry none.
"""

import csv
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKS = os.path.join(HERE, "checks")
VALIDATION = os.path.dirname(HERE)
FT = 0.3048
# Roentgen per rad in air: 1 R = 0.876 rad (the ANS benchmark's conversion); mR/h per photon/s =
# rad per photon x 3600 s/h x 1000 mR/R / 0.876.
RAD_PER_R = 0.876
MR_H_PER_RAD = 3600.0 * 1000.0 / RAD_PER_R
# The program's own roentgen per rad (its exposure column), with which ans-6.6.1.txt converts.
PROGRAM_R_PER_RAD = 1.1450
SILO_ROWS = [100, 200, 300, 400, 500, 700, 1000, 1500, 2000]


def read_check(path):
    """A talmero-mc-check output: header lines and {x: (line_beam, mc, rel, vov, converged,
    over_rim, through_wall, off_ground, uncollided)}."""
    header, rows = [], {}
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                header.append(line.rstrip())
                continue
            v = line.split()
            rows[int(round(float(v[0])))] = (float(v[1]), float(v[2]), float(v[4]), float(v[5]),
                                             v[6] == "1", float(v[8]), float(v[9]), float(v[10]),
                                             float(v[11]))
    return header, rows


def merged_check(name):
    """A talmero-mc-check piece and its further rounds (NAME-2, ...: other seeds), merged by their
    histories (the mean over all histories and its standard error; the parts by origin and the
    uncollided dose as means; the variance of the variance is not merged: 0). Returns the headers
    of all rounds and the rows, or (None, None) when the piece is not on disk."""
    rounds = []
    for suffix in [""] + ["-%d" % k for k in range(2, 10)]:
        path = os.path.join(CHECKS, name + suffix + ".txt")
        if not os.path.exists(path):
            break
        header, rows = read_check(path)
        histories = int(re.match(r"# (\d+) histories", header[1]).group(1))
        rounds.append((histories, header, rows))
    if not rounds:
        return None, None
    if len(rounds) == 1:
        return rounds[0][1], rounds[0][2]
    total = sum(h for h, _, _ in rounds)
    merged = {}
    for x in rounds[0][2]:
        mean = lambda i: sum(h * r[x][i] for h, _, r in rounds) / total
        dose = mean(1)
        err = math.sqrt(sum((h * r[x][1] * r[x][2]) ** 2 for h, _, r in rounds)) / total
        merged[x] = (rounds[0][2][x][0], dose, err / dose if dose > 0 else 0.0, 0.0, False,
                     mean(5), mean(6), mean(7), mean(8))
    headers = [line for _, header, _ in rounds for line in header[:2]]
    return headers, merged


def read_program_csv(path):
    with open(path, newline="") as f:
        return {int(round(float(r["distance_m"]))): r for r in csv.DictReader(f)}


def table_mode(talmero, inp):
    """The tabulated line-beam doses of a piece's case file: {distance: dose}."""
    with tempfile.TemporaryDirectory() as tmp:
        with open(inp) as f:
            lines = f.read().splitlines()
        lines[0] = "table.out"
        case = os.path.join(tmp, "case.inp")
        with open(case, "w") as f:
            f.write("\n".join(lines) + "\n")
        out = os.path.join(tmp, "table.csv")
        env = dict(os.environ)
        env["TALMERO_DATA"] = os.path.abspath(env.get("TALMERO_DATA", os.path.join(VALIDATION, "..")))
        subprocess.run([talmero, "--quiet", "--input", case, "--csv", out, "--response", "table"],
                       check=True, cwd=tmp, env=env)
        return {k: float(r["dose_rad_per_photon"]) for k, r in read_program_csv(out).items()}


def ratio(a, ra, b, rb):
    return a / b, math.hypot(ra, rb) * a / b


def fmt(r, s):
    return "%.3f +- %.3f" % (r, s)


def section_structure(out):
    out.append("1. The silo's escape cone in infinite air without the silo (no-structure) against the")
    out.append("   black-wall silo (black) and the tabulated line-beam dose (table)")
    out.append("   columns: x_m, table/no-structure, no-structure/black, table/black (from table-vs-mc.txt),")
    out.append("   no-structure rel. error, black rel. error")
    table = {}
    name = None
    for line in open(os.path.join(HERE, "table-vs-mc.txt")):
        m = re.match(r"# (S\d) (\S+) MeV", line)
        if m:
            name = "%s-%s" % m.groups()
            table[name] = {}
        elif name and not line.startswith("#") and line.strip():
            v = line.split()
            table[name][int(v[0])] = float(v[1])
    for case in ("S1-0.662", "S1-1.25", "S2-0.662", "S2-1.25"):
        path = os.path.join(CHECKS, case + "-no-structure.txt")
        if not os.path.exists(path):
            out.append("   %s: not run" % case)
            continue
        hn, free = read_check(path)
        _, black = read_check(os.path.join(HERE, case + "-black.txt"))
        out.append("")
        out.append("   " + case + ": " + hn[0][2:])
        out.append("   " + hn[1][2:])
        passed = sum(1 for x in free if abs(table[case][x] / free[x][1] - 1) <= 2 * free[x][2] + 0.01)
        passed_check = sum(1 for x in (100, 300, 700, 1000, 1500, 2000)
                           if abs(table[case][x] / free[x][1] - 1) <= 2 * free[x][2] + 0.01)
        out.append("   |table/no-structure - 1| <= 2 R + 0.01: %d of %d rows (100-2000 m), %d of 6 at "
                   "100/300/700/1000/1500/2000 m" % (passed, len(free), passed_check))
        for x in SILO_ROWS:
            fd, fr = free[x][1], free[x][2]
            bd, br = black[x][1], black[x][2]
            t = table[case][x]
            out.append("   %5d  %s  %s  %.3f  %.4f %.4f" % (x, fmt(t / fd, t / fd * fr),
                                                          fmt(*ratio(fd, fr, bd, br)), t / bd, fr, br))
    out.append("")


def section_i1(out):
    path = os.path.join(CHECKS, "ans-I1.txt")
    out.append("2. ANS 6.6.1 I.1: bare 6.2 MeV isotropic source, air 0.00122 g/cm^3, ring detectors 57 ft")
    out.append("   below it; total = scattered (Monte Carlo) + uncollided (exact), mR/h per photon/s with")
    out.append("   1 R = %.3f rad (x %.5g); table = the program's table-mode total of ans-6.6.1.txt" %
               (RAD_PER_R, MR_H_PER_RAD))
    out.append("   (up + down + uncollided, converted there with the program's %.4f R per rad, here back" %
               PROGRAM_R_PER_RAD)
    out.append("   to rad and by 0.876)")
    if not os.path.exists(path):
        out.append("   not run")
        return
    header, rows = read_check(path)
    out.append("   " + header[0][2:])
    out.append("   " + header[1][2:])
    mcnp = [1.2067e-11, 3.3980e-13, 9.4131e-15, 7.2265e-16]
    table_total = {}
    classic_total = {}
    model = None
    for line in open(os.path.join(VALIDATION, "ans-6.6.1.txt")):
        if line.startswith("I.2"):
            break
        if line.startswith("classic model"):
            model = classic_total
        elif line.startswith("table model"):
            model = table_total
        elif model is not None:
            v = line.split()
            if len(v) == 9 and v[0].isdigit():
                model[int(v[0])] = float(v[5]) / (PROGRAM_R_PER_RAD * 3.6e6)  # rad per photon
    out.append("   x_ft  scattered   rel.err  uncollided  total(mR/h)  MCNP        MC/MCNP          "
               "MC/table  MC/classic  scattered share  scattered/(MCNP - uncollided)")
    for (x, row), ft, ref in zip(sorted(rows.items()), (200, 1000, 3000, 5000), mcnp):
        scattered, rel, unc = row[1], row[2], row[8]
        total = scattered + unc
        err = scattered * rel / total
        mr = total * MR_H_PER_RAD
        rest = ref / MR_H_PER_RAD - unc
        out.append("   %5d  %.4e  %.4f   %.4e  %.4e   %.4e  %s  %.4f    %.4f      %.3f            %s" %
                   (ft, scattered, rel, unc, mr, ref, "%.4f +- %.4f" % (mr / ref, mr / ref * err),
                    total / table_total[ft], total / classic_total[ft], scattered / total,
                    fmt(scattered / rest, scattered / rest * rel)))
    out.append("")


def section_i2(out):
    out.append("3. ANS 6.6.1 I.2: the roofless building (walls 62 ft high, base 60 ft below the source,")
    out.append("   inner faces x = +-46 ft, y = +-71 ft), point detectors 3 ft above the walls' base at")
    out.append("   y = 0; Monte Carlo collided dose (uncollided apart) against the program's line-beam")
    out.append("   doses of ans-6.6.1.txt (classic order 32, table), mR/h per photon/s by 0.876")
    lb = {}
    section = False
    for line in open(os.path.join(VALIDATION, "ans-6.6.1.txt")):
        if line.startswith("I.2"):
            section = True
        elif line.startswith("Silo cases"):
            break
        elif section:
            v = line.split()
            if len(v) >= 8 and v[0].isdigit():
                # classic-32 and table(32), back to rad per photon
                lb[int(v[0])] = (float(v[2]) / (PROGRAM_R_PER_RAD * 3.6e6),
                                 float(v[6]) / (PROGRAM_R_PER_RAD * 3.6e6))
    runs = {}
    for walls in ("no-structure", "black", "concrete"):
        header, rows = merged_check("ans-I2-" + walls)
        if header is not None:
            runs[walls] = (header, rows)
    if not runs:
        out.append("   not run")
        return
    for walls, (header, _) in runs.items():
        for line in header:
            if not line.startswith("# x_m"):
                out.append("   " + line[2:])
    out.append("   x_ft  walls         MC(mR/h)    rel.err  through-wall  uncollided  classic/MC  "
               "table/MC  (MC+unc)/classic  (MC+unc)/table")
    for i, ft in enumerate((200, 1000, 3000, 5000)):
        for walls, (_, rows) in runs.items():
            row = sorted(rows.items())[i][1]
            dose, rel, wall, unc = row[1], row[2], row[6], row[8]
            c, t = lb[ft]
            out.append("   %5d  %-12s  %.4e  %.4f   %.3f         %.4e  %.3f       %.3f     %.3f"
                       "             %.3f" %
                       (ft, walls, dose * MR_H_PER_RAD, rel, wall / dose, unc * MR_H_PER_RAD, c / dose,
                        t / dose, (dose + unc) / c, (dose + unc) / t))
    for a, b in (("no-structure", "black"), ("concrete", "black"), ("concrete", "no-structure")):
        if a in runs and b in runs:
            out.append("   %s / %s (collided): %s" % (a, b, "  ".join(
                "%d ft %s" % (ft, fmt(*ratio(ra[1], ra[2], rb[1], rb[2])))
                for ft, ra, rb in zip((200, 1000, 3000, 5000),
                                      [r for _, r in sorted(runs[a][1].items())],
                                      [r for _, r in sorted(runs[b][1].items())]))))
    out.append("")


def program_rows(name):
    path = os.path.join(CHECKS, name + ".csv")
    return read_program_csv(path) if os.path.exists(path) else None


def section_shield(out, talmero):
    out.append("4. The silo S1 (R 2 m, source 2 m below the rim, detector at its height) at 1.25 MeV under")
    out.append("   a slab across the opening: the program's buildup path (classic; table mode beside)")
    out.append("   against the slab in transport (Monte Carlo, black walls, infinite air); unshielded: the")
    out.append("   black-wall run S1-1.25-black.txt and table-vs-mc.txt")
    _, bare = read_check(os.path.join(HERE, "S1-1.25-black.txt"))
    table_bare = {}
    name = None
    for line in open(os.path.join(HERE, "table-vs-mc.txt")):
        m = re.match(r"# (S\d) (\S+) MeV", line)
        name = "%s-%s" % m.groups() if m else name
        if name == "S1-1.25" and not line.startswith("#") and line.strip():
            v = line.split()
            table_bare[int(v[0])] = float(v[1])
    for shield, text in (("concrete", "69 g/cm^2 concrete (30 cm at 2.30 g/cm^3)"),
                         ("lead", "56.75 g/cm^2 lead (5 cm at 11.35 g/cm^3)")):
        rows = program_rows("S1-1.25-" + shield)
        if rows is None:
            out.append("   %s: not run" % shield)
            continue
        table = table_mode(talmero, os.path.join(CHECKS, "S1-1.25-%s.inp" % shield))
        out.append("")
        out.append("   under " + text)
        out.append("   x_m   classic/MC        table/MC          MC rel.err  through-shield  "
                   "unshielded: classic/MC  table/MC   shielded/unshielded: MC  classic  table")
        for x in SILO_ROWS:
            r = rows[x]
            mc, rel = float(r["mc_dose_rad_per_photon"]), float(r["mc_rel_error"])
            lb = float(r["dose_rad_per_photon"])
            shielded_part = float(r["mc_through_shield"]) / mc if mc > 0 else 0.0
            b = bare[x]
            out.append("   %5d %s  %s  %.4f      %.3f           %.3f                  %.3f      "
                       "%s  %.4f  %.4f" %
                       (x, fmt(lb / mc, lb / mc * rel), fmt(table[x] / mc, table[x] / mc * rel), rel,
                        shielded_part, b[0] / b[1], table_bare[x] / b[1],
                        fmt(*ratio(mc, rel, b[1], b[2])), lb / b[0], table[x] / table_bare[x]))
    out.append("")


ADJOINT = {  # Adjoint CH / SP, silo doses (data/validation/README.md), 100 300 700 1000 1500 2000 m
    "S1-6.2": [1.000, 0.993, 0.971, 0.941, 0.862, 0.749],
    "S2-6.2": [1.002, 0.994, 0.958, 0.882, 0.602, 0.346],
    "S1-10": [1.004, 0.993, 0.942, 0.868, 0.692, 0.520],
    "S2-10": [1.006, 0.994, 0.926, 0.777, 0.441, 0.279],
}
ADJOINT_ROWS = [100, 300, 700, 1000, 1500, 2000]


def merged_rows(name):
    """The rows of a piece and of its further rounds (NAME-2, ...: other seeds), merged by their
    histories: the mean of all histories and its standard error; each value (mc dose, its relative
    error, the line-beam dose) and the histories summed."""
    rounds = []
    for suffix in [""] + ["-%d" % k for k in range(2, 10)]:
        rows = program_rows(name + suffix)
        if rows is None:
            break
        histories = None
        for line in open(os.path.join(CHECKS, name + suffix + ".out"), errors="replace"):
            m = re.search(r"(\d+) histories, seed", line)
            if m:
                histories = int(m.group(1))
        rounds.append((histories, rows))
    if not rounds:
        return None, 0
    total = sum(h for h, _ in rounds)
    merged = {}
    for x in rounds[0][1]:
        mean = sum(h * float(r[x]["mc_dose_rad_per_photon"]) for h, r in rounds) / total
        var = sum((h * float(r[x]["mc_dose_rad_per_photon"]) * float(r[x]["mc_rel_error"])) ** 2
                  for h, r in rounds) / total ** 2
        merged[x] = {"mc_dose_rad_per_photon": mean,
                     "mc_rel_error": math.sqrt(var) / mean if mean > 0 else 0.0,
                     "dose_rad_per_photon": rounds[0][1][x]["dose_rad_per_photon"]}
    return merged, len(rounds)


def section_electrons(out, talmero):
    out.append("5. The silos at 6.2 and 10 MeV (black walls, infinite air, 0.0012 g/cm^3; detectors at the")
    out.append("   source's height): electrons radiating at their starting point (SP) or along")
    out.append("   condensed-history tracks (CH) in this mode, against the adjoint's CH/SP; the line-beam")
    out.append("   doses over each (classic: starting-point emission; table: as shipped in data/)")
    for case in ("S1-6.2", "S2-6.2", "S1-10", "S2-10"):
        (sp, nsp), (ch, nch) = merged_rows(case + "-sp"), merged_rows(case + "-ch")
        if sp is None and ch is None:
            out.append("   %s: not run" % case)
            continue
        inp = os.path.join(CHECKS, case + ("-sp" if sp else "-ch") + ".inp")
        table = table_mode(talmero, inp)
        out.append("")
        out.append("   %s MeV (rounds merged: SP %d, CH %d)" % (case, nsp, nch))
        out.append("   x_m   SP rel.err  CH rel.err  CH/SP             adjoint  (CH/SP)/adjoint  "
                   "table/SP  table/CH  classic/SP  classic/CH")
        for x in SILO_ROWS:
            cells = ["   %5d" % x]
            vals = {}
            for tag, rows in (("sp", sp), ("ch", ch)):
                if rows is None:
                    cells.append("  -     ")
                    continue
                vals[tag] = (float(rows[x]["mc_dose_rad_per_photon"]), float(rows[x]["mc_rel_error"]),
                             float(rows[x]["dose_rad_per_photon"]))
                cells.append("  %.4f" % vals[tag][1])
            adj = ADJOINT[case][ADJOINT_ROWS.index(x)] if x in ADJOINT_ROWS else None
            if len(vals) == 2:
                r, s = ratio(vals["ch"][0], vals["ch"][1], vals["sp"][0], vals["sp"][1])
                cells.append("  %s" % fmt(r, s))
                cells.append("  %s    %s" % ("%.3f" % adj if adj else "  -  ",
                                            "%.3f" % (r / adj) if adj else "  -  "))
            else:
                cells.append("  " + " " * 30)
            for tag in ("sp", "ch"):
                cells.append("  %.3f   " % (table[x] / vals[tag][0]) if tag in vals else "  -      ")
            for tag in ("sp", "ch"):
                cells.append("  %.3f     " % (vals[tag][2] / vals[tag][0]) if tag in vals else "  -        ")
            out.append("".join(cells))
    out.append("")


# The independent code (no bremsstrahlung) at 6.2 MeV, 100 300 700 1000 1500 2000 m: the
# program's classic dose and its adjoint-table dose over that code's.
INDEPENDENT = {
    "S1-6.2": {"classic": [0.93, None, None, None, None, 2.18], "table": [1.10, None, None, None, None, 1.60]},
    "S2-6.2": {"classic": [0.83, 0.59, 0.98, 1.80, 5.34, 14.5], "table": [1.12, 1.10, 1.15, 1.31, 2.46, 8.0]},
}


def section_no_bremsstrahlung(out, talmero):
    out.append("6. The silos at 6.2 MeV without bremsstrahlung (NB, --mc-no-bremsstrahlung: the physics")
    out.append("   of the independent code), against the runs with it (SP, CH merged) and the program's")
    out.append("   line-beam doses; 'code' = the same ratio from the independent code (classic, and the")
    out.append("   table of that time, with the starting-point emission)")
    for case in ("S1-6.2", "S2-6.2"):
        nb, _ = merged_rows(case + "-nb")
        if nb is None:
            out.append("   %s: not run" % case)
            continue
        (sp, _), (ch, _) = merged_rows(case + "-sp"), merged_rows(case + "-ch")
        table = table_mode(talmero, os.path.join(CHECKS, case + "-nb.inp"))
        out.append("")
        out.append("   " + case + " MeV")
        out.append("   x_m   NB rel.err  SP/NB             CH/NB             classic/NB  code   "
                   "table/NB  code")
        for x in SILO_ROWS:
            d, r = float(nb[x]["mc_dose_rad_per_photon"]), float(nb[x]["mc_rel_error"])
            lb = float(nb[x]["dose_rad_per_photon"])
            cells = "   %5d  %.4f     " % (x, r)
            for other in (sp, ch):
                if other is None:
                    cells += "-                 "
                else:
                    cells += fmt(*ratio(float(other[x]["mc_dose_rad_per_photon"]),
                                        float(other[x]["mc_rel_error"]), d, r)) + "  "
            k = ADJOINT_ROWS.index(x) if x in ADJOINT_ROWS else None
            code = INDEPENDENT[case]
            show = lambda v: ("%5.2f" % v) if v is not None else "  -  "
            cells += "%.3f       %s  %.3f     %s" % (lb / d, show(code["classic"][k] if k is not None else None),
                                                  table[x] / d, show(code["table"][k] if k is not None else None))
            out.append(cells)
    out.append("")


def main():
    talmero = os.path.abspath(sys.argv[1])
    out = ["# The Monte Carlo checks (data/validation/montecarlo/checks/, run-checks.sh); made by checks.py",
           ""]
    section_structure(out)
    section_i1(out)
    section_i2(out)
    section_shield(out, talmero)
    section_electrons(out, talmero)
    section_no_bremsstrahlung(out, talmero)
    print("\n".join(out))


if __name__ == "__main__":
    main()
