#!/usr/bin/env python3
"""Hénon's map: its orbit diagram over a, with the largest Lyapunov exponent beneath.

Function D at b = -0.3 is Hénon's classic map at b = 0.3. Each column of the
diagram sets a to its centre and plots x after a transient; the exponent below is
measured at the same values of a from the same start point, so a period-doubling
in the top panel meets a zero of lambda_1 in the lower one, and chaos a positive one.

    PYTHONPATH=build/python python3 examples/python/henon_diagram.py [OUT.png]
"""
import sys

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import zorvane  # noqa: E402

A_LOW, A_HIGH, COLUMNS = 0.0, 1.4, 700
START = (0.0, 0.0)


def main(out):
    henon = zorvane.Map("D", b=-0.3)
    x = zorvane.orbit_diagram(henon, ("a", A_LOW, A_HIGH), columns=COLUMNS, transient=1000, iterations=300,
                              start=START)
    a = A_LOW + (np.arange(COLUMNS) + 0.5) * (A_HIGH - A_LOW) / COLUMNS
    exponents = np.array([zorvane.lyapunov(zorvane.Map("D", a=value, b=-0.3), START, 5000, 1000)[0, 0]
                          for value in a])

    figure, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(7, 6), dpi=120,
                                         gridspec_kw=dict(height_ratios=(3, 2), hspace=0.08))
    top.plot(np.repeat(a, x.shape[1]), x.ravel(), ",", color="black", alpha=0.5, rasterized=True)
    top.set_ylabel("$x$")
    top.set_title("Hénon map $x_{n+1} = a - x_n^2 + 0.3\\,x_{n-1}$")
    bottom.plot(a, exponents, color="black", linewidth=0.7)
    bottom.axhline(0, color="grey", linewidth=0.6, linestyle="--")
    bottom.set_ylabel("$\\lambda_1$")
    bottom.set_xlabel("$a$")
    bottom.set_xlim(A_LOW, A_HIGH)
    bottom.set_ylim(max(-1.5, np.nanmin(exponents)) - 0.05, max(0.6, np.nanmax(exponents) + 0.05))
    for axes in (top, bottom):
        axes.tick_params(direction="in", top=True, right=True)
    figure.savefig(out, bbox_inches="tight")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "henon-python.png")
