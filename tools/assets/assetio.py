"""Writing generated files: shared by every part of the asset generator."""

from __future__ import annotations

import os
import pathlib


def write_if_changed(path, data: bytes) -> bool:
    """Writes data to path unless the file already holds exactly these bytes.

    The bytes go to a temporary file beside it first and are renamed over it, so
    a generator stopped halfway never leaves a half-written asset. Returns
    whether the file was written.
    """
    path = pathlib.Path(path)
    try:
        if path.stat().st_size == len(data) and path.read_bytes() == data:
            return False
    except FileNotFoundError:
        pass
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp%d" % os.getpid())
    tmp.write_bytes(data)
    os.replace(tmp, path)
    return True
