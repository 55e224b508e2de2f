"""Every sound of the game, synthesized at build time (recipes.py).

build(out, jobs) writes the sounds under their game names ("audio/coin.wav",
"audioCasino/slotMachineSpinning.mp3", ...): WAVs as 16-bit mono PCM at 44.1 kHz,
the two long ones as MP3, and the voices again in every language the speech
synthesizer speaks ("de/audio/HEY_1.WAV"). Each is mastered to a loudness
target with room left above its peaks (see master() and check(); a sound that
misses its bounds stops the build).
The list of names is tools/assets/manifest/sounds.tsv; a recipe missing from it,
or a name without a recipe, is an error.
"""

from __future__ import annotations

import multiprocessing
import pathlib
import tempfile

import numpy as np
from scipy import ndimage

from . import meter, recipes
from .sox import RATE, Work, run, sox
from assetio import write_if_changed

MANIFEST = pathlib.Path(__file__).resolve().parents[1] / "manifest" / "sounds.tsv"

# Fixed MP3 encoding: constant 128 kbit/s mono, no ID3 tag, no replay-gain scan.
LAME = ["lame", "--quiet", "--noreplaygain", "--cbr", "-b", "128", "-m", "m", "-q", "2"]
# Speech at 192 kbit/s with the whole band kept: the encoder's usual low-pass
# would cut the voice's air and, with it, let its rounded peaks back past the ceiling.
VOICE_LAME = ["lame", "--quiet", "--noreplaygain", "--cbr", "-b", "192", "--lowpass", "20", "-m", "m", "-q", "2"]


def manifest() -> list[tuple[str, str, float]]:
    """(name, kind, approximate seconds) of every sound."""
    rows = []
    for line in MANIFEST.read_text(encoding="utf-8").splitlines()[1:]:
        if line.strip():
            name, kind, seconds = line.split("\t")
            rows.append((name, kind, float(seconds)))
    return rows


# Every sound is mastered to its loudness target (recipes.TARGETS: about -14
# LUFS, the regeneration coin and the loops lower) with its samples at most
# PEAK_CEILING: two sounds at that level can meet in the mixer without passing
# full scale. MP3s are mastered a little under it, as decoding overshoots.
PEAK_CEILING = -6.5
MP3_MARGIN = 1.0
# How far the finished file may sit from its target, and how much loudness a
# sound may lose on a small speaker (everything under 500 Hz removed).
LOUDNESS_TOLERANCE = 1.0
MAX_SPEAKER_LOSS = 6.0


class LevelError(RuntimeError):
    pass


def _gain_curve(x: np.ndarray, ceiling: float, loop: bool) -> np.ndarray:
    """Per-sample gain that keeps |x| under the ceiling, changing smoothly.

    The gain each sample needs is turned into its minimum over +-10 ms, then
    smoothed by two running means of 10 ms (a triangle +-10 ms wide): every
    smoothed value is a mean of minima that all cover the sample, so no sample
    passes the ceiling, and the gain moves over 20 ms rather than jumping. A
    loop's curve wraps around, so its two ends still meet.
    """
    need = np.minimum(1.0, ceiling / np.maximum(np.abs(x), 1e-12))
    half = int(0.010 * meter.RATE)
    mode = "wrap" if loop else "nearest"
    held = ndimage.minimum_filter1d(need, 2 * half + 1, mode=mode)
    return ndimage.uniform_filter1d(ndimage.uniform_filter1d(held, half, mode=mode), half, mode=mode)


KNEE = 0.7  # the soft clipper is straight up to this share of the ceiling


def _soft_clip(y: np.ndarray, ceiling: float) -> np.ndarray:
    """Straight up to KNEE x ceiling, then bending smoothly towards the ceiling, never reaching it."""
    knee = KNEE * ceiling
    room = ceiling - knee
    a = np.abs(y)
    bent = knee + room * np.tanh((a - knee) / room)
    return np.where(a > knee, np.sign(y) * bent, y)


def _fade_out(y: np.ndarray, seconds: float = 0.015) -> np.ndarray:
    """The last few milliseconds fade to silence (a quarter sine), so no sound ends on a click."""
    n = min(len(y), int(seconds * meter.RATE))
    y = y.copy()
    if n:
        y[-n:] *= np.cos(np.linspace(0, np.pi / 2, n))
    return y


def master(x: np.ndarray, target: float, ceiling_db: float, loop: bool = False) -> np.ndarray:
    """x brought to `target` LUFS, its peaks limited to `ceiling_db` dBFS.

    Limiting takes some loudness away, the more the louder the sound is driven,
    so the gain is searched for: loudness grows with it. The smooth
    limiter holds the body first; a sound whose every few milliseconds peak far
    over its mean (speech, a click) can only get there if the soft clipper
    rounds off more, so the limiter's threshold is raised a step at a time
    until the target is reached.
    """
    ceiling = 10 ** (ceiling_db / 20)
    x = x if loop else _fade_out(x)

    def driven(gain: float, threshold: float) -> np.ndarray:
        y = x * 10 ** (gain / 20)
        if np.max(np.abs(y)) > ceiling * KNEE:
            y = y * _gain_curve(y, threshold, loop)
            y = _soft_clip(y, ceiling)
        return y

    low = target - meter.loudness(x)
    y = driven(low, ceiling / KNEE)
    if meter.loudness(y) >= target - 0.05:
        return y
    for threshold in (ceiling / KNEE, 1.4 * ceiling / KNEE, 2 * ceiling / KNEE):
        # Regula falsi (Illinois) between a gain that falls short and one that
        # overshoots: a handful of steps where halving would take a dozen.
        lo, hi = low, low + 30.0
        f_lo = meter.loudness(driven(lo, threshold)) - target
        y = driven(hi, threshold)
        f_hi = meter.loudness(y) - target
        if f_hi < 0:
            continue  # out of reach at this threshold
        side = 0
        for _ in range(24):
            gain = hi - f_hi * (hi - lo) / (f_hi - f_lo)
            y = driven(gain, threshold)
            f = meter.loudness(y) - target
            if abs(f) < 0.1:
                return y
            if f < 0:
                lo, f_lo = gain, f
                if side == -1:
                    f_hi /= 2
                side = -1
            else:
                hi, f_hi = gain, f
                if side == 1:
                    f_lo /= 2
                side = 1
    return y


