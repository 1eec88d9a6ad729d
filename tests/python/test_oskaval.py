"""The oskaval package over the C interface: each call's results and errors,
the catalogue's lines as log records, check() against the tool's JSON, and
listings on several threads at once."""
import concurrent.futures
import dataclasses
import json
import logging
import os
import pathlib
import subprocess
import sys
import uuid

import pytest

import oskaval

FIRST = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38"
SECOND = "8a41d6f0-2c7e-4b13-9e58-c0d3a7b6e912"
BROKEN = "c59e0a7d-41b8-4f26-8d3c-6e2f9b1a0c75"
ABSENT = "00000000-0000-4000-8000-000000000000"
EXAMPLES_VAR = pathlib.Path(__file__).resolve().parents[2] / "examples" / "var"


def document(application_id, version, declaration='<?xml version="1.0"?>\n'):
    return (declaration + "<serviceOffering>\n"
            f"    <ApplicationId>{application_id}</ApplicationId>\n"
            f"    <VersionNumber>{version}</VersionNumber>\n"
            "</serviceOffering>\n").encode()


@pytest.fixture
def catalogue(tmp_path):
    """Two offerings and a document that fails the shape check, configured."""
    updates = tmp_path / "updateinfo"
    (updates / "a").mkdir(parents=True)
    (updates / "b").mkdir()
    (updates / "a" / f"{FIRST}.xml").write_bytes(document(FIRST, 412))
    (updates / "b" / f"{SECOND}.xml").write_bytes(document(SECOND, 27))
    (updates / "b" / f"{BROKEN}.xml").write_bytes(b"<serviceOffering/>")
    oskaval.set_var_path(tmp_path)
    yield tmp_path
    oskaval.set_var_path("")


EVERYTHING = [oskaval.Offering(FIRST, 412), oskaval.Offering(SECOND, 27)]

# (what is called, what it returns, or the exception, its code and name).
CALLS = [
    ("offerings", lambda folder: sorted(oskaval.offerings(), key=str), EVERYTHING, None),
    ("lookup", lambda folder: oskaval.lookup(FIRST), oskaval.Offering(FIRST, 412), None),
    ("lookup in capitals", lambda folder: oskaval.lookup(SECOND.upper()), oskaval.Offering(SECOND, 27), None),
    ("lookup of a UUID", lambda folder: oskaval.lookup(uuid.UUID(FIRST)), oskaval.Offering(FIRST, 412), None),
    ("lookup of an absent id", lambda folder: oskaval.lookup(ABSENT), None, (oskaval.NotFoundError, 1, "NOT_FOUND")),
    ("lookup of a refused document", lambda folder: oskaval.lookup(BROKEN), None,
     (oskaval.NotFoundError, 1, "NOT_FOUND")),
    ("lookup of no identifier", lambda folder: oskaval.lookup("x"), None, (oskaval.NotFoundError, 1, "NOT_FOUND")),
    ("lookup with a NUL", lambda folder: oskaval.lookup(FIRST + "\0"), None, (ValueError, None, None)),
    ("lookup of a number", lambda folder: oskaval.lookup(1), None, (TypeError, None, None)),
    ("no folder: offerings", lambda folder: (oskaval.set_var_path(""), oskaval.offerings())[1], [], None),
    ("no folder: lookup", lambda folder: (oskaval.set_var_path(""), oskaval.lookup(FIRST))[1], None,
     (oskaval.UpdatePathError, 4, "UPDATE_PATH_ERROR")),
    ("a missing folder", lambda folder: (oskaval.set_var_path(folder / "none"), oskaval.offerings())[1], [], None),
    ("a folder as text", lambda folder: (oskaval.set_var_path(str(folder)), len(oskaval.offerings()))[1], 2, None),
    # A name that did not decode (os.fsdecode's surrogates) is no folder the
    # catalogue can name: it raises, and the folder configured before stays.
    ("an undecodable folder",
     lambda folder: oskaval.set_var_path(str(folder) + "/caf\udce9"), None,
     (oskaval.UnspellableFolderError, -3, "UNSPELLABLE_FOLDER")),
    ("the folder after a refused one",
     lambda folder: (pytest.raises(oskaval.OskavalError, oskaval.set_var_path, "\udce9"), len(oskaval.offerings()))[1],
     2, None),
    ("a folder with a NUL", lambda folder: oskaval.set_var_path(str(folder) + "\0x"), None, (ValueError, None, None)),
    ("a folder as bytes", lambda folder: oskaval.set_var_path(bytes(folder)), None, (TypeError, None, None)),
    # A taken document has an offering and no code, message or place.
    ("check of a taken document",
     lambda folder: (lambda v: (v.result, v.code, v.message, v.line, v.column, v.offering))(
         oskaval.check(folder / "updateinfo" / "a" / f"{FIRST}.xml")),
     (oskaval.SUCCESS, None, None, None, None, oskaval.Offering(FIRST, 412)), None),
    ("check of a missing file",
     lambda folder: (lambda v: (v.result, v.code, v.offering))(oskaval.check(folder / "none.xml")),
     (oskaval.LOAD_FAILED, "cannot-open", None), None),
    ("check of an undecodable name", lambda folder: oskaval.check("\udce9.xml"), None,
     (oskaval.UnspellableFolderError, -3, "UNSPELLABLE_FOLDER")),
]


