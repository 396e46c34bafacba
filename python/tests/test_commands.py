"""Each function against the command line on the same information file."""
import math
import os
import subprocess

import numpy as np
import pytest

import zorvane
from conftest import png_indices


@pytest.mark.parametrize("name, iterations, transient", [
    ("henon.inf", 20000, 1000),
    ("henon.inf", 3000, 0),
    ("mandelbrot.inf", 5000, 10),
])
def test_lyapunov_prints_the_commands_numbers(program, examples, name, iterations, transient):
    info = examples / name
    text = program("lyapunov", info, "--iterations", iterations, "--transient", transient)
    exponents = zorvane.lyapunov(zorvane.read_info(info), iterations=iterations, transient=transient)
    lines = text.splitlines()[1:]
    assert len(lines) == len(exponents)
    for line, (first, second) in zip(lines, exponents):
        printed = line.split("\t")[3:]
        ours = ["escaped"] if math.isnan(first) else ["%.12g" % first, "%.12g" % second]
        assert printed == ours, line


def test_an_escaping_orbit_is_nan(program, examples):
    # Henon's map with b = -0.3 at a = 1.4 sends (3, 3) off at once.
    henon = zorvane.Map("D", a=1.4, b=-0.3)
    exponents = zorvane.lyapunov(henon, [(3, 3), (0, 0)], iterations=1000, transient=0)
    assert np.isnan(exponents[0]).all()
    assert np.isfinite(exponents[1]).all()


def escape_level(n, most):
    if most <= 1 or n >= most:
        return 127
    return math.floor(127 * math.log(n) / math.log(most) + 0.5)


def lyapunov_level(largest, scale=1.0):
    t = (largest / scale + 1) / 2
    return 0 if not t > 0 else min(127, math.floor(t * 128))


@pytest.mark.parametrize("name, p, q, size, iterations, lyapunov", [
    ("henon.inf", ("a", 0.0, 2.0), ("b", -0.5, 0.5), (48, 36), 200, False),
    ("henon.inf", ("a", 0.0, 2.0), ("b", -0.5, 0.5), (40, 30), 400, True),
    ("mandelbrot.inf", ("a", -2.0, 0.5), ("b", -1.2, 1.2), (50, 40), 100, False),
])
def test_plane_colours_the_commands_pixels(program, examples, tmp_path, name, p, q, size, iterations, lyapunov):
    out = tmp_path / "plane.png"
    words = ["render", examples / name, "--plane", "%s=%r:%r,%s=%r:%r" % (*p, *q), "--size", "%dx%d" % size,
             "--iterations", iterations, "-o", out]
    if lyapunov:
        words += ["--colour", "lyapunov"]
    program(*words)
    values = zorvane.plane(zorvane.read_info(examples / name), p, q, size=size, iterations=iterations,
                           lyapunov=lyapunov)
    assert values.shape == (size[1], size[0])
    if lyapunov:
        assert values.dtype == np.float64
        escaped = zorvane.plane(zorvane.read_info(examples / name), p, q, size=size, iterations=iterations)
        expected = [[escape_level(n, iterations) if n > 0 else 128 + lyapunov_level(v)
                     for n, v in zip(row_n, row_v)] for row_n, row_v in zip(escaped, values)]
        assert (np.isnan(values) == (escaped > 0)).all()
    else:
        assert values.dtype == np.int32
        assert ((values == -1) | (values >= 1) & (values <= iterations)).all()
        expected = [[escape_level(n, iterations) if n > 0 else 128 for n in row] for row in values]
    pixels = png_indices(out)
    assert (pixels == np.array(expected)).all()
    # A plane with bounded and escaped pixels both, or the test shows little.
    assert 0 < (pixels >= 128).sum() < pixels.size


