#!/usr/bin/python3
"""Reproduces data/validation/ans-6.6.1.txt: the ANS 6.6.1 skyshine problems I.1 and I.2 and the
classic-against-table dose ratios of five silo cases, run with the program in both response models.

    data/validation/ans-6.6.1.py BUILD/app/talmero > data/validation/ans-6.6.1.txt

run from the repository root (TALMERO_DATA is set to its data/ folder)."""

import csv
import math
import os
import subprocess
import sys
import tempfile

FT = 0.3048
TALMERO = sys.argv[1] if len(sys.argv) > 1 else "build/app/talmero"
DATA = os.path.abspath("data")
SECONDS_PER_HOUR = 3600.0
MR_PER_R = 1000.0


def run(cases, model):
    """Runs the cases (title, case record, groups, geometry record) in one problem data file; returns
    the CSV rows, one per case (each case has one row)."""
    with tempfile.TemporaryDirectory() as folder:
        inp = os.path.join(folder, "ans.inp")
        out = os.path.join(folder, "ans.csv")
        with open(inp, "w") as f:
            f.write(os.path.join(folder, "ans.out") + "\n")
            for title, record, groups, geometry in cases:
                f.write("-\n%s\n%s\n" % (title, record))
                for e, w in groups:
                    f.write("%r, %r\n" % (e, w))
                f.write(", ".join("%r" % v for v in geometry) + "\n")
        env = dict(os.environ, TALMERO_DATA=DATA)
        subprocess.run([TALMERO, "--input", inp, "--csv", out, "--response", model, "--quiet"],
                       check=True, env=env, cwd=folder)
        with open(out) as f:
            rows = list(csv.DictReader(f))
    assert len(rows) == len(cases)
    return rows


def rule_used(row):
    """The rule a table-mode row's direction integral ended at: the Gauss order, with the panels of
    each direction dimension where it needed more than one ("32x4")."""
    panels = row.get("direction_panels", "1")
    return row["gauss_order_used"] + ("" if panels == "1" else "x" + panels)


def air_coefficients(energy):
    """mu/rho and mu_en/rho of dry air (cm2/g) at energy (MeV), log-log between the rows of
    data/xs/air_muen.txt (NIST, Hubbell and Seltzer)."""
    table = []
    for line in open(os.path.join(DATA, "xs", "air_muen.txt")):
        if line.startswith("#"):
            continue
        fields = line.split()
        table.append(tuple(float(v) for v in fields[-3:]))
    for (e1, m1, a1), (e2, m2, a2) in zip(table, table[1:]):
        if e1 <= energy <= e2 and e1 < e2:
            t = math.log(energy / e1) / math.log(e2 / e1)
            return (math.exp(math.log(m1) + t * math.log(m2 / m1)),
                    math.exp(math.log(a1) + t * math.log(a2 / a1)))
    raise ValueError(energy)


def uncollided_rad(energy, density, distance_m):
    """Uncollided air dose (rad per source photon) at distance_m of an isotropic point source:
    E mu_en/rho exp(-mu x) / (4 pi x^2), 1 MeV = 1.602176634e-6 erg, 1 rad = 100 erg/g."""
    mu_rho, muen_rho = air_coefficients(energy)
    x = distance_m * 100.0
    fluence = math.exp(-mu_rho * density * x) / (4.0 * math.pi * x * x)
    return fluence * energy * 1.602176634e-6 * muen_rho / 100.0


