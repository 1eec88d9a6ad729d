"""Finding and loading the C interface, liboskavalc, with ctypes.

The library is found by its SONAME on Linux (liboskavalc.so.1, where the
system's loader finds libraries) and as OskavalC.dll on Windows: beside this
package first, else where the loader looks, which includes every folder given
to os.add_dll_directory(). OSKAVAL_C_LIBRARY names the library's file instead,
on every system. The module keeps the one loaded library; every function's
argument and result types are declared here, once.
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


def _candidates() -> List[str]:
    named: Optional[str] = os.environ.get(LIBRARY_VARIABLE)
    if named:
        return [named]
    if sys.platform == "win32":
        beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), "OskavalC.dll")
        return [beside, "OskavalC.dll"] if os.path.isfile(beside) else ["OskavalC.dll"]
    return ["liboskavalc.so.1"]


def load() -> ctypes.CDLL:
    """Returns the C interface's library with every prototype declared.

    Raises ImportError when no library loads, or when the one that loads
    lacks a function of this package (a library older than the package).
    """
    failures = []
    for name in _candidates():
        try:
            library = ctypes.CDLL(name)
        except OSError as error:
            failures.append(f"{name}: {error}")
            continue
        for function, (result, arguments) in _PROTOTYPES.items():
            try:
                entry = getattr(library, function)
            except AttributeError:
                raise ImportError(f"oskaval: {name} has no {function}: the library is older than this package") from None
            entry.restype = result
            entry.argtypes = arguments
        return library
    raise ImportError("oskaval: the C interface's library cannot be loaded (" + "; ".join(failures) +
                      f"); set {LIBRARY_VARIABLE} to its file")
