"""The Oskaval service offering catalogue, from Python.

A thin layer over the catalogue's C interface (liboskavalc, OskavalC.dll)
through ctypes: point the catalogue at a folder with set_var_path(), then
list it with offerings(), look one offering up with lookup(), or ask what the
catalogue does with one document, and why, with check().

    import oskaval
    oskaval.set_var_path("/var/lib/suite")
    for offering in oskaval.offerings():
        print(offering.application_id, offering.version)

Errors raise OskavalError, a subclass for each result code (errors.py). The
catalogue's error lines go to the logger "oskaval" as ERROR records from the
moment the package is imported (the package adds only a NullHandler: they
show where the application's logging sends them). Threads: as the C
interface's; any function may be called from any thread at once, and every
query reads the configured folder afresh. The package loads its own library
when it carries one (a wheel does), else the file OSKAVAL_C_LIBRARY names,
else the one the system finds. __version__ is the package's version,
library_version() the loaded library's.
"""
from __future__ import annotations

import atexit
import ctypes
import logging
import os
import uuid as _uuid
from dataclasses import dataclass
from typing import List, Optional, Tuple, Union

from . import _library
from .errors import (InternalError, InvalidArgumentError, NotFoundError, OskavalError, OutOfMemoryError,
                     UnspellableFolderError, UpdatePathError, error_class)

__all__ = [
    "__version__", "library_version", "set_var_path", "offerings", "lookup", "check",
    "Offering", "Verdict", "DocumentWarning", "Fault", "SUCCESS", "INVALID_CONTENT", "LOAD_FAILED",
    "OskavalError", "NotFoundError", "UpdatePathError", "InvalidArgumentError", "OutOfMemoryError",
    "UnspellableFolderError", "InternalError",
]

#: A verdict's results, as `oskaval check` exits.
SUCCESS = 0
INVALID_CONTENT = 2
LOAD_FAILED = 3

#: The package's version, major.minor.patch.build: the project's, which the
#: wheel's and the Debian package's metadata carry too.
__version__ = "1.1.1.485"

_lib = _library.load(__version__)


def library_version() -> str:
    """Returns the loaded C library's version, major.minor.patch.build."""
    version: bytes = _lib.oskaval_version()
    return version.decode("ascii")


_logger = logging.getLogger("oskaval")
# A library's logger stays silent until the application configures logging:
# without a handler of its own, Python's last resort would print every
# catalogue line to standard error, also of a NotFoundError the caller handles.
_logger.addHandler(logging.NullHandler())


def _log_line(line: bytes, _context: Optional[int]) -> None:
    # Runs on the thread whose query logs; an exception could not reach the
    # caller through the C library, so none may leave.
    try:
        _logger.error("%s", line.decode("utf-8", "replace"))
    except Exception:  # noqa: BLE001 - a logging handler's failure
        pass


# Referenced for as long as the library may call it.
_handler = _library.LOG_HANDLER(_log_line)


def _fail(result: int, message: str) -> OskavalError:
    name = _lib.oskaval_result_name(result).decode("ascii")
    return error_class(result)(result, name, f"{message}: {name}")


def _check(result: int, message: str) -> None:
    if result != 0:
        raise _fail(result, message)


_check(_lib.oskaval_set_log_handler(_handler, None), "setting the log handler")
# Standard error again (a NULL handler) before the interpreter frees the handler.
atexit.register(_lib.oskaval_set_log_handler, _library.LOG_HANDLER(0), None)


@dataclass(frozen=True)
class Offering:
    """One offering of the catalogue: its ApplicationId as the document spells it, and its VersionNumber."""

    application_id: str
    version: int


@dataclass(frozen=True)
class DocumentWarning:
    """A warning that check() gives with its verdict: its stable code ("misnamed-file", ...) and message.

    line and column (1-based, the column in bytes) say where in the document
    it points, when it has a place; they are None otherwise.
    """

    code: str
    message: str
    line: Optional[int] = None
    column: Optional[int] = None


@dataclass(frozen=True)
class Fault:
    """One fault of a refused document: its stable code, its place (1-based
    line and column in bytes, None where it has none), its message, and
    whether it carries a repair that `oskaval fix` makes (fixable)."""

    code: str
    line: Optional[int]
    column: Optional[int]
    message: str
    fixable: bool


@dataclass(frozen=True)
class Verdict:
    """What the catalogue does with one document, as `oskaval check FILE` says it.

    result is SUCCESS (the catalogue takes the document), INVALID_CONTENT or
    LOAD_FAILED. For a refusal, code names it (see `oskaval explain CODE`),
    message says why, and line and column (1-based, the column in bytes) say
    where, when the fault has a place; they are None otherwise. offering is
    the record a document taken binds to, None for a refusal. warnings are the
    document's own, in the tool's order. faults are every fault of a refused
    document in document order (the first is the one code, line, column and
    message give), empty for a document taken.
    """

    result: int
    code: Optional[str]
    line: Optional[int]
    column: Optional[int]
    message: Optional[str]
    offering: Optional[Offering]
    warnings: Tuple[DocumentWarning, ...]
    faults: Tuple[Fault, ...] = ()

    @property
    def taken(self) -> bool:
        """True when the catalogue takes the document."""
        return self.result == SUCCESS


PathText = Union[str, "os.PathLike[str]"]