def section_i1(out):
    e, rho, drop = 6.2, 0.00122, 57 * FT
    distances_ft = [200, 1000, 3000, 5000]
    mcnp = [1.2067e-11, 3.3980e-13, 9.4131e-15, 7.2265e-16]
    hs, radius = 0.001, 60.0
    results = {}
    for model in ("classic", "table"):
        cases = []
        for d in distances_ft:
            # Upward half: detector 57 ft below the source. Downward half: by the mirror symmetry of
            # infinite air, the upward half seen by a detector 57 ft above the source.
            cases.append(("I.1 up %d ft" % d, "1, %r, 0, 0, 0., 32, 1" % rho, [(e, 1.0)],
                          (hs, hs + drop, radius, d * FT)))
            cases.append(("I.1 down %d ft" % d, "1, %r, 0, 0, 0., 32, 1" % rho, [(e, 1.0)],
                          (hs, hs - drop, radius, d * FT)))
        rows = run(cases, model)
        results[model] = [(rows[2 * i], rows[2 * i + 1]) for i in range(len(distances_ft))]
    rpr = float(results["table"][0][0]["dose_R_per_photon"]) / float(
        results["table"][0][0]["dose_rad_per_photon"])
    out.append("I.1: 6.2 MeV isotropic point source, infinite air of 0.00122 g/cm^3, detectors 57 ft")
    out.append("(17.374 m) below the source. Program case: silo, Hs = 0.001 m, R = 60 m (escape cone")
    out.append("half-angle 89.999 degrees: the whole upper hemisphere), Gauss order 32, one group.")
    out.append("  up    = program dose, Hd = Hs + 57 ft (directions emitted upwards)")
    out.append("  down  = program dose, Hd = Hs - 57 ft (= the downward hemisphere seen from 57 ft below,")
    out.append("          by the mirror symmetry of infinite air)")
    out.append("  unc   = uncollided dose E mu_en/rho exp(-mu x)/(4 pi x^2) from data/xs/air_muen.txt")
    out.append("          (log-log at 6.2 MeV: mu/rho %.5f, mu_en/rho %.5f cm2/g)" % air_coefficients(e))
    out.append("  total = up + down + unc; all in mR/h per photon/s (R/photon x 3.6e6, R = %.4f x rad," % rpr)
    out.append("          the program's roentgen per rad)")
    out.append("")
    for model in ("classic", "table"):
        out.append("%s model:" % model)
        out.append("  x(ft)  S-D(m)      up          down        unc         total       MCNP        total/MCNP  (up+down)/(MCNP-unc)")
        for d, mc, (up, down) in zip(distances_ft, mcnp, results[model]):
            s = float(up["distance_m"])
            f = rpr * SECONDS_PER_HOUR * MR_PER_R
            u = float(up["dose_rad_per_photon"]) * f
            dn = float(down["dose_rad_per_photon"]) * f
            un = uncollided_rad(e, rho, s) * f
            tot = u + dn + un
            out.append("  %5d  %7.2f  %.4e  %.4e  %.4e  %.4e  %.4e  %.4f      %.4f" %
                       (d, s, u, dn, un, tot, mc, tot / mc, (u + dn) / (mc - un)))
        out.append("")
    out.append("Sensitivity of the scattered dose (up + down) to the case's choices, against the above")
    out.append("(order 32, Hs 0.001 m, R 60 m), ratio at 200, 1000, 3000, 5000 ft:")
    for model in ("classic", "table"):
        for order, hs_v, radius_v in ((8, hs, radius), (32, 0.01, radius), (32, hs, 30.0)):
            cases = []
            for d in distances_ft:
                for sign in (1.0, -1.0):
                    cases.append(("I.1 %d ft" % d, "1, %r, 0, 0, 0., %d, 1" % (rho, order), [(e, 1.0)],
                                  (hs_v, hs_v + sign * drop, radius_v, d * FT)))
            rows = run(cases, model)
            ratios = []
            for i, (up, down) in enumerate(results[model]):
                base = float(up["dose_rad_per_photon"]) + float(down["dose_rad_per_photon"])
                ratios.append((float(rows[2 * i]["dose_rad_per_photon"]) +
                               float(rows[2 * i + 1]["dose_rad_per_photon"])) / base)
            used = ""
            if model == "table":
                used = "  (orders used, up and down at each distance: %s)" % ",".join(rule_used(r) for r in rows)
            out.append("  %-7s order %2d, Hs %.3f m, R %4.1f m: %s%s" %
                       (model, order, hs_v, radius_v, "  ".join("%.4f" % r for r in ratios), used))
    out.append("")
    out.append("")


