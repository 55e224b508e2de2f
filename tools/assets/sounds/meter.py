"""Loudness and peak figures of a sound, as a listener would judge them.

Loudness is K-weighted and gated as in ITU-R BS.1770: the signal goes through
the two K filters (a high shelf of +4 dB above about 1.7 kHz for the head, and
a high-pass below about 38 Hz), its mean square is taken in overlapping blocks,
blocks under -70 LUFS and then those more than 10 LU under the mean of the rest
are left out, and what remains is averaged. The game's effects are short (a
click lasts 30 ms), so the blocks are 100 ms long, with a hop of 25 ms; a sound
shorter than one block is measured as one block padded with silence. With
block=0.4 the same function gives the standard integrated loudness.

`speaker_loss` tells how much of a sound survives a phone's small speaker: the
loudness lost when everything under 500 Hz is taken away.
"""

from __future__ import annotations

import math
import pathlib
import subprocess
import wave

import numpy as np
from scipy import signal

RATE = 44100
BLOCK = 0.1
SPEAKER_CUTOFF = 500.0


def read(path: pathlib.Path) -> np.ndarray:
    """The samples of a sound as floats in [-1, 1], mono. WAVs are read directly,
    MP3s decoded by lame (which drops the encoder's delay and padding)."""
    if path.suffix.lower() == ".mp3":
        proc = subprocess.run(["lame", "--decode", "--quiet", str(path), "-"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        data = proc.stdout
        # lame writes a WAV to stdout; its data chunk follows the header.
        at = data.find(b"data")
        return np.frombuffer(data[at + 8:], dtype="<i2").astype(np.float64) / 32768.0
    try:
        with wave.open(str(path), "rb") as w:
            if w.getsampwidth() == 2:
                frames = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
                return frames.reshape(-1, w.getnchannels()).mean(axis=1)
    except wave.Error:
        pass  # floating point: sox reads it
    proc = subprocess.run(["sox", "-R", str(path), "-t", "f32", "-c", "1", "-"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return np.frombuffer(proc.stdout, dtype="<f4").astype(np.float64)


def _biquad(kind: str, fc: float, gain_db: float, q: float, rate: int) -> tuple[np.ndarray, np.ndarray]:
    """An RBJ-style biquad by the bilinear transform of the K filters' analogue prototypes."""
    k = math.tan(math.pi * fc / rate)
    if kind == "shelf":
        vh = 10 ** (gain_db / 20)
        vb = vh ** 0.4996667741545416
        a0 = 1 + k / q + k * k
        b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
        a = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    else:  # high-pass
        a0 = 1 + k / q + k * k
        b = [1.0, -2.0, 1.0]
        a = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return np.array(b), np.array(a)


_SHELF = _biquad("shelf", 1681.974450955533, 3.999843853973347, 0.7071752369554196, RATE)
_HIGHPASS = _biquad("highpass", 38.13547087613982, 0.0, 0.5003270373253953, RATE)
_SPEAKER = signal.butter(4, SPEAKER_CUTOFF, "highpass", fs=RATE, output="sos")


def k_weighted(x: np.ndarray) -> np.ndarray:
    return signal.lfilter(*_HIGHPASS, signal.lfilter(*_SHELF, x))


def loudness(x: np.ndarray, block: float = BLOCK) -> float:
    """Gated K-weighted loudness in LUFS (-inf for silence)."""
    size = int(round(block * RATE))
    hop = size // 4
    y = k_weighted(np.asarray(x, dtype=np.float64))
    if len(y) < size:
        y = np.concatenate([y, np.zeros(size - len(y))])
    sums = np.concatenate([[0.0], np.cumsum(y * y)])
    starts = np.arange(0, len(y) - size + 1, hop)
    z = (sums[starts + size] - sums[starts]) / size
    with np.errstate(divide="ignore"):
        levels = -0.691 + 10 * np.log10(z)
    z = z[levels > -70.0]
    if len(z) == 0:
        return float("-inf")
    relative = -0.691 + 10 * math.log10(z.mean()) - 10.0
    with np.errstate(divide="ignore"):
        z = z[-0.691 + 10 * np.log10(z) > relative]
    return -0.691 + 10 * math.log10(z.mean())


def db(v: float) -> float:
    return 20 * math.log10(max(v, 1e-12))


def sample_peak(x: np.ndarray) -> float:
    """The largest sample, in dBFS."""
    return db(float(np.max(np.abs(x)))) if len(x) else float("-inf")


def true_peak(x: np.ndarray) -> float:
    """The peak between the samples as well, from four times oversampling, in dBFS."""
    return sample_peak(signal.resample_poly(x, 4, 1)) if len(x) else float("-inf")


def speaker_loss(x: np.ndarray) -> float:
    """The loudness, in LU, a sound loses when everything under 500 Hz is taken away."""
    return loudness(x) - loudness(signal.sosfilt(_SPEAKER, x))


def figures(x: np.ndarray) -> dict[str, float]:
    return {"lufs": loudness(x), "lufs400": loudness(x, 0.4), "peak": sample_peak(x),
            "true_peak": true_peak(x), "loss": speaker_loss(x)}


def table(rows: list[tuple[str, dict[str, float]]]) -> str:
    """A Markdown table of figures(), one sound a row."""
    out = ["| sound | LUFS (100 ms) | LUFS (400 ms) | sample peak dBFS | true peak dBFS | loss under 500 Hz high-pass, LU |",
           "|---|---:|---:|---:|---:|---:|"]
    for name, f in rows:
        out.append(f"| {name} | {f['lufs']:.1f} | {f['lufs400']:.1f} | {f['peak']:.1f} | {f['true_peak']:.1f} | "
                   f"{f['loss']:.1f} |")
    return "\n".join(out)


if __name__ == "__main__":
    # meter.py FOLDER: the table of every sound under FOLDER.
    import sys

    top = pathlib.Path(sys.argv[1])
    files = sorted(p for p in top.rglob("*") if p.suffix.lower() in (".wav", ".mp3"))
    print(table([(p.relative_to(top).as_posix(), figures(read(p))) for p in files]))
