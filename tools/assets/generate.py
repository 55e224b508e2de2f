#!/usr/bin/python3
"""Generates every asset of the game into one folder: fonts, sounds, pictures, texts.

    generate.py --out DIR [--jobs N] [--only fonts,sounds] [--force]

CRATELOFT_ASSETS_ONLY in the environment sets the default of --only, so a
build can leave out a part that is being reworked.

Each part is a package beside this file exposing build(out, jobs). The run is
incremental. A hash of every input (all files under tools/assets/ and
game/content/, plus the versions of the tools and packages that shape the
output) is kept in DIR/.stamp; a run whose hash matches it does nothing. Short
of that, each part has its own stamp in DIR/.stamps/: a part is built again only
when its own folder or a shared input (anything under tools/assets/ outside the
part folders, and game/content/) has changed. So a part may read shared inputs
and its own folder, never another part's. Stamps are written only after the
builds they vouch for have succeeded.
"""

from __future__ import annotations

import argparse
import hashlib
import importlib
import json
import os
import pathlib
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree (and so the input hash) clean

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))

PARTS = ("fonts", "sounds", "pictures", "texts")

# Command-line tools each part runs; a missing one stops the run with one line.
TOOLS = {
    "fonts": (),
    "sounds": ("sox", "soxi", "lame", "espeak-ng"),
    "pictures": ("rsvg-convert",),
    "texts": (),
}

# Debian packages whose installed version shapes the output.
PACKAGES = (
    "sox", "libsox-fmt-mp3", "lame", "espeak-ng", "espeak-ng-data", "librsvg2-bin", "python3-pil", "python3-numpy",
    "python3-scipy",
    "python3-fonttools", "fonts-noto-color-emoji", "fonts-noto-cjk", "fonts-comic-neue", "fonts-dejavu-core",
)


def input_dirs() -> tuple[pathlib.Path, ...]:
    return (HERE, ROOT / "game" / "content")


class GenerateError(Exception):
    pass


def input_files() -> list[pathlib.Path]:
    files = []
    for top in input_dirs():
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames if d != "__pycache__" and not d.startswith("."))
            for name in filenames:
                if name.endswith((".pyc", ".pyo", "~")) or name.startswith("."):
                    continue
                files.append(pathlib.Path(dirpath) / name)
    return sorted(files)


# npm packages (package.json at the top, installed by tools/setup.sh) and the part
# that draws from each.
NPM_PACKAGES = {"@iconify-json/noto": "pictures"}


def npm_package(name: str) -> pathlib.Path:
    return ROOT / "node_modules" / name


def tool_versions() -> str:
    versions = f"python {sys.version.split()[0]}\n"
    for name in sorted(NPM_PACKAGES):
        try:
            versions += f"{name} {json.loads((npm_package(name) / 'package.json').read_text())['version']}\n"
        except (OSError, ValueError, KeyError):
            versions += f"{name} missing\n"
    try:
        proc = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Version}\\n", *PACKAGES],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        versions += proc.stdout
    except OSError:
        pass  # no package database: the hash still covers every input file
    for tool in sorted({t for tools in TOOLS.values() for t in tools}):
        versions += f"{tool} {shutil.which(tool)}\n"
    return versions


def owner(path: pathlib.Path) -> str | None:
    """The part whose folder holds path, or None for a shared input."""
    try:
        first = path.relative_to(HERE).parts[0]
    except ValueError:
        return None
    return first if first in PARTS and (HERE / first).is_dir() else None


class Inputs:
    """The hashes of one run's inputs: all of them, and those each part depends on."""

    def __init__(self):
        self.files = input_files()
        self.versions = tool_versions()
        self._digests = {f: hashlib.sha256(f.read_bytes()).hexdigest() for f in self.files}

    def _hash(self, label: str, files) -> str:
        h = hashlib.sha256(f"{label}\n{self.versions}".encode())
        for f in files:
            h.update(f"{f.relative_to(ROOT).as_posix()}\0{self._digests[f]}\n".encode())
        return h.hexdigest()

    def whole(self, parts: list[str]) -> str:
        return self._hash("parts " + ",".join(parts), self.files)

    def part(self, part: str) -> str:
        return self._hash("part " + part, [f for f in self.files if owner(f) in (None, part)])


def inputs_hash(parts: list[str]) -> str:
    return Inputs().whole(parts)


def check_tools(parts: list[str]) -> None:
    for part in parts:
        for tool in TOOLS.get(part, ()):
            if shutil.which(tool) is None:
                raise GenerateError(f"'{tool}' is not installed (needed for {part}); run tools/setup.sh")
    for name, part in NPM_PACKAGES.items():
        if part in parts and not (npm_package(name) / "package.json").is_file():
            raise GenerateError(f"npm package {name} is not installed (needed for {part}); run tools/setup.sh")


def load_part(part: str):
    """The part's package, or None if nobody has written it yet."""
    if not (HERE / part / "__init__.py").exists():
        return None
    return importlib.import_module(part)


def read(path: pathlib.Path) -> str:
    try:
        return path.read_text().strip()
    except OSError:
        return ""


def write(path: pathlib.Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_text(text + "\n")
    tmp.replace(path)


def run(out: pathlib.Path, jobs: int, parts: list[str], force: bool) -> int:
    stamp = out / ".stamp"
    inputs = Inputs()
    digest = inputs.whole(parts)
    if not force and read(stamp) == digest:
        # An input touched but not changed: bring the stamp's time forward, or make
        # would ask again on every build.
        newest = max((f.stat().st_mtime_ns for f in inputs.files), default=0)
        if newest > stamp.stat().st_mtime_ns:
            os.utime(stamp)
        print("generate: assets are up to date")
        return 0
    check_tools(parts)
    out.mkdir(parents=True, exist_ok=True)
    if stamp.exists():
        stamp.unlink()
    for part in parts:
        part_stamp = out / ".stamps" / part
        part_digest = inputs.part(part)
        if not force and read(part_stamp) == part_digest:
            print(f"generate: {part} up to date")
            continue
        module = load_part(part)
        if module is None:
            print(f"generate: warning: no {part} package yet, skipping {part}")
            continue
        if part_stamp.exists():
            part_stamp.unlink()
        started = time.monotonic()
        try:
            module.build(out, jobs)
        except GenerateError:
            raise
        except Exception as e:  # one clear line for whoever reads the build log
            raise GenerateError(f"{part} failed: {type(e).__name__}: {e}") from e
        write(part_stamp, part_digest)
        print(f"generate: {part} done in {time.monotonic() - started:.1f} s")
    write(stamp, digest)
    return 0


def main(argv: list[str] | None = None) -> int:
    ap = argparse.ArgumentParser(description="Generates the game's assets.")
    ap.add_argument("--out", required=True, type=pathlib.Path, help="assets folder")
    ap.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1), help="worker processes")
    ap.add_argument("--only", default=os.environ.get("CRATELOFT_ASSETS_ONLY") or ",".join(PARTS),
                    help="comma-separated parts, of " + ", ".join(PARTS))
    ap.add_argument("--force", action="store_true", help="rebuild even if the stamps match")
    args = ap.parse_args(argv)
    parts = [p for p in args.only.split(",") if p]
    unknown = [p for p in parts if p not in PARTS]
    if unknown or not parts:
        ap.error(f"unknown part {', '.join(unknown) or '(none)'}; choose from {', '.join(PARTS)}")
    if args.jobs < 1:
        ap.error("--jobs must be at least 1")
    try:
        return run(args.out.resolve(), args.jobs, parts, args.force)
    except GenerateError as e:
        print(f"generate: error: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
