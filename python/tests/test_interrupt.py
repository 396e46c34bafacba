"""Ctrl-C stops a computation: KeyboardInterrupt, once the compute has begun."""
import os
import signal
import subprocess
import sys

import pytest

# Each computation but the orbit would run for minutes; the plane stops
# between rows and the diagram between columns, so each of theirs is short.
# The child says when one has begun.
CHILD = r"""
import sys, threading, time, zorvane
henon = zorvane.Map("D", a=1.4, b=-0.3)
calls = {
    "plane": lambda: zorvane.plane(henon, ("a", 0.0, 0.1), ("b", -0.1, 0.0), size=(1, 16384),
                                   iterations=10**7, threads=2),
    "lyapunov": lambda: zorvane.lyapunov(henon, [(0.1, 0.1)] * 8, 2000000000, 0, threads=2),
    "orbit_diagram": lambda: zorvane.orbit_diagram(henon, ("a", 0.0, 0.1), columns=16384, transient=10**7,
                                                   iterations=1, threads=2),
    "orbit": lambda: zorvane.orbit(henon, 0.1, 0.1, 2**29),
}


def tell_once_computing():
    # Polls for the effect, the compute begun with the GIL released.
    while zorvane._zorvane._computations_running() == 0:
        time.sleep(0.001)
    print("computing", flush=True)


threading.Thread(target=tell_once_computing, daemon=True).start()
try:
    calls[sys.argv[1]]()
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""


@pytest.mark.parametrize("call", ["plane", "lyapunov", "orbit_diagram", "orbit"])
def test_ctrl_c_raises_keyboard_interrupt(call):
    child = subprocess.Popen([sys.executable, "-c", CHILD, call], stdout=subprocess.PIPE, text=True,
                             env=os.environ)
    assert child.stdout.readline() == "computing\n"
    child.send_signal(signal.SIGINT)
    rest = child.stdout.read()
    assert child.wait() == 0
    assert rest == "interrupted\n"
