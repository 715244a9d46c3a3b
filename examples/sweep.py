"""A distance sweep: the skyshine dose around an open silo holding a Co-60
source, without a shield and under three concrete slabs, into one pandas
DataFrame and a log-log figure.

    python3 examples/sweep.py [FIGURE]

FIGURE (default sweep.png) is written with matplotlib; the table is printed.
The coefficient files are found as the program finds them (the working
folder, TALMERO_DATA, the installed data folder).
"""
import sys

import matplotlib.pyplot as plt
import pandas

import talmero

figure_file = sys.argv[1] if len(sys.argv) > 1 else "sweep.png"

frames = []
for thickness in (0.0, 10.0, 20.0, 40.0):
    result = talmero.run(
        title="Co-60 in a silo, %g g/cm^2 of concrete" % thickness,
        geometry={"kind": "silo", "Hs": 2.0, "Hd": -1.0, "R": 5.0, "Xd": 1000.0},
        air_density_g_cm3=0.0012,
        intermediate_distances=49,  # 50 rows, 20 m to 1000 m
        gauss_order=8,
        shield={"material": "concrete" if thickness else "none", "thickness_g_cm2": thickness},
        groups=[{"emid_MeV": 1.173, "frequency": 1.0}, {"emid_MeV": 1.332, "frequency": 1.0}],
    )
    frame = result.to_dataframe()
    frame["concrete_g_cm2"] = thickness
    frames.append(frame)
table = pandas.concat(frames, ignore_index=True)
print(table[["concrete_g_cm2", "distance_m", "dose_rad_per_photon"]].to_string(index=False))

figure, axes = plt.subplots()
for thickness, rows in table.groupby("concrete_g_cm2"):
    axes.loglog(rows["distance_m"], rows["dose_rad_per_photon"], label="%g g/cm$^2$" % thickness)
axes.set_xlabel("Source-detector distance (m)")
axes.set_ylabel("Dose (rad per source photon)")
axes.set_title("Skyshine around an open silo, Co-60")
axes.legend(title="Concrete over the source")
figure.savefig(figure_file, dpi=100)
