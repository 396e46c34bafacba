#!/usr/bin/env python3
"""The Python module beside the command line on the same work: each ratio is
the module's time over the command's (the best of several runs of each, the
command's including its start and its file), against the goal of 1.05.

    PYTHONPATH=build/python python3 bench/python_bench.py build/app/zorvane [RUNS]
"""
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import zorvane

GOAL = 1.05
THREADS = 4


def seconds(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def best_of_both(runs, ours, theirs):
    """The best time of each, the runs taken in turn so that a change of the
    machine's load falls on both."""
    pairs = [(seconds(ours), seconds(theirs)) for _ in range(runs)]
    return min(p[0] for p in pairs), min(p[1] for p in pairs)


def main(program, runs):
    henon = zorvane.Map("D", a=1.4, b=-0.3)
    folder = tempfile.mkdtemp()
    # The most start points a file holds.
    points = np.column_stack([np.linspace(-0.3, 0.3, 999), np.linspace(0.3, -0.3, 999)])
    graph = os.path.join(folder, "points.inf")
    zorvane.write_info(graph, henon, points, iterations=20000, window=(-2, 2, -2, 2))
    info = zorvane.read_info(graph)
    null = subprocess.DEVNULL
    cases = [
        ("lyapunov, 999 points x 20000 iterates",
         lambda: zorvane.lyapunov(info, transient=1000, threads=THREADS),
         lambda: subprocess.run([program, "lyapunov", graph, "--threads", str(THREADS)], stdout=null, check=True)),
        # Mostly bounded pixels, so that the orbits and not the picture's file take the time.
        ("plane 800x600, 5000 iterates",
         lambda: zorvane.plane(info, ("a", 0.0, 1.0), ("b", -0.3, 0.3), size=(800, 600), iterations=5000,
                               threads=THREADS),
         lambda: subprocess.run([program, "render", graph, "--plane", "a=0:1,b=-0.3:0.3", "--size", "800x600",
                                 "--iterations", "5000", "--threads", str(THREADS),
                                 "-o", os.path.join(folder, "plane.png")], stdout=null, stderr=null, check=True)),
    ]
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} CPUs; {THREADS} threads, best of {runs}")
    within = True
    for name, ours, theirs in cases:
        python_s, command_s = best_of_both(runs, ours, theirs)
        ratio = python_s / command_s
        within &= ratio <= GOAL
        print(f"{name}: python {python_s * 1e3:.1f} ms, command {command_s * 1e3:.1f} ms, ratio {ratio:.3f}"
              f" ({'within' if ratio <= GOAL else 'above'} {GOAL})")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 9))
