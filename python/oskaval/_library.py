"""Finding and loading the C interface, liboskavalc, with ctypes.

The package's own library comes first: liboskavalc.so.1 (on Windows
OskavalC.dll) beside this file, as a wheel carries it. Then the file that
OSKAVAL_C_LIBRARY names, on every system; or, when that is not set, the
library by its name where the system's loader looks (the SONAME on Linux; on Windows the loader's
folders, which include every folder given to os.add_dll_directory()). The
module keeps the one loaded library; every function's argument and result
types are declared here, once.
"""
from __future__ import annotations

import ctypes
import os
import sys
from typing import Any, Dict, List, Optional, Tuple

#: The environment variable that names the library's file.
LIBRARY_VARIABLE = "OSKAVAL_C_LIBRARY"

# void handler(const char* line, void* context), __cdecl on every system.
LOG_HANDLER = ctypes.CFUNCTYPE(None, ctypes.c_char_p, ctypes.c_void_p)

_c_verdict = ctypes.c_void_p
_c_list = ctypes.c_void_p

_PROTOTYPES: Dict[str, Tuple[Any, List[Any]]] = {
    "oskaval_set_var_path": (ctypes.c_int, [ctypes.c_char_p]),
    "oskaval_list": (ctypes.c_int, [ctypes.POINTER(_c_list)]),
    "oskaval_offerings_count": (ctypes.c_size_t, [_c_list]),
    "oskaval_offerings_application_id": (ctypes.c_char_p, [_c_list, ctypes.c_size_t]),
    "oskaval_offerings_version": (ctypes.c_uint, [_c_list, ctypes.c_size_t]),
    "oskaval_offerings_free": (None, [_c_list]),
    "oskaval_lookup": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint)]),
    "oskaval_set_log_handler": (ctypes.c_int, [LOG_HANDLER, ctypes.c_void_p]),
    "oskaval_result_name": (ctypes.c_char_p, [ctypes.c_int]),
    "oskaval_version": (ctypes.c_char_p, []),
    "oskaval_version_number": (ctypes.c_int, []),
    "oskaval_check_file": (ctypes.c_int, [ctypes.c_char_p, ctypes.POINTER(_c_verdict)]),
    "oskaval_verdict_result": (ctypes.c_int, [_c_verdict]),
    "oskaval_verdict_code": (ctypes.c_char_p, [_c_verdict]),
    "oskaval_verdict_line": (ctypes.c_size_t, [_c_verdict]),
    "oskaval_verdict_column": (ctypes.c_size_t, [_c_verdict]),
    "oskaval_verdict_message": (ctypes.c_char_p, [_c_verdict]),
    "oskaval_verdict_application_id": (ctypes.c_char_p, [_c_verdict]),
    "oskaval_verdict_version": (ctypes.c_uint, [_c_verdict]),
    "oskaval_verdict_warnings_count": (ctypes.c_size_t, [_c_verdict]),
    "oskaval_verdict_warning_code": (ctypes.c_char_p, [_c_verdict, ctypes.c_size_t]),
    "oskaval_verdict_warning_message": (ctypes.c_char_p, [_c_verdict, ctypes.c_size_t]),
    "oskaval_verdict_free": (None, [_c_verdict]),
    "oskaval_verdict_warning_line": (ctypes.c_size_t, [_c_verdict, ctypes.c_size_t]),
    "oskaval_verdict_warning_column": (ctypes.c_size_t, [_c_verdict, ctypes.c_size_t]),
    "oskaval_verdict_faults_count": (ctypes.c_size_t, [_c_verdict]),
    "oskaval_verdict_fault_code": (ctypes.c_char_p, [_c_verdict, ctypes.c_size_t]),
    "oskaval_verdict_fault_line": (ctypes.c_size_t, [_c_verdict, ctypes.c_size_t]),
    "oskaval_verdict_fault_column": (ctypes.c_size_t, [_c_verdict, ctypes.c_size_t]),
    "oskaval_verdict_fault_message": (ctypes.c_char_p, [_c_verdict, ctypes.c_size_t]),
    "oskaval_verdict_fault_fixable": (ctypes.c_int, [_c_verdict, ctypes.c_size_t]),
}


#: The library's file name: the SONAME on Linux, the DLL's name on Windows.
LIBRARY_NAME = "OskavalC.dll" if sys.platform == "win32" else "liboskavalc.so.1"

#: The file beside this one that names the library a package built from the
#: source tree was built against.
BUILT_LIBRARY_FILE = "built-library.txt"