def _path_bytes(path: PathText) -> bytes:
    text = os.fspath(path)
    if not isinstance(text, str):
        raise TypeError(f"expected a str or os.PathLike[str], not {type(path).__name__}")
    if "\0" in text:
        raise ValueError("embedded null character in path")
    # A lone surrogate (a name that did not decode) stays invalid UTF-8, which
    # the C interface refuses: the catalogue cannot name that file.
    return text.encode("utf-8", "surrogatepass")


def set_var_path(path: PathText) -> None:
    """Points the catalogue at `path`, the folder whose "updateinfo/" it reads.

    Returns None. Raises UnspellableFolderError when the catalogue cannot name
    the folder (on Windows: a character outside the ANSI code page, or a name
    that did not decode), so that no query lists nothing in silence;
    ValueError for a path holding a NUL character; TypeError for a path that
    is not text. An empty path names no folder: queries then raise
    UpdatePathError.
    """
    _check(_lib.oskaval_set_var_path(_path_bytes(path)), f"the folder {os.fspath(path)!r}")


def offerings() -> List[Offering]:
    """Returns every offering whose document loads, in the order of the folder walk.

    The list is empty when no document loads or the folder is missing; with no
    folder configured it is empty too, and the catalogue logs why. Raises
    OutOfMemoryError or InternalError when the listing fails.
    """
    listing = ctypes.c_void_p()
    _check(_lib.oskaval_list(ctypes.byref(listing)), "listing the catalogue")
    try:
        return [Offering(_lib.oskaval_offerings_application_id(listing, i).decode("utf-8"),
                         _lib.oskaval_offerings_version(listing, i))
                for i in range(_lib.oskaval_offerings_count(listing))]
    finally:
        _lib.oskaval_offerings_free(listing)


def lookup(uuid: Union[str, _uuid.UUID]) -> Offering:
    """Returns the offering whose document's file name begins with `uuid`.

    `uuid` is 36 characters in either case, or a uuid.UUID; the first document
    in walk order that loads wins. Raises NotFoundError when none loads (the
    catalogue logs it), UpdatePathError when no folder is configured,
    ValueError for a text holding a NUL character, TypeError for anything but
    a str or UUID, OutOfMemoryError or InternalError.
    """
    if isinstance(uuid, _uuid.UUID):
        uuid = str(uuid)
    if not isinstance(uuid, str):
        raise TypeError(f"expected a str or uuid.UUID, not {type(uuid).__name__}")
    if "\0" in uuid:
        raise ValueError("embedded null character in identifier")
    found = ctypes.create_string_buffer(37)
    version = ctypes.c_uint()
    _check(_lib.oskaval_lookup(uuid.encode("utf-8", "surrogatepass"), found, ctypes.byref(version)),
           f"looking up {uuid!r}")
    return Offering(found.value.decode("utf-8"), version.value)


def _text(value: Optional[bytes]) -> Optional[str]:
    return None if value is None else value.decode("utf-8")


def check(path: PathText) -> Verdict:
    """Returns what the catalogue does with the document at `path`, and why.

    The verdict, its code, place and message and the document's own warnings
    are those of `oskaval check FILE`, from the same code. The document is
    judged alone, whatever folder is configured. A file that cannot be read is
    a verdict too (LOAD_FAILED), not an error. Raises UnspellableFolderError
    when the catalogue cannot name the file, ValueError for a path holding a
    NUL character, TypeError for one that is not text, OutOfMemoryError or
    InternalError.
    """
    verdict = ctypes.c_void_p()
    _check(_lib.oskaval_check_file(_path_bytes(path), ctypes.byref(verdict)), f"checking {os.fspath(path)!r}")
    try:
        result = _lib.oskaval_verdict_result(verdict)
        taken = result == SUCCESS
        line = _lib.oskaval_verdict_line(verdict)
        column = _lib.oskaval_verdict_column(verdict)
        application_id = _text(_lib.oskaval_verdict_application_id(verdict))
        return Verdict(
            result=result,
            code=None if taken else _text(_lib.oskaval_verdict_code(verdict)),
            line=line or None,
            column=column or None,
            message=None if taken else _text(_lib.oskaval_verdict_message(verdict)),
            offering=None if application_id is None else Offering(application_id,
                                                                  _lib.oskaval_verdict_version(verdict)),
            warnings=tuple(DocumentWarning(_text(_lib.oskaval_verdict_warning_code(verdict, i)) or "",
                                           _text(_lib.oskaval_verdict_warning_message(verdict, i)) or "",
                                           _lib.oskaval_verdict_warning_line(verdict, i) or None,
                                           _lib.oskaval_verdict_warning_column(verdict, i) or None)
                           for i in range(_lib.oskaval_verdict_warnings_count(verdict))),
            faults=tuple(Fault(_text(_lib.oskaval_verdict_fault_code(verdict, i)) or "",
                               _lib.oskaval_verdict_fault_line(verdict, i) or None,
                               _lib.oskaval_verdict_fault_column(verdict, i) or None,
                               _text(_lib.oskaval_verdict_fault_message(verdict, i)) or "",
                               bool(_lib.oskaval_verdict_fault_fixable(verdict, i)))
                         for i in range(_lib.oskaval_verdict_faults_count(verdict))),
        )
    finally:
        _lib.oskaval_verdict_free(verdict)
