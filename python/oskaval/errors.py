"""The exceptions of the package: one class per result code of the C interface.

Every call that fails raises an OskavalError whose .code is the C interface's
code (oskaval_c.h) and whose .name is its name ("NOT_FOUND", ...); each code
that a call can return has a subclass of its own, so that a caller can catch
exactly the failures it handles.
"""
from __future__ import annotations

from typing import Dict, Type


class OskavalError(Exception):
    """A call of the catalogue failed; .code and .name say how."""

    #: The C interface's result code.
    code: int
    #: The code's name, as oskaval_result_name() spells it.
    name: str

    def __init__(self, code: int, name: str, message: str) -> None:
        super().__init__(message)
        self.code = code
        self.name = name


class NotFoundError(OskavalError):
    """No document named for the identifier loads (NOT_FOUND, 1)."""


class UpdatePathError(OskavalError):
    """No update folder is configured (UPDATE_PATH_ERROR, 4)."""


class InvalidArgumentError(OskavalError):
    """The C interface was given no text where it needs one (INVALID_ARGUMENT, -1)."""


class OutOfMemoryError(OskavalError):
    """Memory ran out inside the call (OUT_OF_MEMORY, -2)."""


class UnspellableFolderError(OskavalError):
    """The path is not UTF-8, or the catalogue cannot name it (UNSPELLABLE_FOLDER, -3)."""


class InternalError(OskavalError):
    """Any other failure inside the call (INTERNAL_ERROR, -4)."""


_BY_CODE: Dict[int, Type[OskavalError]] = {
    1: NotFoundError,
    4: UpdatePathError,
    -1: InvalidArgumentError,
    -2: OutOfMemoryError,
    -3: UnspellableFolderError,
    -4: InternalError,
}


def error_class(code: int) -> Type[OskavalError]:
    """Returns the class of `code`; OskavalError for a code without one."""
    return _BY_CODE.get(code, OskavalError)