def _candidates() -> List[Tuple[str, str]]:
    """Returns the libraries to try, in order, each with where it comes from.

    The package's own library first (beside this file: a wheel's, or on
    Windows an SDK's DLL copied there; else the one a package built from the
    source tree was built against), then the file OSKAVAL_C_LIBRARY names,
    then, when OSKAVAL_C_LIBRARY is not set, the one the system's loader
    finds by its name.
    """
    candidates = []
    here = os.path.dirname(os.path.abspath(__file__))
    beside = os.path.join(here, LIBRARY_NAME)
    if os.path.isfile(beside):
        candidates.append((beside, "the package's own library"))
    # A package built from the source tree against a library names it here
    # (setup.py).
    note = os.path.join(here, BUILT_LIBRARY_FILE)
    if os.path.isfile(note):
        with open(note, encoding="utf-8") as text:
            candidates.append((text.read().strip(), "the library the package was built against"))
    # A library the caller names is the one meant: when it does not load,
    # the import fails and says why, rather than taking another in silence.
    named: Optional[str] = os.environ.get(LIBRARY_VARIABLE)
    if named:
        candidates.append((named, f"the file {LIBRARY_VARIABLE} names"))
    else:
        candidates.append((LIBRARY_NAME, "the system's library"))
    return candidates


def _number_text(number: int) -> str:
    return f"{number // 1000000}.{number // 1000 % 1000}.{number % 1000}"


def _load_failure(name: str, origin: str, error: OSError) -> str:
    """Says why the library `name` did not load: missing, or which library it needs is."""
    reason = str(error)
    if os.path.dirname(name) and not os.path.exists(name):
        return f"{origin}, {name}, does not exist"
    # The loader names the file it could not open first: the library itself
    # when it is not where the loader looks, else one that it needs.
    missing = reason.split(":", 1)[0].strip()
    if reason.endswith("cannot open shared object file: No such file or directory") and missing:
        if os.path.basename(missing) == os.path.basename(name) and not os.path.dirname(name):
            return f"{origin}, {name}, is not where the system's loader looks"
        if os.path.basename(missing) != os.path.basename(name):
            return f"{origin}, {name}, needs {missing}, which the system's loader cannot find"
    return f"{origin}, {name}, cannot be loaded: {reason}"


def _version_number(version: str) -> int:
    """1.1.1.485 is 1001001, as oskaval_version_number() counts."""
    major, minor, patch = (int(part) for part in version.split(".")[:3])
    return major * 1000000 + minor * 1000 + patch


def _foreign(name: str, origin: str, library: ctypes.CDLL, function: str, package_version: str) -> ImportError:
    """The error for a library that loads but lacks `function`: an older one, or not ours."""
    try:
        number_of = library.oskaval_version_number
    except AttributeError:
        return ImportError(f"oskaval: {origin}, {name}, is not Oskaval's C interface: it has no {function}")
    number_of.restype = ctypes.c_int
    number_of.argtypes = []
    number = int(number_of())
    if number < _version_number(package_version):
        return ImportError(f"oskaval: {origin}, {name}, is Oskaval's C interface {_number_text(number)}, "
                           f"older than this package ({package_version}), which calls {function}")
    return ImportError(f"oskaval: {origin}, {name}, says it is Oskaval's C interface {_number_text(number)}, "
                       f"but it has no {function}")


def load(package_version: str) -> ctypes.CDLL:
    """Returns the C interface's library with every prototype declared.

    Tries the package's own library, then OSKAVAL_C_LIBRARY's or, when it is
    not set, the system's, and takes the first that loads. Raises ImportError when none
    loads, saying for each why (the file is missing, or which library it
    needs is); or when the one that loads lacks a function of this package,
    saying which, and whether the library is older than `package_version`
    (the package's) or not Oskaval's.
    """
    failures = []
    for name, origin in _candidates():
        try:
            library = ctypes.CDLL(name)
        except OSError as error:
            failures.append(_load_failure(name, origin, error))
            continue
        for function, (result, arguments) in _PROTOTYPES.items():
            try:
                entry = getattr(library, function)
            except AttributeError:
                raise _foreign(name, origin, library, function, package_version) from None
            entry.restype = result
            entry.argtypes = arguments
        return library
    hint = (f"set {LIBRARY_VARIABLE} to the library's file, or install a package that carries it "
            "(the wheel of oskaval, or Debian's liboskaval1)")
    raise ImportError("oskaval: the C interface's library cannot be loaded: " + "; ".join(failures) +
                      (f"; {hint}" if not os.environ.get(LIBRARY_VARIABLE) else ""))