@pytest.mark.parametrize("name, call, returns, raises", CALLS, ids=[case[0] for case in CALLS])
def test_calls(catalogue, name, call, returns, raises):
    if raises is None:
        assert call(catalogue) == returns
        return
    kind, code, code_name = raises
    with pytest.raises(kind) as caught:
        call(catalogue)
    if code is not None:
        assert isinstance(caught.value, oskaval.OskavalError)
        assert (caught.value.code, caught.value.name) == (code, code_name)


def test_records_are_frozen_values():
    offering = oskaval.Offering(FIRST, 412)
    with pytest.raises(dataclasses.FrozenInstanceError):
        offering.version = 1
    assert {offering, oskaval.Offering(FIRST, 412)} == {offering}


def test_the_package_and_the_library_of_one_tree_share_the_tools_version():
    # The package's version is written in the package, the library's and
    # the tool's come from the project's build: of one tree, the three agree.
    parts = oskaval.__version__.split(".")
    assert len(parts) == 4 and all(part.isdigit() for part in parts)
    tool = subprocess.run([os.environ["OSKAVAL_TOOL"], "--version"], capture_output=True, text=True, check=True)
    assert tool.stdout.strip() == oskaval.__version__ == oskaval.library_version()


# The catalogue's lines reach the logger "oskaval" as ERROR records, with no
# set-up but the import, one record per line.
LOGGED = [
    ("no folder", lambda folder: (oskaval.set_var_path(""), oskaval.offerings()), ["[103]"]),
    ("an absent id", lambda folder: pytest.raises(oskaval.NotFoundError, oskaval.lookup, ABSENT), ["[131]"]),
    ("a listing that takes all it can", lambda folder: oskaval.offerings(), []),
]


@pytest.mark.parametrize("name, call, numbers", LOGGED, ids=[case[0] for case in LOGGED])
def test_the_catalogues_lines_are_error_records(catalogue, caplog, name, call, numbers):
    caplog.set_level(logging.DEBUG, logger="oskaval")
    call(catalogue)
    records = [record for record in caplog.records if record.name == "oskaval"]
    assert [record.levelno for record in records] == [logging.ERROR] * len(numbers)
    for record, number in zip(records, numbers):
        assert number in record.getMessage()


