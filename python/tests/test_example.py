"""The README's Python example draws its picture."""
import os
import subprocess
import sys

from conftest import EXAMPLES, need


def test_the_example_draws_a_diagram_above_its_exponents(tmp_path):
    need("matplotlib", "python3-matplotlib")
    out = tmp_path / "henon.png"
    environment = dict(os.environ, MPLCONFIGDIR=str(tmp_path / "matplotlib"))
    done = subprocess.run([sys.executable, EXAMPLES / "python" / "henon_diagram.py", out], cwd=tmp_path,
                          env=environment, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    image = need("PIL.Image", "python3-pil").open(out)
    assert image.format == "PNG"
    width, height = image.size
    assert 600 <= width <= 2000 and 500 <= height <= 2000
    # Ink on it: the diagram's points and the exponent's line on white.
    grey = image.convert("L")
    assert sum(grey.histogram()[:64]) > width * height // 100