def check(name: str, x: np.ndarray) -> dict[str, float]:
    """The finished sound's figures; a LevelError when one is out of bounds."""
    f = meter.figures(x)
    target = recipes.target(name)
    faults = []
    if abs(f["lufs"] - target) > LOUDNESS_TOLERANCE:
        faults.append(f"loudness {f['lufs']:.1f} LUFS, target {target:.1f}")
    if f["peak"] > PEAK_CEILING + 0.05:
        faults.append(f"peak {f['peak']:.2f} dBFS over {PEAK_CEILING}")
    if f["loss"] > MAX_SPEAKER_LOSS:
        faults.append(f"loses {f['loss']:.1f} LU on a small speaker")
    if faults:
        raise LevelError(f"{name}: " + "; ".join(faults))
    return f


def check_balance(figures: dict[str, dict[str, float]]) -> None:
    """The regeneration coin sits 4 to 6 LU under the win coin."""
    gap = figures["audio/coin2.wav"]["lufs"] - figures["audio/coin.wav"]["lufs"]
    if not 4.0 <= gap <= 6.0:
        raise LevelError(f"the regeneration coin is {gap:.1f} LU under the win coin, not 4 to 6")


def render(name: str, scratch: pathlib.Path) -> bytes:
    """The finished file of one sound, as bytes."""
    w = Work(scratch)
    raw = recipes.recipe(name)(w)
    mp3 = name.lower().endswith(".mp3")
    loop = recipes.base_name(name) in recipes.LOOPS
    x = meter.read(raw)
    margin = MP3_MARGIN if mp3 else 0.0
    while True:
        y = master(x, recipes.target(name), PEAK_CEILING - margin, loop)
        mastered = scratch / "mastered.f32"
        mastered.write_bytes(y.astype("<f4").tobytes())
        pcm = scratch / "final.wav"
        sox("-t", "f32", "-r", RATE, "-c", 1, mastered, "-r", RATE, "-c", 1, "-e", "signed-integer", "-b", 16, pcm)
        if not mp3:
            return pcm.read_bytes()
        out = scratch / "final.mp3"
        run((LAME if loop else VOICE_LAME) + [str(pcm), str(out)])
        # The encoder's filters overshoot where a waveform was rounded off: master
        # it again further under the ceiling until the decoded file keeps to it.
        if meter.sample_peak(meter.read(out)) <= PEAK_CEILING or margin >= 4.0:
            return out.read_bytes()
        margin += 0.5


_OUT: pathlib.Path | None = None


def _init(out: str) -> None:
    global _OUT
    _OUT = pathlib.Path(out)


def _make(name: str) -> tuple[str, dict[str, float]]:
    with tempfile.TemporaryDirectory(prefix="crateloft-sound-") as scratch:
        try:
            data = render(name, pathlib.Path(scratch))
            # The checks read the file as written, MP3s decoded again.
            written = pathlib.Path(scratch) / ("written" + pathlib.Path(name).suffix)
            written.write_bytes(data)
            figures = check(name, meter.read(written))
        except LevelError:
            raise
        except Exception as e:
            raise RuntimeError(f"{name}: {e}") from None
    write_if_changed(_OUT / name, data)
    return name, figures


def names() -> list[str]:
    """Every file the part writes: the game's sounds, then each voice in each
    language that has one, under the language's folder."""
    listed = [row[0] for row in manifest()]
    unknown = sorted(set(listed) - set(recipes.RECIPES))
    unlisted = sorted(set(recipes.RECIPES) - set(listed))
    if unknown or unlisted:
        raise RuntimeError(f"sounds without a recipe: {unknown}; recipes not in {MANIFEST.name}: {unlisted}")
    return listed + recipes.localized_names()


def build(out: pathlib.Path, jobs: int = 1) -> dict[str, dict[str, float]]:
    """Writes every sound; returns each one's figures (meter.figures)."""
    every = names()
    todo = [name for name in every if recipes.spoken_like(name) == name]
    out = pathlib.Path(out)
    jobs = max(1, int(jobs or 1))
    if jobs == 1:
        _init(str(out))
        done = dict(map(_make, todo))
    else:
        with multiprocessing.get_context("fork").Pool(jobs, initializer=_init, initargs=(str(out),)) as pool:
            done = dict(pool.imap_unordered(_make, todo))
    # Languages spoken alike share their voices: made once, written under each.
    for name in every:
        if name not in done:
            source = recipes.spoken_like(name)
            write_if_changed(out / name, (out / source).read_bytes())
            done[name] = done[source]
    check_balance(done)
    return done