def test_lines_are_logged_from_import_on(tmp_path):
    # A fresh interpreter: the records arrive before any call of the package
    # but the one that logs, and nothing reaches standard error directly.
    script = ("import logging, oskaval\n"
              "seen = []\n"
              "class Keep(logging.Handler):\n"
              "    def emit(self, record): seen.append((record.levelname, record.getMessage()))\n"
              "logging.getLogger('oskaval').addHandler(Keep())\n"
              "oskaval.offerings()\n"
              "print(seen)\n")
    environment = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(oskaval.__file__)))
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=environment, cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    assert run.stderr == ""
    seen = eval(run.stdout)  # noqa: S307 - our own script's repr of a list of tuples
    assert len(seen) == 1 and seen[0][0] == "ERROR" and "[103]" in seen[0][1]


# Documents judged by check() and by `oskaval check --json FILE`, which must
# agree in every key: the sample catalogue's, and one per kind of verdict.
KINDS = {
    f"{FIRST}.xml": document(FIRST, 1),
    "misnamed.xml": document(FIRST, 1),
    f"{SECOND}.txt": document(SECOND, 2),
    "not-a-uuid.xml": document("not-a-uuid", 3),
    f"{FIRST}-nul.xml": document(FIRST, 4) + b"\0tail",
    "shape.xml": b"<serviceOffering>\n  <Application/>\n</serviceOffering>\n",
    "declaration.xml": document(FIRST, 5, "<?xml version='1.0' encoding='utf-8'?>\n"),
    "version.xml": document(FIRST, "x"),
    "not-utf-8.xml": document("caf\xe9", 6).replace("caf\xe9".encode(), b"caf\xe9"),
    "bom.xml": b"\xef\xbb\xbf" + document(FIRST, 7),
    "several.xml": b"\xef\xbb\xbf" + document("{" + FIRST + "}", "1.5", "<?xml version='1.0'?>\n"),
    "empty.xml": b"",
}


def tool_verdict(path):
    run = subprocess.run([os.environ["OSKAVAL_TOOL"], "check", "--json", os.fspath(path)],
                         capture_output=True, check=False)
    verdicts = json.loads(run.stdout)
    assert len(verdicts) == 1, run
    return verdicts[0]


def as_tool_json(verdict):
    """The keys of the tool's JSON that a verdict holds, as the tool writes them."""
    names = {oskaval.SUCCESS: "SUCCESS", oskaval.INVALID_CONTENT: "INVALID_CONTENT",
             oskaval.LOAD_FAILED: "LOAD_FAILED"}
    shown = {"result": names[verdict.result]}
    if verdict.line is not None:
        shown.update(line=verdict.line, column=verdict.column)
    if verdict.offering is not None:
        shown.update(applicationId=verdict.offering.application_id, versionNumber=verdict.offering.version)
    else:
        shown.update(code=verdict.code, message=verdict.message)
    if verdict.warnings:
        shown["warnings"] = [{"code": w.code, "message": w.message} for w in verdict.warnings]
    if verdict.faults:
        shown["faults"] = []
        for fault in verdict.faults:
            one = {"code": fault.code, "message": fault.message, "fixable": fault.fixable}
            if fault.line is not None:
                one.update(line=fault.line, column=fault.column)
            shown["faults"].append(one)
    return shown


def documents_to_compare(folder):
    for name, contents in KINDS.items():
        (folder / name).write_bytes(contents)
    os.mkfifo(folder / "fifo.xml")  # LOAD_FAILED: no regular file
    kinds = sorted(folder.iterdir())
    return kinds + sorted(path for path in EXAMPLES_VAR.rglob("*") if path.is_file())


def test_check_gives_the_tools_verdicts(tmp_path):
    documents = documents_to_compare(tmp_path)
    results = set()
    for path in documents:
        verdict = oskaval.check(path)
        results.add(verdict.result)
        expected = tool_verdict(path)
        # Keys the tool may add later (a warning's place) are left out.
        expected.pop("file")
        for warning in expected.get("warnings", []):
            for key in list(warning):
                if key not in ("code", "message"):
                    warning.pop(key)
        assert as_tool_json(verdict) == expected, path
    assert results == {oskaval.SUCCESS, oskaval.INVALID_CONTENT, oskaval.LOAD_FAILED}


