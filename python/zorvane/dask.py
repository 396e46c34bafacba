"""The parameter plane as a Dask array of tiles, each computed by a worker.

Each tile is one ``zorvane.plane`` call over its share of the two ranges; the
pixels' parameters are those of the whole plane's cells, so the array equals
one ``plane`` call over the whole size.
"""
import dask
import dask.array

from . import _zorvane

__all__ = ["plane"]


def _tile(map, p, q, size, columns, rows, kwargs):
    """One task's tile, on a worker."""
    return _zorvane._plane_tile(map, p, q, size=size, columns=columns, rows=rows, **kwargs)


def plane(map, p=("a", 0.0, 1.0), q=("b", 0.0, 1.0), *, size=(200, 200), chunks=(100, 100), **kwargs):
    """plane(map, p, q, *, size=(w, h), chunks=(cw, ch), **plane_kwargs) -> dask.array (h, w)

    The plane of ``zorvane.plane(map, p, q, size=size, **plane_kwargs)`` in tiles of
    ``chunks`` (cw columns by ch rows, the last ones smaller), each a task for the
    scheduler. Arguments are checked here, before any task is made.
    """
    if isinstance(map, _zorvane.Info):
        # A task carries the map and numbers; the file's start point and
        # iteration count go with them.
        kwargs.setdefault("start", tuple(map.points[0]))
        kwargs.setdefault("iterations", map.iterations)
        map = map.map
    width, height = size
    cw, ch = chunks
    for name, v in (("chunks width", cw), ("chunks height", ch)):
        if not isinstance(v, int) or v < 1:
            raise ValueError(f"chunks: {name} must be a whole number above 0, not {v!r}")
    # The whole call's checks, on a one-pixel plane of the same arguments.
    _zorvane._plane_tile(map, p, q, size=size, columns=(0, 1), rows=(0, 1), check_only=True, **kwargs)
    dtype = "float64" if kwargs.get("lyapunov") else "int32"
    row_starts = list(range(0, height, ch))
    column_starts = list(range(0, width, cw))
    blocks = []
    for r0 in row_starts:
        r1 = min(r0 + ch, height)
        line = []
        for c0 in column_starts:
            c1 = min(c0 + cw, width)
            tile = dask.delayed(_tile, pure=True)(map, p, q, size, (c0, c1), (r0, r1), kwargs)
            line.append(dask.array.from_delayed(tile, shape=(r1 - r0, c1 - c0), dtype=dtype))
        blocks.append(line)
    return dask.array.block(blocks)
