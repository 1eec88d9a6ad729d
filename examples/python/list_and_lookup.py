#!/usr/bin/env python3
"""A Python host of the catalogue, through the C interface and ctypes only.

list_and_lookup.py [--library FILE] VAR_PATH [ID]: points the catalogue at
VAR_PATH, prints every offering as "ID VERSION", looks up ID (the README's
identifier when none is given) and prints "found ID VERSION", then the
library's version. Exits 0 when the listing is not empty and ID loads, 1
otherwise. FILE is the C interface's library (default: liboskavalc.so.1, or
OskavalC.dll on Windows, found the way the system finds libraries).
"""
import ctypes
import sys

SUCCESS = 0
DEFAULT_ID = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38"

# void handler(const char* line, void* context), __cdecl.
LOG_HANDLER = ctypes.CFUNCTYPE(None, ctypes.c_char_p, ctypes.c_void_p)


def load(path):
    """The library with the argument and result types of every call used."""
    lib = ctypes.CDLL(path)
    calls = {
        "oskaval_set_var_path": (ctypes.c_int, [ctypes.c_char_p]),
        "oskaval_list": (ctypes.c_int, [ctypes.POINTER(ctypes.c_void_p)]),
        "oskaval_offerings_count": (ctypes.c_size_t, [ctypes.c_void_p]),
        "oskaval_offerings_application_id": (ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
        "oskaval_offerings_version": (ctypes.c_uint, [ctypes.c_void_p, ctypes.c_size_t]),
        "oskaval_offerings_free": (None, [ctypes.c_void_p]),
        "oskaval_lookup": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint)]),
        "oskaval_set_log_handler": (ctypes.c_int, [LOG_HANDLER, ctypes.c_void_p]),
        "oskaval_result_name": (ctypes.c_char_p, [ctypes.c_int]),
        "oskaval_version": (ctypes.c_char_p, []),
    }
    for name, (result, arguments) in calls.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments
    return lib


def main(argv):
    library = "OskavalC.dll" if sys.platform == "win32" else "liboskavalc.so.1"
    if len(argv) > 2 and argv[1] == "--library":
        library = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) not in (2, 3):
        print("usage: list_and_lookup.py [--library FILE] VAR_PATH [ID]", file=sys.stderr)
        return 1
    wanted = argv[2] if len(argv) == 3 else DEFAULT_ID
    lib = load(library)

    def failed(what, result):
        name = lib.oskaval_result_name(result).decode()
        print(f"list_and_lookup.py: {what}: {name} ({result})", file=sys.stderr)
        return 1

    # The handler must stay referenced for as long as it is set.
    handler = LOG_HANDLER(lambda line, _: print("catalogue:", line.decode("utf-8"), file=sys.stderr))
    result = lib.oskaval_set_log_handler(handler, None)
    if result != SUCCESS:
        return failed("setting the log handler", result)
    result = lib.oskaval_set_var_path(argv[1].encode("utf-8"))
    if result != SUCCESS:
        return failed(argv[1], result)

    offerings = ctypes.c_void_p()
    result = lib.oskaval_list(ctypes.byref(offerings))
    if result != SUCCESS:
        return failed("listing", result)
    try:
        listed = lib.oskaval_offerings_count(offerings)
        for i in range(listed):
            print(lib.oskaval_offerings_application_id(offerings, i).decode(),
                  lib.oskaval_offerings_version(offerings, i))
    finally:
        lib.oskaval_offerings_free(offerings)

    found = ctypes.create_string_buffer(37)
    version = ctypes.c_uint()
    result = lib.oskaval_lookup(wanted.encode(), found, ctypes.byref(version))
    if result == SUCCESS:
        print("found", found.value.decode(), version.value)
    else:
        failed(wanted, result)
    print("Oskaval", lib.oskaval_version().decode())
    lib.oskaval_set_log_handler(LOG_HANDLER(), None)
    sys.stdout.flush()
    return 0 if listed > 0 and result == SUCCESS else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