@pytest.mark.parametrize("coordinate", ["x", "y"])
def test_orbit_diagram_plots_the_commands_pixels(program, examples, tmp_path, coordinate):
    # Mandelbrot's graph has one start point, (0, 0), and a window of x -2:2, y -1.5:1.5.
    info = zorvane.read_info(examples / "mandelbrot.inf")
    out = tmp_path / "diagram.png"
    program("render", examples / "mandelbrot.inf", "--orbit-diagram", "a=-1.6:0.2", "--size", "60x40",
            "--iterations", 300, "--transient", 50, "--coordinate", coordinate, "-o", out)
    values = zorvane.orbit_diagram(info, ("a", -1.6, 0.2), columns=60, transient=50, iterations=300,
                                   coordinate=coordinate)
    assert values.shape == (60, 300)
    bottom, top = info.window[:2] if coordinate == "x" else info.window[2:]
    lit = np.zeros((40, 60), dtype=bool)
    for column, coordinates in enumerate(values):
        for v in coordinates[~np.isnan(coordinates)]:
            row = (top - v) * (40 / (top - bottom))
            if 0 <= row < 40:
                lit[int(row), column] = True
    pixels = png_indices(out)
    assert ((pixels > 0) == lit).all()
    assert lit.any() and np.isnan(values).any(), "some columns escape, some do not"


def density_level(h, most):
    if h == 0:
        return 0
    if most <= 1:
        return 255
    return 1 + math.floor(254 * math.log(h) / math.log(most) + 0.5)


def test_hits_are_the_counts_the_density_colours(program, examples, tmp_path):
    graph = examples / "henon.inf"
    info = zorvane.read_info(graph)
    counts = zorvane.hits(info, size=(64, 48), iterations=5000)
    assert counts.dtype == np.uint32 and counts.shape == (48, 64)
    out = tmp_path / "density.png"
    program("render", graph, "--density", "--size", "64x48", "--iterations", 5000, "-o", out)
    most = int(counts.max())
    expected = np.vectorize(lambda h: density_level(int(h), most))(counts)
    assert (png_indices(out) == expected).all()
    # The same graph given as a map, a window and start points.
    henon = zorvane.Map("D", a=1.4, b=-0.3)
    assert (zorvane.hits(henon, (-2, 2, -2, 2), size=(64, 48), iterations=5000, start=info.points) == counts).all()
    assert not (zorvane.hits(henon, (-1, 1, -1, 1), size=(64, 48), iterations=5000, start=info.points)
                == counts).all()


def test_orbit_is_the_diagrams_orbit_of_held_reals():
    henon = zorvane.Map("D", a=1.4, b=-0.3)
    iterates = zorvane.orbit(henon, 0.1, 0.2, 600)
    assert iterates.shape == (600, 2)
    # The first iterate is a - b*y - x*x with a and b the 6-byte reals held.
    assert iterates[0, 0] != 1.4 - (-0.3) * 0.2 - 0.1 * 0.1
    assert henon.a != 1.4
    # Every coordinate a 6-byte real: 39 bits of mantissa, the rest zero.
    mantissas, _ = np.frexp(iterates)
    assert (np.ldexp(mantissas, 40) == np.round(np.ldexp(mantissas, 40))).all()
    diagram = zorvane.orbit_diagram(zorvane.Map("D", b=-0.3), ("a", 1.3, 1.5), columns=1, transient=100,
                                    iterations=500, start=(0.1, 0.2))
    assert (diagram[0] == iterates[100:, 0]).all()


def test_results_do_not_depend_on_the_thread_count(examples):
    info = zorvane.read_info(examples / "henon.inf")
    one = zorvane.plane(info, ("a", 0.0, 2.0), ("b", -0.5, 0.5), size=(30, 20), iterations=300, threads=1)
    many = zorvane.plane(info, ("a", 0.0, 2.0), ("b", -0.5, 0.5), size=(30, 20), iterations=300, threads=7)
    assert (one == many).all()
    assert (zorvane.lyapunov(info, iterations=2000, threads=1) == zorvane.lyapunov(info, iterations=2000,
                                                                                   threads=5)).all()


def test_read_info_reads_what_r_reads(examples):
    info = zorvane.read_info(examples / "henon.inf")
    assert info.map.letter == "D"
    assert info.window == (-2.0, 2.0, -2.0, 2.0)
    assert info.iterations == 1000000
    assert info.points.shape == (16, 2)
    assert ["%.12g" % v for v in info.points[0]] == ["-0.3", "-0.3"]


def test_a_map_takes_the_catalogues_defaults():
    henon = zorvane.Map("D")
    assert (henon.a, henon.b) == (1.0, 1.0)
    assert np.allclose(henon.window, (-0.8, 1.6, -0.9, 1.5))
    assert zorvane.Map("d", b=0.5).b == 0.5
    assert zorvane.Map("C").mu == 77.0


