"""Every sound of the game, synthesized at build time (recipes.py).

build(out, jobs) writes the sounds under their game names ("audio/coin.wav",
"audioCasino/slotMachineSpinning.mp3", ...): WAVs as 16-bit mono PCM at 44.1 kHz,
the two long ones as MP3. Each is brought to a common loudness, its peak
at most its peak level (about -3 dBFS).
The list of names is tools/assets/manifest/sounds.tsv; a recipe missing from it,
or a name without a recipe, is an error.
"""

from __future__ import annotations

import array
import math
import multiprocessing
import os
import pathlib
import subprocess
import tempfile

from . import recipes
from .sox import RATE, Work, run, sox
from assetio import write_if_changed

MANIFEST = pathlib.Path(__file__).resolve().parents[1] / "manifest" / "sounds.tsv"

# Fixed MP3 encoding: constant 128 kbit/s mono, no ID3 tag, no replay-gain scan.
LAME = ["lame", "--quiet", "--noreplaygain", "--cbr", "-b", "128", "-m", "m", "-q", "2"]


def manifest() -> list[tuple[str, str, float]]:
    """(name, kind, approximate seconds) of every sound."""
    rows = []
    for line in MANIFEST.read_text(encoding="utf-8").splitlines()[1:]:
        if line.strip():
            name, kind, seconds = line.split("\t")
            rows.append((name, kind, float(seconds)))
    return rows


# The loudest 50 ms of a sound is brought to this level, unless that would push
# its peak past the sound's peak level: buzzers and chords stop shouting over
# clicks and coins.
LOUDEST = -12.0


def loudness(raw: pathlib.Path) -> tuple[float, float]:
    """(peak, loudest 50 ms RMS) of a sound in dBFS."""
    proc = subprocess.run(["sox", "-R", str(raw), "-t", "f32", "-"], stdout=subprocess.PIPE, check=True)
    x = array.array("f", proc.stdout)
    peak = max((abs(v) for v in x), default=0.0)
    window, hop = RATE // 20, RATE // 100
    squares = [0.0]
    for v in x:
        squares.append(squares[-1] + v * v)
    loudest = 0.0
    for start in range(0, max(1, len(x) - window + 1), hop):
        end = min(len(x), start + window)
        loudest = max(loudest, (squares[end] - squares[start]) / max(1, end - start))
    db = lambda v: 20 * math.log10(max(v, 1e-9))  # noqa: E731
    return db(peak), db(math.sqrt(loudest))


def level(raw: pathlib.Path, peak: float) -> float:
    """The gain in dB that sets a sound's level."""
    pk, rms = loudness(raw)
    return min(peak - pk, LOUDEST - rms)


def render(name: str, scratch: pathlib.Path) -> bytes:
    """The finished file of one sound, as bytes."""
    recipe, peak = recipes.RECIPES[name]
    w = Work(scratch)
    raw = recipe(w)
    pk, rms = loudness(raw)
    if LOUDEST - rms > peak - pk + 3 and name not in recipes.LOOPS:
        # A sharp attack over a quiet body (a knock, a click, a coin): tame the
        # attack so the body can be heard at the common loudness. Never on a loop:
        # the compressor's envelope would differ at its two ends.
        raw = w.fx(raw, "compand", "0.002,0.08", "6:-70,-70,-30,-20,0,-10", 0, 0, 0.002)
    pcm = scratch / "final.wav"
    # The last few milliseconds fade to silence, so no sound ends on a click.
    ending = () if name in recipes.LOOPS else ("fade", "q", 0, "-0", 0.015)
    sox(raw, "-r", RATE, "-c", 1, "-e", "signed-integer", "-b", 16, pcm, "gain", f"{level(raw, peak):.2f}", *ending)
    if name.lower().endswith(".mp3"):
        mp3 = scratch / "final.mp3"
        run(LAME + [str(pcm), str(mp3)])
        return mp3.read_bytes()
    return pcm.read_bytes()


_OUT: pathlib.Path | None = None


def _init(out: str) -> None:
    global _OUT
    _OUT = pathlib.Path(out)


def _make(name: str) -> str:
    with tempfile.TemporaryDirectory(prefix="crateloft-sound-") as scratch:
        try:
            data = render(name, pathlib.Path(scratch))
        except Exception as e:
            raise RuntimeError(f"{name}: {e}") from None
    write_if_changed(_OUT / name, data)
    return name


def build(out: pathlib.Path, jobs: int = 1) -> None:
    names = [row[0] for row in manifest()]
    unknown = sorted(set(names) - set(recipes.RECIPES))
    unlisted = sorted(set(recipes.RECIPES) - set(names))
    if unknown or unlisted:
        raise RuntimeError(f"sounds without a recipe: {unknown}; recipes not in {MANIFEST.name}: {unlisted}")
    out = pathlib.Path(out)
    jobs = max(1, int(jobs or 1))
    if jobs == 1:
        _init(str(out))
        for name in names:
            _make(name)
        return
    with multiprocessing.get_context("fork").Pool(jobs, initializer=_init, initargs=(str(out),)) as pool:
        for _ in pool.imap_unordered(_make, names):
            pass
