"""Bad arguments are refused before any work, saying which argument and why."""
import numpy as np
import pytest

import zorvane

HENON = zorvane.Map("D", a=1.4, b=-0.3)
RANGES = dict(p=("a", 0.0, 2.0), q=("b", -0.5, 0.5))


@pytest.mark.parametrize("call, error, words", [
    (lambda: zorvane.Map("Z"), ValueError, "letter: 'Z' is no built-in map"),
    (lambda: zorvane.Map("U"), ValueError, "letter: 'U'"),
    (lambda: zorvane.Map("D", a=float("nan")), ValueError, "a: must be a finite number"),
    (lambda: zorvane.orbit("D", 0, 0, 5), TypeError, "map: must be a zorvane.Map"),
    (lambda: zorvane.orbit(HENON, float("inf"), 0, 5), ValueError, "x0: must be finite"),
    (lambda: zorvane.orbit(HENON, 0, 0, -1), ValueError, "n: must be 0 to"),
    (lambda: zorvane.lyapunov(HENON, iterations=10), ValueError, "points: give the start points"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0, 0)], 10), ValueError, "points: must be a point (x, y) or an array"),
    (lambda: zorvane.lyapunov(HENON, "here", 10), TypeError, "points: must be numbers"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0)] * 1000, 10), ValueError, "points: at most 999 points"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0)], 0), ValueError, "iterations: must be 1 to"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0)], 10, -1), ValueError, "transient: must be 0 to"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0)], 10, threads=0), ValueError, "threads: must be 1 to 64, not 0"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0)], 10, threads=65), ValueError, "threads: must be 1 to 64"),
    (lambda: zorvane.plane(HENON, ("e", 0, 1), RANGES["q"], iterations=10), ValueError, "p: (e, 0.0, 1.0)"),
    (lambda: zorvane.plane(HENON, ("a", 1, 0), RANGES["q"], iterations=10), ValueError, "low < high"),
    (lambda: zorvane.plane(HENON, "a=0:1", RANGES["q"], iterations=10), TypeError, "p: must be (name, low, high)"),
    (lambda: zorvane.plane(HENON, RANGES["p"], ("a", 0, 1), iterations=10), ValueError, "q: must be another"),
    (lambda: zorvane.plane(HENON, **RANGES, size=(0, 10), iterations=10), ValueError, "size: (0, 10)"),
    (lambda: zorvane.plane(HENON, **RANGES, size=(16384, 16384), iterations=10), ValueError, "size:"),
    (lambda: zorvane.plane(HENON, **RANGES, size="big", iterations=10), TypeError, "size: must be (width, height)"),
    (lambda: zorvane.plane(HENON, **RANGES), ValueError, "iterations: give how many"),
    (lambda: zorvane.plane(HENON, **RANGES, iterations=10, escape=0), ValueError, "escape: must be above 0"),
    (lambda: zorvane.plane(HENON, **RANGES, iterations=10, escape=1e17), ValueError, "escape:"),
    (lambda: zorvane.plane(HENON, **RANGES, iterations=10, transient=3), ValueError, "transient: needs lyapunov"),
    (lambda: zorvane.plane(HENON, **RANGES, iterations=10, start=[(0, 0), (1, 1)]), ValueError,
     "start: must be one point"),
    (lambda: zorvane.orbit_diagram(HENON, RANGES["p"], coordinate="z"), ValueError, "coordinate: must be 'x' or 'y'"),
    (lambda: zorvane.orbit_diagram(HENON, RANGES["p"], columns=0), ValueError, "columns: must be 1 to 16384"),
    (lambda: zorvane.hits(HENON, (1, 0, 0, 1), start=(0, 0), iterations=5), ValueError, "window: must be finite"),
    (lambda: zorvane.hits(HENON, (0, 1), start=(0, 0), iterations=5), TypeError, "window: must be (xmin"),
    (lambda: zorvane.hits(HENON, iterations=5), ValueError, "start: give the start points"),
    (lambda: zorvane.Map("D", a="1.4"), TypeError, "a: must be a number, not str"),
    (lambda: zorvane.orbit(HENON, 0, 0, 2.5), TypeError, "n: must be a whole number, not float"),
    (lambda: zorvane.orbit(HENON, None, 0, 5), TypeError, "x0: must be a number, not NoneType"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0)], "10"), TypeError, "iterations: must be a whole number, not str"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0)], 10, threads=2.0), TypeError, "threads: must be a whole number"),
    (lambda: zorvane.lyapunov(HENON, [(0, 0)], 10, True), TypeError, "transient: must be a whole number, not bool"),
    (lambda: zorvane.plane(HENON, **RANGES, iterations=10, lyapunov=1), TypeError, "lyapunov: must be True or False"),
    (lambda: zorvane.plane(HENON, **RANGES, iterations=10, escape="far"), TypeError, "escape: must be a number"),
    (lambda: zorvane.orbit_diagram(HENON, RANGES["p"], coordinate=0), TypeError, "coordinate: must be 'x' or 'y'"),
    (lambda: zorvane.orbit_diagram(HENON, RANGES["p"], columns=[3]), TypeError, "columns: must be a whole number"),
])
def test_a_bad_argument_is_named(call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)


@pytest.mark.parametrize("contents, words", [
    (b"", "is not an information file: it ends before its last start point"),
    (bytes(6 * 15 + 6 * 4 + 1), "is not an information file"),
])
def test_a_file_that_is_no_information_file_is_refused(tmp_path, contents, words):
    path = tmp_path / "bad.inf"
    path.write_bytes(contents)
    with pytest.raises(ValueError) as raised:
        zorvane.read_info(path)
    assert str(path) + " " + words in str(raised.value) or words in str(raised.value)


def test_a_missing_file_is_refused(tmp_path):
    with pytest.raises(ValueError, match="cannot read .*none.inf"):
        zorvane.read_info(tmp_path / "none.inf")


@pytest.mark.parametrize("text, messages", [
    ("x = x + foo(y)\ny = x\n", [(1, 9, "Error is at (or near) the symbol: FOO")]),
    ("x = y\n  y = (x\n", [(2, 3, "Error: Unbalanced Parentheses")]),
    ("x = y\ny = x\nhello\n; a comment\n", [(3, 1, "Error: Unable to understand this line")]),
    ("x = sin(qq)\r\ny = (x\r\n",
     [(1, 9, "Error is at (or near) the symbol: QQ"), (2, 1, "Error: Unbalanced Parentheses")]),
])
def test_a_user_function_files_messages_carry_their_place(text, messages):
    with pytest.raises(zorvane.UserFunctionError) as raised:
        zorvane.Map.user(text)
    assert isinstance(raised.value, ValueError)
    assert (raised.value.line, raised.value.column) == messages[0][:2]
    assert [tuple(m) for m in raised.value.messages][:len(messages)] == messages
    assert "line %d, column %d: %s" % messages[0] in str(raised.value)


def test_a_missing_user_function_file_is_refused(tmp_path):
    with pytest.raises(ValueError, match="text_or_path: cannot read .*none.frm"):
        zorvane.Map.user(tmp_path / "none.frm")
    with pytest.raises(TypeError, match="text_or_path: must be"):
        zorvane.Map.user(3)


def test_numpy_numbers_are_numbers():
    exponents = zorvane.lyapunov(HENON, np.array([[0.1, 0.1]]), np.int64(500), np.int32(10), threads=np.int64(2))
    assert (exponents == zorvane.lyapunov(HENON, [(0.1, 0.1)], 500, 10, threads=2)).all()
    assert zorvane.Map("D", a=np.float32(0.5)).a == 0.5
