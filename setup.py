"""What the build of the package oskaval adds to pyproject.toml: its native files.

The package is pure Python over the C interface's library (liboskavalc.so.1),
which it must be able to load. Built from the source tree (`pip install
--no-build-isolation .`, `python3 -m build`), it is built against a library:

  OSKAVAL_C_LIBRARY=BUILD/src/c/liboskavalc.so.1   the build tree's library
      (or an installed one): the package records its path and loads it
  no OSKAVAL_C_LIBRARY                              the system's library, which
      must then be installed (Debian's liboskaval1, or a prefix install that
      the loader finds); without one the build stops and says so

scripts/dist builds the wheel that carries everything instead, with
OSKAVAL_WHEEL_LIBRARY (the self-contained build's liboskavalc.so.1, put
beside the package's files), OSKAVAL_WHEEL_PROGRAM (the static program,
installed as the command `oskaval`) and OSKAVAL_WHEEL_PLATFORM (the wheel's
platform tag); it puts the license texts of what the two hold into licenses/
beside this file, which pyproject.toml names as license files.
"""
import ctypes.util
import os
import shutil
import sys

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

try:
    from setuptools.command.build_scripts import build_scripts
except ImportError:  # setuptools before 69
    from distutils.command.build_scripts import build_scripts

try:
    from wheel.bdist_wheel import bdist_wheel
except ImportError:  # no wheel module: no wheel to tag
    bdist_wheel = None

WHEEL_SETTINGS = ("OSKAVAL_WHEEL_LIBRARY", "OSKAVAL_WHEEL_PROGRAM", "OSKAVAL_WHEEL_PLATFORM")
# The file in the built package that names the library it was built against.
BUILT_LIBRARY_FILE = "built-library.txt"


def wheel_settings():
    """Returns the settings of the self-contained wheel, or None for the pure package."""
    given = {name: os.environ.get(name) for name in WHEEL_SETTINGS}
    if not any(given.values()):
        return None
    missing = [name for name, value in given.items() if not value]
    if missing:
        sys.exit("oskaval: the self-contained wheel needs " + ", ".join(WHEEL_SETTINGS) +
                 "; missing: " + ", ".join(missing) + " (scripts/dist sets them)")
    return given


def library_to_build_against():
    """Returns the path of the library the pure package is to record, or None for the system's.

    Stops the build, saying what it needs, when there is neither.
    """
    named = os.environ.get("OSKAVAL_C_LIBRARY")
    if named:
        if not os.path.isfile(named):
            sys.exit(f"oskaval: OSKAVAL_C_LIBRARY names {named}, which is no file")
        return os.path.abspath(named)
    if ctypes.util.find_library("oskavalc"):
        return None
    sys.exit("oskaval: no C interface library to build the package against. Build the project "
             "(scripts/build BUILD) and set OSKAVAL_C_LIBRARY=BUILD/src/c/liboskavalc.so.1, or install "
             "the library (Debian's liboskaval1, or cmake --install into a prefix the loader searches), "
             "or install the wheel that scripts/dist builds, which carries it.")


SETTINGS = wheel_settings()
BUILT_AGAINST = None if SETTINGS else library_to_build_against()


class BuildWithNativeFiles(build_py):
    """Puts the wheel's library beside the package's modules, or the note of the one built against."""

    def run(self):
        super().run()
        package = os.path.join(self.build_lib, "oskaval")
        if SETTINGS:
            shutil.copyfile(SETTINGS["OSKAVAL_WHEEL_LIBRARY"], os.path.join(package, "liboskavalc.so.1"))
        elif BUILT_AGAINST:
            with open(os.path.join(package, BUILT_LIBRARY_FILE), "w", encoding="utf-8") as note:
                note.write(BUILT_AGAINST + "\n")


commands = {"build_py": BuildWithNativeFiles}
options = {}
if SETTINGS:
    if bdist_wheel is None:
        sys.exit("oskaval: the self-contained wheel needs the wheel module (python3-wheel)")

    class PlatformWheel(bdist_wheel):
        """A wheel for one platform that any Python 3 takes: py3-none-PLATFORM."""

        def finalize_options(self):
            super().finalize_options()
            self.root_is_pure = False

        def get_tag(self):
            return "py3", "none", SETTINGS["OSKAVAL_WHEEL_PLATFORM"]

    class CopyProgram(build_scripts):
        """The static program as it is: build_scripts would read it as a Python script."""

        def copy_scripts(self):
            self.mkpath(self.build_dir)
            copied = []
            for script in self.scripts:
                target = os.path.join(self.build_dir, os.path.basename(script))
                shutil.copyfile(script, target)
                os.chmod(target, 0o755)
                copied.append(target)
            return copied, copied

    commands["bdist_wheel"] = PlatformWheel
    commands["build_scripts"] = CopyProgram
    class NativeDistribution(Distribution):
        """Native files: the package goes to platlib, as a wheel's extension modules would."""

        def has_ext_modules(self):
            return True

    options = {
        # The static program, copied unchanged (it starts with no #! line).
        "scripts": [SETTINGS["OSKAVAL_WHEEL_PROGRAM"]],
        "distclass": NativeDistribution,
    }

setup(cmdclass=commands, **options)
