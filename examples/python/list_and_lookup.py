#!/usr/bin/env python3
"""A Python host of the catalogue, through the oskaval package.

list_and_lookup.py VAR_PATH [ID]: points the catalogue at VAR_PATH, prints
every offering as "ID VERSION", looks up ID (the README's identifier when none
is given) and prints "found ID VERSION", then the library's version. Exits 0
when the listing is not empty and ID loads, 1 otherwise. The package finds the
C interface's library itself; OSKAVAL_C_LIBRARY names another file.
"""
import sys

import oskaval

DEFAULT_ID = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38"


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: list_and_lookup.py VAR_PATH [ID]", file=sys.stderr)
        return 1
    wanted = argv[2] if len(argv) == 3 else DEFAULT_ID
    try:
        oskaval.set_var_path(argv[1])
        listed = oskaval.offerings()
        for offering in listed:
            print(offering.application_id, offering.version)
        found = oskaval.lookup(wanted)
    except oskaval.OskavalError as error:
        print(f"list_and_lookup.py: {error} ({error.code})", file=sys.stderr)
        return 1
    print("found", found.application_id, found.version)
    print("Oskaval", oskaval.library_version())
    return 0 if listed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
