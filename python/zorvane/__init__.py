"""Zorvane's maps and what its command-line jobs compute from them, as NumPy arrays.

The numbers are those of ``zorvane render`` and ``zorvane lyapunov``, bit for bit:
each function runs the same code. Every computation takes ``threads=`` (default:
the CPUs this process may use), releases the GIL while it runs and stops on
Ctrl-C with KeyboardInterrupt. ``zorvane.dask`` builds the parameter plane as a
Dask array of tiles.
"""
from ._zorvane import (Info, Map, UserFunctionError, default_threads, hits, lyapunov, orbit, orbit_diagram, plane,
                       read_info, write_info)

__all__ = ["Info", "Map", "UserFunctionError", "default_threads", "hits", "lyapunov", "orbit", "orbit_diagram", "plane",
           "read_info", "write_info"]