def test_a_written_information_file_is_read_back_by_the_command(program, tmp_path):
    henon = zorvane.Map("D", a=1.3, b=-0.3)
    path = tmp_path / "written.inf"
    points = [(0.1, 0.2), (-0.2, 0.05), (0.3, -0.1)]
    zorvane.write_info(path, henon, points, iterations=4000, window=(-2, 2, -1.5, 1.5))
    info = zorvane.read_info(path)
    assert (info.map, info.iterations, info.window) == (henon, 4000, (-2.0, 2.0, -1.5, 1.5))
    assert np.allclose(info.points, points)
    text = program("lyapunov", path, "--transient", 100)
    ours = zorvane.lyapunov(henon, points, 4000, 100)
    assert [line.split("\t")[3:] for line in text.splitlines()[1:]] == [["%.12g" % v for v in e] for e in ours]


IKEDA = """N  Ikeda map
a = 0.9
b = 0.4
c = 6
xmin = -0.6
xmax = 2.2
ymin = -2.6
ymax = 1.0
x = 1 + a*(x*cos(b - c/(1 + x^2 + y^2)) - y*sin(b - c/(1 + x^2 + y^2)))
y = a*(x*sin(b - c/(1 + x^2 + y^2)) + y*cos(b - c/(1 + x^2 + y^2)))
"""


@pytest.fixture
def ikeda_graph(tmp_path):
    """A graph of Function U and the settings folder where the commands find its file."""
    config = tmp_path / "config"
    (config / "zorvane").mkdir(parents=True)
    (config / "zorvane" / "ZORVANE!.FRM").write_text(IKEDA)
    graph = tmp_path / "ikeda.inf"
    zorvane.write_info(graph, zorvane.Map.user(IKEDA), [(0.1, 0.1), (0.5, -0.5), (1.0, 0.2)], 5000)
    return graph, config


def test_function_u_computes_the_commands_numbers(ikeda_graph, monkeypatch, tmp_path):
    graph, config = ikeda_graph
    monkeypatch.setenv("XDG_CONFIG_HOME", str(config))
    program = os.environ["ZORVANE_PROGRAM"]
    text = subprocess.run([program, "lyapunov", graph, "--transient", "100"], capture_output=True, text=True,
                          check=True).stdout
    info = zorvane.read_info(graph, user_function=config / "zorvane" / "ZORVANE!.FRM")
    assert info.map.letter == "U" and info.map.title == "IKEDA MAP"
    ours = zorvane.lyapunov(info, transient=100)
    assert [line.split("\t")[3:] for line in text.splitlines()[1:]] == [["%.12g" % v for v in e] for e in ours]
    out = tmp_path / "u-plane.png"
    subprocess.run([program, "render", graph, "--plane", "a=0.5:1,b=0:1", "--size", "30x20", "--iterations", "200",
                    "-o", out], capture_output=True, check=True)
    values = zorvane.plane(info, ("a", 0.5, 1.0), ("b", 0.0, 1.0), size=(30, 20), iterations=200)
    expected = [[escape_level(n, 200) if n > 0 else 128 for n in row] for row in values]
    assert (png_indices(out) == np.array(expected)).all()


def test_function_u_takes_the_files_defaults_and_given_parameters():
    ikeda = zorvane.Map.user(IKEDA)
    assert ["%.12g" % v for v in (ikeda.a, ikeda.b, ikeda.c, ikeda.d)] == ["0.9", "0.4", "6", "0"]
    assert np.allclose(ikeda.window, (-0.6, 2.2, -2.6, 1.0))
    assert "%.12g" % zorvane.Map.user(IKEDA, a=0.7).a == "0.7"
    # The same orbit whether the file is given as its text or its path.
    assert (zorvane.orbit(ikeda, 0.1, 0.1, 50) == zorvane.orbit(zorvane.Map.user(IKEDA), 0.1, 0.1, 50)).all()


def test_a_graph_of_function_u_needs_its_file(ikeda_graph):
    graph, _ = ikeda_graph
    with pytest.raises(ValueError, match="user_function: .*ikeda.inf is a graph of Function U"):
        zorvane.read_info(graph)