def section_i2(out):
    e, rho = 6.2, 0.00122
    distances_ft = [200, 1000, 3000, 5000]
    geometry = lambda d: (2 * FT, 59 * FT, 46 * FT, 46 * FT, 71 * FT, 71 * FT, 0.0, d * FT)
    runs = {}
    for model, order in (("classic", 8), ("classic", 32), ("table", 8), ("table", 32)):
        cases = [("I.2 %d ft" % d, "3, %r, 0, 0, 0., %d, 1" % (rho, order), [(e, 1.0)], geometry(d))
                 for d in distances_ft]
        runs[(model, order)] = run(cases, model)
    out.append("I.2: the same source 2 ft below the top of a roofless building, walls 62 ft high, inner")
    out.append("faces at x = +-46 ft, y = +-71 ft, black; detectors 3 ft above the walls' base (Hd = 59 ft")
    out.append("below the top) at y = 0. Program case: building, Hs 0.6096, Hd 17.9832, X1 = X2 14.0208,")
    out.append("Y1 = Y2 21.6408, Yd 0 m. Scattered dose of the escaping directions (no uncollided dose:")
    out.append("the walls hide the source), mR/h per photon/s; in table mode the order is the least used")
    out.append("and 'used' the rule the converged integral ended at (order x panels per dimension).")
    out.append("")
    out.append("  x(ft)  classic-8   classic-32  8/32    table(8)    used  table(32)   used  table/classic-32  table/classic-8")
    for i, d in enumerate(distances_ft):
        val = lambda k: float(runs[k][i]["dose_R_per_photon"]) * SECONDS_PER_HOUR * MR_PER_R
        c8, c32, t8, t32 = val(("classic", 8)), val(("classic", 32)), val(("table", 8)), val(("table", 32))
        out.append("  %5d  %.4e  %.4e  %.4f  %.4e  %4s  %.4e  %4s  %.4f            %.4f" %
                   (d, c8, c32, c8 / c32, t8, rule_used(runs[("table", 8)][i]), t32,
                    rule_used(runs[("table", 32)][i]), t32 / c32, t8 / c8))
    out.append("")
    out.append("")


def section_silos(out):
    distances = [10, 30, 100, 300, 1000, 2000, 3000]
    co60 = [(1.1732, 1.0), (1.3325, 1.0)]
    lead = "1, 0.0012, 0, 4, 56.75, 32, 2"
    plain = "1, 0.0012, 0, 0, 0., 32, %d"
    kinds = [
        ("Co-60 silo", plain % 2, co60, 2.0),
        ("Cs-137 silo", plain % 1, [(0.662, 1.0)], 2.0),
        ("1.25 MeV, 60-degree cone", plain % 1, [(1.25, 1.0)], 2.0 * math.tan(math.radians(60))),
        ("1.25 MeV, 10-degree cone", plain % 1, [(1.25, 1.0)], 2.0 * math.tan(math.radians(10))),
        ("Co-60 silo under 5 cm lead", lead, co60, 2.0),
        ("Co-60 silo, R 1 m", plain % 2, co60, 1.0),
        ("Co-60 silo, R 5 m", plain % 2, co60, 5.0),
    ]
    out.append("Silo cases: source 2 m below the rim (Hs 2), detector level with the rim (Hd 0), air")
    out.append("0.0012 g/cm^3, Gauss order 32 (table mode: converged from 32), Xd the horizontal distance.")
    out.append("Silos: R 2 m (escape cone of half-angle 45 degrees) unless named; the cones are silos of")
    out.append("R = 2 tan(half-angle). Lead: 5 cm x 11.35 g/cm^3 = 56.75 g/cm^2 over the source.")
    out.append("Co-60: 1.1732 and 1.3325 MeV, one photon each. Ratio = classic / table.")
    out.append("")
    out.append("  case                           " + "".join("%9d m" % d for d in distances))
    detail = []
    for name, record, groups, radius in kinds:
        rows = {}
        for model in ("classic", "table"):
            rows[model] = run([(name, record, groups, (2.0, 0.0, radius, float(d))) for d in distances],
                              model)
        ratios = [float(c["dose_rad_per_photon"]) / float(t["dose_rad_per_photon"])
                  for c, t in zip(rows["classic"], rows["table"])]
        out.append("  %-30s " % name + "".join("%11.3f" % r for r in ratios))
        detail.append("  %s" % name)
        for d, c, t in zip(distances, rows["classic"], rows["table"]):
            warn = t["warnings"]
            detail.append("    %5d m  classic %.4e  table %.4e rad/photon  order %s%s" %
                          (d, float(c["dose_rad_per_photon"]), float(t["dose_rad_per_photon"]),
                           rule_used(t), ("  [" + warn + "]") if warn else ""))
    out.append("")
    out.append("Doses (rad per source photon) and the table mode's order used:")
    out.extend(detail)
    out.append("")


def main():
    out = ["ANS 6.6.1 skyshine problems I.1 and I.2, and five silo cases, in both response models",
           "(--response classic and --response table). Made by data/validation/ans-6.6.1.py.", "", ""]
    section_i1(out)
    section_i2(out)
    section_silos(out)
    print("\n".join(out))


main()
