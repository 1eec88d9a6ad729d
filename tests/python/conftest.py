"""What the package's tests run against, and a guard against a run of nothing.

OSKAVAL_TOOL names the oskaval tool whose JSON the verdicts are compared
with; OSKAVAL_PACKAGE_DIR, when set, the folder the package must be imported
from, so that a run meant for the installed package cannot test another copy
(and the other way round). The library is the package's own choice
(OSKAVAL_C_LIBRARY, else the system's).
"""
import os

import pytest


def pytest_configure(config):
    if not os.environ.get("OSKAVAL_TOOL"):
        raise pytest.UsageError("OSKAVAL_TOOL must name the oskaval tool to compare with")


def pytest_sessionfinish(session, exitstatus):
    # pytest exits 5 when it collects nothing; a run where every test was
    # deselected or skipped must fail as loudly.
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    passed = len(reporter.stats.get("passed", [])) if reporter else 0
    if exitstatus == 0 and passed == 0:
        session.exitstatus = 5


@pytest.fixture(scope="session", autouse=True)
def imported_from_the_expected_folder():
    import oskaval
    wanted = os.environ.get("OSKAVAL_PACKAGE_DIR")
    if wanted:
        assert os.path.samefile(os.path.dirname(oskaval.__file__), wanted), oskaval.__file__
