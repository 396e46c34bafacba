"""What the module's tests share: the program to compare with, the examples,
and a PNG's palette indices."""
import importlib
import os
import pathlib
import subprocess

import pytest

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


def need(module, package):
    """The module, or a failure in one line naming the Debian package that brings it."""
    try:
        return importlib.import_module(module)
    except ImportError:
        pytest.fail(f"{package} is missing (apt-get install {package})", pytrace=False)


np = need("numpy", "python3-numpy")


@pytest.fixture(scope="session")
def program():
    """Runs `zorvane WORDS...` (ZORVANE_PROGRAM, set by the build), its standard output returned."""
    path = os.environ.get("ZORVANE_PROGRAM")
    if not path:
        pytest.fail("ZORVANE_PROGRAM is not set: run these tests through ctest", pytrace=False)

    def run(*words):
        done = subprocess.run([path, *map(str, words)], capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        return done.stdout
    return run


@pytest.fixture(scope="session")
def examples():
    return EXAMPLES


def png_indices(path):
    """The palette index of each pixel of an indexed PNG, rows top first."""
    image = need("PIL.Image", "python3-pil").open(path)
    assert image.mode == "P"
    return np.asarray(image)
