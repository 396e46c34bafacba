"""The Dask plane: tiles computed by the workers of a local cluster make one plane."""
import numpy as np
import pytest

from conftest import need

dask_array = need("dask.array", "python3-dask")
distributed = need("distributed", "python3-distributed")

import zorvane  # noqa: E402
import zorvane.dask  # noqa: E402

HENON = zorvane.Map("D", a=1.4, b=-0.3)
RANGES = dict(p=("a", 0.0, 2.0), q=("b", -0.5, 0.5))


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    folder = tmp_path_factory.mktemp("dask")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  local_directory=str(folder)) as cluster, distributed.Client(cluster) as client:
        yield client


@pytest.mark.parametrize("size, chunks, more", [
    ((37, 23), (10, 8), {}),
    ((40, 30), (40, 7), dict(lyapunov=True, transient=50)),
    ((16, 16), (5, 16), dict(escape=2.0, start=(0.1, 0.1))),
])
def test_tiles_on_two_workers_make_one_plane(client, size, chunks, more):
    tiles = zorvane.dask.plane(HENON, **RANGES, size=size, chunks=chunks, iterations=300, **more)
    assert isinstance(tiles, dask_array.Array)
    assert tiles.chunks[1][0] == chunks[0] and tiles.chunks[0][0] == chunks[1]
    whole = zorvane.plane(HENON, **RANGES, size=size, iterations=300, **more)
    computed = client.compute(tiles).result()
    assert computed.dtype == whole.dtype and computed.shape == whole.shape
    assert np.array_equal(computed, whole, equal_nan=True)
    assert len(client.scheduler_info()["workers"]) == 2


@pytest.mark.parametrize("kwargs, error, words", [
    (dict(chunks=(0, 4)), ValueError, "chunks: chunks width must be"),
    (dict(chunks=(4, 4), iterations=0), ValueError, "iterations: must be 1 to"),
    (dict(chunks=(4, 4), iterations=5, threads=0), ValueError, "threads: must be 1 to"),
])
def test_bad_arguments_are_refused_before_any_task(kwargs, error, words):
    with pytest.raises(error, match=words.replace("(", r"\(")):
        zorvane.dask.plane(HENON, **RANGES, size=(8, 8), **kwargs)


def test_an_information_files_plane_in_tiles(client, examples):
    info = zorvane.read_info(examples / "henon.inf")
    tiles = zorvane.dask.plane(info, **RANGES, size=(24, 18), chunks=(7, 7), iterations=200)
    assert np.array_equal(client.compute(tiles).result(), zorvane.plane(info, **RANGES, size=(24, 18), iterations=200))