def test_check_gives_every_fault_and_the_warnings_places(tmp_path):
    refused = tmp_path / "refused.xml"
    refused.write_bytes(b"\xef\xbb\xbf" + document("{" + FIRST + "}", "1.5", "<?xml version='1.0'?>\n"))
    verdict = oskaval.check(refused)
    assert [(fault.code, fault.line, fault.fixable) for fault in verdict.faults] == [
        ("byte-order-mark", 1, True), ("declaration-quotes", 1, True),
        ("text-around-application-id", 3, True), ("bad-version-number", 4, False)]
    first = verdict.faults[0]
    assert (first.code, first.line, first.column, first.message) == (
        verdict.code, verdict.line, verdict.column, verdict.message)

    taken = tmp_path / "taken.xml"
    taken.write_bytes(document("zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", 1) + b"\0tail")
    verdict = oskaval.check(taken)
    assert verdict.faults == ()
    places = {warning.code: (warning.line, warning.column) for warning in verdict.warnings}
    assert places == {"misnamed-file": (None, None), "not-a-uuid": (3, 5), "text-after-nul": (6, 1)}


def test_several_threads_list_at_once(catalogue):
    # Listings, with lookups and checks between them, on eight threads.
    broken = catalogue / "updateinfo" / "b" / f"{BROKEN}.xml"
    expected = [EVERYTHING, EVERYTHING, oskaval.Offering(FIRST, 412), (oskaval.INVALID_CONTENT, "shape-mismatch")]
    calls = [
        lambda: sorted(oskaval.offerings(), key=str),
        lambda: sorted(oskaval.offerings(), key=str),
        lambda: oskaval.lookup(FIRST),
        lambda: (lambda verdict: (verdict.result, verdict.code))(oskaval.check(broken)),
    ]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        found = list(pool.map(lambda turn: calls[turn % 4](), range(400)))
    assert found == [expected[turn % 4] for turn in range(400)]


@pytest.mark.skipif(bool(os.environ.get("OSKAVAL_SANITIZED")),
                    reason="a sanitizer's locks, held by another thread at the fork, stop the child")
def test_children_forked_while_threads_log_query_and_end(catalogue):
    # A fresh interpreter: four threads look up an absent identifier over and
    # over (each lookup logs a line, through the package's handler, into
    # Python) while multiprocessing forks children one after another; each
    # child lists and looks up, logging too, and must end within ten seconds.
    script = ("import multiprocessing, sys, threading, oskaval\n"
              f"oskaval.set_var_path({str(catalogue)!r})\n"
              "def absent():\n"
              "    while True:\n"
              "        try: oskaval.lookup(" f"{ABSENT!r}" ")\n"
              "        except oskaval.NotFoundError: pass\n"
              "def child():\n"
              "    assert len(oskaval.offerings()) == 2\n"
              "    try: oskaval.lookup(" f"{ABSENT!r}" ")\n"
              "    except oskaval.NotFoundError: pass\n"
              "for _ in range(4): threading.Thread(target=absent, daemon=True).start()\n"
              "fork = multiprocessing.get_context('fork')\n"
              "ended = []\n"
              "for _ in range(12):\n"
              "    process = fork.Process(target=child)\n"
              "    process.start()\n"
              "    process.join(10)\n"
              "    if process.exitcode is None: process.kill(); process.join()\n"
              "    ended.append(process.exitcode)\n"
              "print(ended)\n")
    environment = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(oskaval.__file__)))
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=environment, cwd=catalogue, timeout=200)
    assert run.returncode == 0, run.stderr[-2000:]
    assert run.stdout.strip() == str([0] * 12)
