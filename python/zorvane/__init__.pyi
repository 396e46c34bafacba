from os import PathLike
from typing import List, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

Range = Tuple[str, float, float]
Point = Tuple[float, float]
Points = Union[Point, Sequence[Point], npt.ArrayLike]
Window = Tuple[float, float, float, float]


class UserFunctionError(ValueError):
    """What reading a user function file found."""
    line: int
    column: int
    messages: List[Tuple[int, int, str]]


class Map:
    """A map of the catalogue with its parameters, as the program holds them."""

    def __init__(self, letter: str, *, a: Optional[float] = ..., b: Optional[float] = ...,
                 c: Optional[float] = ..., d: Optional[float] = ..., mu: Optional[float] = ...) -> None: ...
    @staticmethod
    def user(text_or_path: Union[str, PathLike[str]], *, a: Optional[float] = ..., b: Optional[float] = ...,
             c: Optional[float] = ..., d: Optional[float] = ..., mu: Optional[float] = ...) -> "Map": ...
    @property
    def title(self) -> str: ...
    @property
    def letter(self) -> str: ...
    @property
    def a(self) -> float: ...
    @property
    def b(self) -> float: ...
    @property
    def c(self) -> float: ...
    @property
    def d(self) -> float: ...
    @property
    def mu(self) -> float: ...
    @property
    def window(self) -> Window: ...
    @property
    def description(self) -> str: ...


class Info:
    """An information file as the program's R command reads it."""

    @property
    def map(self) -> Map: ...
    @property
    def window(self) -> Window: ...
    @property
    def iterations(self) -> int: ...
    @property
    def points(self) -> npt.NDArray[np.float64]: ...


MapLike = Union[Map, Info]


def read_info(path: Union[str, PathLike[str]], user_function: Optional[Union[str, PathLike[str]]] = ...) -> Info: ...
def write_info(path: Union[str, PathLike[str]], map: MapLike, points: Optional[Points] = ...,
               iterations: Optional[int] = ..., window: Optional[Window] = ...) -> None: ...
def default_threads() -> int: ...
def orbit(map: MapLike, x0: float, y0: float, n: int) -> npt.NDArray[np.float64]: ...
def lyapunov(map: MapLike, points: Optional[Points] = ..., iterations: Optional[int] = ...,
             transient: int = ..., *, threads: Optional[int] = ...) -> npt.NDArray[np.float64]: ...
def plane(map: MapLike, p: Range = ..., q: Range = ..., size: Tuple[int, int] = ...,
          iterations: Optional[int] = ..., escape: float = ..., start: Optional[Point] = ...,
          lyapunov: bool = ..., transient: Optional[int] = ...,
          threads: Optional[int] = ...) -> Union[npt.NDArray[np.int32], npt.NDArray[np.float64]]: ...
def orbit_diagram(map: MapLike, param: Range = ..., columns: int = ..., transient: int = ...,
                  iterations: Optional[int] = ..., coordinate: str = ..., start: Optional[Points] = ...,
                  threads: Optional[int] = ...) -> npt.NDArray[np.float64]: ...
def hits(map: MapLike, window: Optional[Window] = ..., size: Tuple[int, int] = ...,
         iterations: Optional[int] = ..., start: Optional[Points] = ...,
         threads: Optional[int] = ...) -> npt.NDArray[np.uint32]: ...
