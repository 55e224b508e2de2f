"""Small helpers around the sox, espeak-ng and lame command-line tools.

Every intermediate is a mono 32-bit float WAV at 44.1 kHz, so levels can be
measured and set once, at the end, when a sound is written as 16-bit PCM or MP3.
sox always runs with -R, which seeds its noise generators and dither with a fixed
value: the same recipe gives the same bytes on every run.
"""

from __future__ import annotations

import pathlib
import re
import subprocess

RATE = 44100
FLOAT = ["-r", str(RATE), "-c", "1", "-e", "floating-point", "-b", "32"]
AIR = 0.1  # the grown air's share of a voice


class ToolError(RuntimeError):
    pass


def run(cmd: list[str]) -> str:
    """Runs one command; returns its stderr. Any clipping sox reports is an error."""
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        raise ToolError(f"{' '.join(cmd)} failed ({proc.returncode}): {proc.stderr.strip()}")
    if cmd[0] == "sox" and "clipped" in proc.stderr:
        raise ToolError(f"{' '.join(cmd)} clipped: {proc.stderr.strip()}")
    return proc.stderr


def sox(*args: object) -> str:
    return run(["sox", "-R", *map(str, args)])


class Work:
    """Names the scratch files of one recipe inside its own folder."""

    def __init__(self, folder: pathlib.Path):
        self.folder = folder
        self.count = 0
        folder.mkdir(parents=True, exist_ok=True)

    def file(self, stem: str = "part") -> pathlib.Path:
        self.count += 1
        return self.folder / f"{self.count:03d}-{stem}.wav"

    # --- generators -----------------------------------------------------------

    def synth(self, seconds: float, *synth_args: object, fx: tuple = (), gain: float = -6.0) -> pathlib.Path:
        """One sox synth invocation (cascades allowed in synth_args), then effects.

        The synth output starts at full scale, so a gain comes first to keep the
        effects that follow from clipping.
        """
        out = self.file("synth")
        # A further 6 dB of headroom keeps filters' overshoot on noise from clipping.
        sox("-n", *FLOAT, out, "synth", seconds, *synth_args, "gain", gain - 6, *fx)
        return out

    def silence(self, seconds: float) -> pathlib.Path:
        out = self.file("silence")
        sox("-n", *FLOAT, out, "trim", 0, seconds)
        return out

    def speak(self, text: str, voice: str, speed: int, pitch: int, amplitude: int = 120,
              gap: int = 0, fx: tuple = ()) -> pathlib.Path:
        """espeak-ng speech, resampled to 44.1 kHz float, then effects."""
        raw = self.file("speech")
        run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-a", str(amplitude),
             "-g", str(gap), "-w", str(raw), text])
        voice = self.file("voice")
        sox(raw, *FLOAT, voice, "gain", -9, "rate", "-v", RATE, *fx)
        # espeak-ng speaks at 22.05 kHz, so nothing of its voice reaches past
        # 11 kHz. The air above is grown from the voice's own top: its hiss and
        # sibilants, driven into soft saturation, give harmonics up the whole
        # band, of which only those over 11 kHz are mixed back in.
        air = self.fx(voice, "sinc", 4000, "gain", 18, "overdrive", 20, 0, "sinc", 11000)
        out = self.file("voice")
        sox("-m", "-v", 1, voice, "-v", AIR, air, *FLOAT, out)
        return out

    # --- transforms -----------------------------------------------------------

    def fx(self, src: pathlib.Path, *effects: object) -> pathlib.Path:
        out = self.file("fx")
        sox(src, *FLOAT, out, *effects)
        return out

    def at(self, src: pathlib.Path, seconds: float, gain: float = 0.0) -> pathlib.Path:
        """The sound delayed by `seconds` and scaled by `gain` dB."""
        return self.fx(src, "pad", seconds, 0, "gain", gain)

    def mix(self, *parts: tuple[pathlib.Path, float, float]) -> pathlib.Path:
        """Mixes (sound, start second, gain dB) parts; the result is as long as the longest.

        Each part is scaled by 1/n so the sum cannot clip; the final level is set
        when the sound is written out.
        """
        placed = [self.at(p, start, gain) for p, start, gain in parts]
        if len(placed) == 1:
            return placed[0]
        out = self.file("mix")
        args: list[object] = ["-m"]
        for p in placed:
            args += ["-v", f"{1 / len(placed):.6f}", p]
        sox(*args, *FLOAT, out)
        return out

    def concat(self, *parts: pathlib.Path) -> pathlib.Path:
        out = self.file("concat")
        sox(*parts, *FLOAT, out)
        return out


_STAT = re.compile(r"^(DC offset|Pk lev dB|RMS lev dB|RMS Pk dB|Length s|Num samples)\s+(\S+)", re.M)


def stats(path: pathlib.Path) -> dict[str, float]:
    """sox's `stats` figures of a file: peak, RMS, loudest 50 ms RMS, DC offset, length."""
    text = run(["sox", "-R", str(path), "-n", "stats"])
    found = {}
    for key, value in _STAT.findall(text):
        if key == "Num samples":
            mult = 1000 if value.endswith("k") else 1000000 if value.endswith("M") else 1
            value = float(value.rstrip("kM")) * mult
        found[key] = float(value) if value not in ("-inf", "inf") else float(value)
    return found


def samples(path: pathlib.Path) -> int:
    """Exact sample count of a WAV file (soxi -s)."""
    return int(run_out(["soxi", "-s", str(path)]).strip())


def run_out(cmd: list[str]) -> str:
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        raise ToolError(f"{' '.join(cmd)} failed ({proc.returncode}): {proc.stderr.strip()}")
    return proc.stdout
