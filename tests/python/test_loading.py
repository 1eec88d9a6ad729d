"""How the package finds its library, what it says when it cannot, and that
it stays silent until the application configures logging.

Each case imports a copy of the package in a fresh interpreter. The libraries
that stand for a wrong one are compiled here with the C compiler, small
enough to read: one that needs a library that is gone, one that is not
Oskaval's, and one that says it is an older Oskaval.
"""
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import oskaval

EXAMPLES_VAR = pathlib.Path(__file__).resolve().parents[2] / "examples" / "var"
ABSENT = "00000000-0000-4000-8000-000000000000"

pytestmark = pytest.mark.skipif(sys.platform != "linux", reason="the libraries stood in are ELF ones")


def loaded_library():
    """The file of the library this test process loaded (the package's choice)."""
    with open("/proc/self/maps", encoding="utf-8") as maps:
        for line in maps:
            if line.rstrip().endswith("liboskavalc.so.1") or "/liboskavalc.so.1." in line:
                return line.split(None, 5)[5].strip()
    raise AssertionError("liboskavalc.so.1 is not loaded")


@pytest.fixture(scope="session")
def good():
    """The library the package loads here, which stands for a good one."""
    return os.path.abspath(os.environ.get("OSKAVAL_C_LIBRARY") or loaded_library())

STAND_INS = {
    # Needs libgone.so, which is removed once it is linked.
    "needs-gone": ("int oskaval_set_var_path(const char* p) { extern int gone(void); return gone() + !p; }",
                   ["-L{dir}", "-lgone"]),
    "foreign": ("int not_oskaval(void) { return 0; }", []),
    "older": ("int oskaval_version_number(void) { return 1000000; }\n"
              "const char* oskaval_version(void) { return \"1.0.0.1\"; }", []),
}


@pytest.fixture(scope="session")
def stand_ins(tmp_path_factory):
    folder = tmp_path_factory.mktemp("stand-ins")
    compiler = shutil.which("cc") or shutil.which("gcc")
    assert compiler, "a C compiler (cc) is needed to make the stand-in libraries"
    (folder / "gone.c").write_text("int gone(void) { return 0; }\n")
    subprocess.run([compiler, "-shared", "-fPIC", "-o", folder / "libgone.so", folder / "gone.c"], check=True)
    made = {}
    for name, (source, flags) in STAND_INS.items():
        (folder / f"{name}.c").write_text(source + "\n")
        made[name] = folder / f"lib{name}.so.1"
        subprocess.run([compiler, "-shared", "-fPIC", "-o", made[name], folder / f"{name}.c"] +
                       [flag.format(dir=folder) for flag in flags], check=True)
    (folder / "libgone.so").unlink()
    return made


def package_copy(tmp_path, beside=None, built_against=None):
    """A copy of the package's sources, with a library beside them or a note of one."""
    package = tmp_path / "site" / "oskaval"
    shutil.copytree(os.path.dirname(oskaval.__file__), package,
                    ignore=shutil.ignore_patterns("__pycache__", "liboskavalc.so.1", "built-library.txt"))
    if beside:
        shutil.copyfile(beside, package / "liboskavalc.so.1")
    if built_against:
        (package / "built-library.txt").write_text(str(built_against) + "\n")
    return package.parent


def run_python(site, script, library=None):
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("OSKAVAL_C_LIBRARY", "LD_LIBRARY_PATH", "PYTHONPATH")}
    environment.update(PYTHONPATH=str(site), PYTHONDONTWRITEBYTECODE="1")
    if library:
        environment["OSKAVAL_C_LIBRARY"] = str(library)
    return subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=environment,
                          cwd=site)


LOOKUP_ABSENT = ("import oskaval\n"
                 f"oskaval.set_var_path({str(EXAMPLES_VAR)!r})\n"
                 "try:\n"
                 f"    oskaval.lookup({ABSENT!r})\n"
                 "except oskaval.NotFoundError:\n"
                 "    print('caught')\n")


@pytest.mark.parametrize("configure, shown", [("", False), ("import logging; logging.basicConfig()\n", True)],
                         ids=["logging unconfigured", "logging configured"])
def test_the_catalogues_lines_show_only_where_logging_sends_them(tmp_path, good, configure, shown):
    run = run_python(package_copy(tmp_path), configure + LOOKUP_ABSENT, library=good)
    assert run.returncode == 0 and run.stdout == "caught\n", run.stderr
    assert ("[131]" in run.stderr) == shown, run.stderr
    if not shown:
        assert run.stderr == ""


# Each way the library can fail to load, and the one line that says so.
FAILURES = [
    ("a file that is not there", lambda made, tmp: tmp / "none" / "liboskavalc.so.1",
     "the file OSKAVAL_C_LIBRARY names, {library}, does not exist"),
    ("a library it needs is gone", lambda made, tmp: made["needs-gone"],
     "the file OSKAVAL_C_LIBRARY names, {library}, needs libgone.so, which the system's loader cannot find"),
    ("not Oskaval's library", lambda made, tmp: made["foreign"],
     "the file OSKAVAL_C_LIBRARY names, {library}, is not Oskaval's C interface: it has no oskaval_set_var_path"),
    ("an older Oskaval", lambda made, tmp: made["older"],
     "the file OSKAVAL_C_LIBRARY names, {library}, is Oskaval's C interface 1.0.0, older than this package "
     f"({oskaval.__version__}), which calls oskaval_set_var_path"),
]


@pytest.mark.parametrize("name, library, message", FAILURES, ids=[case[0] for case in FAILURES])
def test_an_import_that_fails_says_which_file_and_why(tmp_path, stand_ins, name, library, message):
    chosen = library(stand_ins, tmp_path)
    run = run_python(package_copy(tmp_path), "import oskaval", library=chosen)
    assert run.returncode != 0
    last = run.stderr.strip().splitlines()[-1]
    assert last.startswith("ImportError: oskaval: "), run.stderr
    assert message.format(library=chosen) in last
    # OSKAVAL_C_LIBRARY is set: no hint to set it.
    assert "set OSKAVAL_C_LIBRARY" not in last


def test_the_packages_own_library_comes_before_the_variable(tmp_path, good, stand_ins):
    # Its own library is taken even where OSKAVAL_C_LIBRARY names another...
    own_good = run_python(package_copy(tmp_path / "a", beside=good), "import oskaval; print(len(oskaval.offerings()))",
                          library=stand_ins["foreign"])
    assert own_good.returncode == 0, own_good.stderr
    # ...and its failure is its own, not the variable's library's.
    own_foreign = run_python(package_copy(tmp_path / "b", beside=stand_ins["foreign"]), "import oskaval",
                             library=good)
    assert "the package's own library" in own_foreign.stderr and "is not Oskaval's C interface" in own_foreign.stderr


def test_a_package_built_against_a_library_loads_that_one(tmp_path, good):
    site = package_copy(tmp_path, built_against=good)
    run = run_python(site, f"import oskaval; oskaval.set_var_path({str(EXAMPLES_VAR)!r}); "
                           "print(len(oskaval.offerings()), oskaval.library_version())")
    assert run.returncode == 0, run.stderr
    count, version = run.stdout.split()
    assert int(count) > 0 and version == oskaval.library_version()
