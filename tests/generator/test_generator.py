"""The asset generator driver and what its fonts and sounds parts produce."""

from __future__ import annotations

import contextlib
import io
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import types
import unittest
import wave

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "tools" / "assets"
GENERATE = ASSETS / "generate.py"
PYTHON = "/usr/bin/python3"
sys.path.insert(0, str(ASSETS))

import generate  # noqa: E402
import numpy as np  # noqa: E402
import sounds  # noqa: E402
from sounds import meter, recipes  # noqa: E402

PARTS = "fonts,sounds"


def run_generate(out: pathlib.Path, *extra: str, env=None) -> subprocess.CompletedProcess:
    return subprocess.run([PYTHON, "-B", str(GENERATE), "--out", str(out), "--only", PARTS, "--jobs", "2", *extra],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)


def snapshot(folder: pathlib.Path) -> dict[str, tuple[bytes, int]]:
    """Every file under folder: relative name -> (bytes, mtime in ns)."""
    return {p.relative_to(folder).as_posix(): (p.read_bytes(), p.stat().st_mtime_ns)
            for p in sorted(folder.rglob("*")) if p.is_file()}


def manifest() -> list[tuple[str, str, float]]:
    rows = []
    for line in (ASSETS / "manifest" / "sounds.tsv").read_text().splitlines()[1:]:
        name, kind, seconds = line.split("\t")
        rows.append((name, kind, float(seconds)))
    return rows


def pcm(path: pathlib.Path, scratch: pathlib.Path) -> tuple[wave._wave_params, list[int]]:
    """Decodes a sound (WAV read directly, MP3 through lame) into 16-bit samples."""
    if path.suffix.lower() == ".mp3":
        decoded = scratch / (path.stem + ".decoded.wav")
        subprocess.run(["lame", "--decode", "--quiet", str(path), str(decoded)], check=True)
        path = decoded
    with wave.open(str(path), "rb") as w:
        params = w.getparams()
        frames = w.readframes(params.nframes)
    samples = list(struct.unpack(f"<{len(frames) // 2}h", frames))
    return params, samples


class Generated(unittest.TestCase):
    """One generator run from scratch, shared by the checks of what it made."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="crateloft-gen-")
        cls.root = pathlib.Path(cls.tmp.name)
        cls.out = cls.root / "a"
        cls.first = run_generate(cls.out)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_run_succeeds_and_stamps(self):
        self.assertEqual(self.first.returncode, 0, self.first.stderr)
        self.assertTrue((self.out / ".stamp").is_file())

    def test_second_run_into_a_fresh_folder_gives_the_same_bytes(self):
        other = self.root / "b"
        self.assertEqual(run_generate(other).returncode, 0)
        a = {k: v[0] for k, v in snapshot(self.out).items()}
        b = {k: v[0] for k, v in snapshot(other).items()}
        self.assertEqual(sorted(a), sorted(b))
        self.assertEqual([k for k in a if a[k] != b[k]], [])

    def test_run_with_nothing_changed_touches_nothing(self):
        before = snapshot(self.out)
        again = run_generate(self.out)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("up to date", again.stdout)
        self.assertEqual(snapshot(self.out), before)

    def test_stale_stamp_makes_it_run_again(self):
        out = self.root / "c"
        self.assertEqual(run_generate(out).returncode, 0)
        (out / ".stamp").write_text("0" * 64 + "\n")
        (out / ".stamps" / "sounds").write_text("0" * 64 + "\n")
        again = run_generate(out)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("fonts up to date", again.stdout)
        self.assertIn("sounds done", again.stdout)
        self.assertEqual((out / ".stamp").read_text().strip(), generate.inputs_hash(PARTS.split(",")))

    def test_every_sound_plays_cleanly(self):
        rows = manifest()
        self.assertEqual(len(rows), 26)
        with tempfile.TemporaryDirectory() as scratch:
            for name, kind, seconds in rows:
                with self.subTest(name):
                    path = self.out / name
                    self.assertTrue(path.is_file(), "missing")
                    params, samples = pcm(path, pathlib.Path(scratch))
                    self.assertEqual((params.nchannels, params.sampwidth, params.framerate), (1, 2, 44100))
                    duration = params.nframes / params.framerate
                    self.assertAlmostEqual(duration, seconds, delta=max(0.02, seconds * 0.1))
                    peak = max(abs(s) for s in samples) / 32768
                    rms = (sum(s * s for s in samples) / len(samples)) ** 0.5 / 32768
                    self.assertLess(peak, 0.99, "clipped")  # about -3 dBFS is the target
                    self.assertGreater(peak, 0.25, "too quiet")
                    self.assertGreater(rms, 10 ** (-45 / 20), "silent")
                    if kind != "loop":
                        self.assertLess(abs(samples[-1]) / 32768, 0.003, "ends on a click")

    def test_spin_loop_meets_itself(self):
        """The last sample runs into the first like any two neighbours do."""
        with tempfile.TemporaryDirectory() as scratch:
            _, s = pcm(self.out / "audioCasino/slotMachineSpinning.mp3", pathlib.Path(scratch))
        steps = sorted(abs(b - a) for a, b in zip(s, s[1:]))
        seam = abs(s[0] - s[-1])
        self.assertLessEqual(seam, steps[int(len(steps) * 0.999)])

        def level(part):
            return (sum(x * x for x in part) / len(part)) ** 0.5

        window = 44100 // 10
        self.assertLess(abs(level(s[:window]) / level(s[-window:]) - 1), 0.5)

    def figures(self, name: str) -> dict[str, float]:
        return meter.figures(meter.read(self.out / name))

    def generated_sounds(self) -> list[str]:
        return sorted(p.relative_to(self.out).as_posix() for p in self.out.rglob("*")
                      if p.suffix.lower() in (".wav", ".mp3"))

    def test_every_sound_is_mastered_with_headroom(self):
        """One loudness, peaks low enough that two sounds meeting stay under full
        scale, and nothing that vanishes on a phone's speaker."""
        names = self.generated_sounds()
        self.assertEqual(len(names), 26 + 13 * 7)
        for name in names:
            with self.subTest(name):
                f = self.figures(name)
                self.assertLessEqual(abs(f["lufs"] - recipes.target(name)), 1.0, f)
                self.assertGreaterEqual(recipes.target(name), -16.0 if "coin.wav" not in name else -20.0)
                self.assertLessEqual(f["peak"], -6.4, f)
                self.assertLessEqual(f["loss"], 6.0, f)

    def test_regeneration_coin_sits_under_the_win_coin(self):
        gap = self.figures("audio/coin2.wav")["lufs"] - self.figures("audio/coin.wav")["lufs"]
        self.assertGreaterEqual(gap, 4.0)
        self.assertLessEqual(gap, 6.0)

    def test_thuds_strike_where_a_small_speaker_plays(self):
        """In the first 40 ms of each thud the band of 0.8 to 3 kHz holds a good
        share of the power under 500 Hz (a falling sine alone holds a few per cent)."""
        for name in ("audio/Wood_Hit.wav", "audio/gate_close.wav", "audioHanoi/down.WAV",
                     "audioCasino/slotMachineStop.wav"):
            with self.subTest(name):
                x = meter.read(self.out / name)
                if name.endswith("gate_close.wav"):  # the gate strikes the ground at its end
                    x = x[int(1.28 * meter.RATE):]
                power = np.abs(np.fft.rfft(x[:int(0.04 * meter.RATE)], 8192)) ** 2
                freq = np.fft.rfftfreq(8192, 1 / meter.RATE)
                band, low = power[(freq >= 800) & (freq <= 3000)].sum(), power[freq < 500].sum()
                self.assertGreater(band / low, 0.2)

    def test_chant_leaves_room_and_fits_between_restarts(self):
        for language in recipes.LANGUAGES:
            name = "audio/auctioneer.mp3" if language == "en" else f"{language}/audio/auctioneer.mp3"
            with self.subTest(name):
                x = meter.read(self.out / name)
                lead = int(0.25 * meter.RATE)
                self.assertLess(meter.sample_peak(x[:lead]), -60.0, "the lead-in is not silent")
                self.assertGreater(meter.sample_peak(x[lead:]), -10.0)
                self.assertLess(len(x) / meter.RATE, 3.0)

    def test_voices_reach_past_the_synthesizers_band(self):
        for name in [n for n in self.generated_sounds() if recipes.base_name(n) in recipes.VOICES]:
            with self.subTest(name):
                x = meter.read(self.out / name)
                power = np.abs(np.fft.rfft(x)) ** 2
                freq = np.fft.rfftfreq(len(x), 1 / meter.RATE)
                air = power[freq > 11500].sum() / power.sum()
                # espeak's own voice holds under -75 dB there
                self.assertGreater(10 * np.log10(air), -55.0)

    def test_digital_font_draws_the_countdown(self):
        from fontTools.ttLib import TTFont

        font = TTFont(self.out / "fonts/DIGITALDREAM.ttf")
        cmap, glyf, hmtx = font.getBestCmap(), font["glyf"], font["hmtx"]
        for ch in "0123456789:$+-AMPz":
            with self.subTest(ch):
                self.assertIn(ord(ch), cmap)
                self.assertGreater(glyf[cmap[ord(ch)]].numberOfContours, 0)
        widths = {hmtx[cmap[ord(c)]][0] for c in "0123456789 "}
        self.assertEqual(len(widths), 1, "digits and space share one advance")

    def test_marker_font_is_truetype_and_renamed(self):
        from fontTools.ttLib import TTFont

        font = TTFont(self.out / "fonts/Marker Felt.ttf")
        self.assertIn("glyf", font)
        self.assertNotIn("CFF ", font)
        cmap = font.getBestCmap()
        text = "0123456789$+-#ABCXYZabcxyz äöüßéñ"
        self.assertEqual([c for c in text if ord(c) not in cmap], [])
        self.assertGreater(font["glyf"][cmap[ord("A")]].numberOfContours, 0)
        family = font["name"].getDebugName(1)
        self.assertNotIn("Comic Neue", family)


class Meter(unittest.TestCase):
    """The loudness meter the mastering stands on, against known signals."""

    @staticmethod
    def tone(freq: float, amplitude: float, seconds: float = 2.0) -> np.ndarray:
        return amplitude * np.sin(2 * np.pi * freq * np.arange(int(seconds * meter.RATE)) / meter.RATE)

    def test_reference_tone_reads_its_loudness(self):
        # A 997 Hz sine at -20 dBFS is -23.0 LUFS; silence around it is gated out
        # (the blocks that straddle its ends count, a little lower).
        self.assertAlmostEqual(meter.loudness(self.tone(997, 0.1)), -23.0, delta=0.02)
        self.assertAlmostEqual(meter.loudness(self.tone(997, 0.1), 0.4), -23.0, delta=0.02)
        x = np.concatenate([np.zeros(meter.RATE), self.tone(997, 0.1), np.zeros(meter.RATE)])
        self.assertAlmostEqual(meter.loudness(x), -23.0, delta=0.25)
        self.assertEqual(meter.loudness(np.zeros(1000)), float("-inf"))

    def test_speaker_loss_falls_on_low_sounds(self):
        self.assertGreater(meter.speaker_loss(self.tone(100, 0.1)), 20.0)
        self.assertLess(meter.speaker_loss(self.tone(2000, 0.1)), 0.5)

    def test_master_reaches_target_under_the_ceiling(self):
        # A click over a quiet body: far more peak than loudness.
        x = self.tone(1500, 0.02, 0.3)
        x[1000:1040] = 0.9
        y = sounds.master(x, -14.0, -6.5)
        self.assertAlmostEqual(meter.loudness(y), -14.0, delta=0.1)
        self.assertLessEqual(meter.sample_peak(y), -6.5 + 1e-6)

    def test_check_refuses_a_thud_without_attack(self):
        thud = sounds.master(self.tone(80, 0.1, 0.3) * np.linspace(1, 0, int(0.3 * meter.RATE)), -14.0, -6.5)
        with self.assertRaisesRegex(sounds.LevelError, "small speaker"):
            sounds.check("audioHanoi/down.WAV", thud)


class Driver(unittest.TestCase):
    """The driver's own rules, with stand-in parts."""

    def run_with_parts(self, parts: dict, out: pathlib.Path) -> tuple[int, str, str]:
        real = generate.load_part
        generate.load_part = lambda name: parts.get(name)
        stdout, stderr = io.StringIO(), io.StringIO()
        try:
            with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
                rc = generate.main(["--out", str(out), "--only", "fonts,texts"])
        finally:
            generate.load_part = real
        return rc, stdout.getvalue(), stderr.getvalue()

    def test_missing_part_is_skipped_with_a_warning(self):
        built = []
        fonts = types.SimpleNamespace(build=lambda out, jobs: built.append((out, jobs)))
        with tempfile.TemporaryDirectory() as tmp:
            rc, stdout, _ = self.run_with_parts({"fonts": fonts}, pathlib.Path(tmp))
            self.assertEqual(rc, 0)
            self.assertRegex(stdout, r"warning: no texts package")
            self.assertEqual(len(built), 1)
            self.assertTrue((pathlib.Path(tmp) / ".stamp").exists())

    def test_failing_part_leaves_no_stamp_and_says_why_in_one_line(self):
        def broken(out, jobs):
            raise OSError("disk full")

        fonts = types.SimpleNamespace(build=broken)
        with tempfile.TemporaryDirectory() as tmp:
            (pathlib.Path(tmp) / ".stamp").write_text("old\n")
            rc, _, stderr = self.run_with_parts({"fonts": fonts}, pathlib.Path(tmp))
            self.assertEqual(rc, 1)
            self.assertFalse((pathlib.Path(tmp) / ".stamp").exists())
            self.assertEqual(len(stderr.strip().splitlines()), 1)
            self.assertIn("fonts failed", stderr)
            self.assertIn("disk full", stderr)

    def test_missing_tool_stops_with_one_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, PATH=tmp)  # nothing on PATH: no sox
            result = subprocess.run([PYTHON, "-B", str(GENERATE), "--out", tmp, "--only", "sounds"],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
            self.assertEqual(result.returncode, 1)
            self.assertRegex(result.stderr.strip(), r"^generate: error: 'sox' is not installed[^\n]*$")
            self.assertFalse((pathlib.Path(tmp) / ".stamp").exists())


class PartStamps(unittest.TestCase):
    """A change rebuilds the parts that depend on it, and only those."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = pathlib.Path(self.tmp.name)
        self.src, self.out = root / "src", root / "out"
        for rel in ("tools/assets/fonts/__init__.py", "tools/assets/texts/words.tsv",
                    "tools/assets/common.py", "game/content/items.tsv"):
            (self.src / rel).parent.mkdir(parents=True, exist_ok=True)
            (self.src / rel).write_text(rel + "\n")
        self.built = []
        self.parts = {name: types.SimpleNamespace(build=lambda out, jobs, name=name: self.built.append(name))
                      for name in ("fonts", "texts")}
        self.saved = (generate.HERE, generate.ROOT, generate.load_part)
        generate.HERE, generate.ROOT = self.src / "tools" / "assets", self.src
        generate.load_part = self.parts.get

    def tearDown(self):
        generate.HERE, generate.ROOT, generate.load_part = self.saved
        self.tmp.cleanup()

    def rebuilt_after(self, change: str | None) -> list[str]:
        if change:
            with open(self.src / change, "a") as f:
                f.write("changed\n")
        self.built.clear()
        with contextlib.redirect_stdout(io.StringIO()):
            self.assertEqual(generate.main(["--out", str(self.out), "--only", "fonts,texts"]), 0)
        return list(self.built)

    def test_changes_rebuild_what_depends_on_them(self):
        self.assertEqual(self.rebuilt_after(None), ["fonts", "texts"])
        cases = [
            (None, []),
            ("tools/assets/texts/words.tsv", ["texts"]),
            ("tools/assets/fonts/__init__.py", ["fonts"]),
            ("tools/assets/common.py", ["fonts", "texts"]),
            ("game/content/items.tsv", ["fonts", "texts"]),
        ]
        for change, expected in cases:
            with self.subTest(change):
                self.assertEqual(self.rebuilt_after(change), expected)

    def test_a_failed_part_is_built_again_next_time(self):
        self.rebuilt_after(None)
        (self.src / "tools/assets/texts/words.tsv").write_text("new\n")
        self.parts["texts"].build = lambda out, jobs: 1 / 0
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
            self.assertEqual(generate.main(["--out", str(self.out), "--only", "fonts,texts"]), 1)
        self.parts["texts"].build = lambda out, jobs: self.built.append("texts")
        self.assertEqual(self.rebuilt_after(None), ["texts"])


class GameNamesOnlyKnownSounds(unittest.TestCase):
    def test_every_sound_the_game_names_is_generated(self):
        known = {row[0] for row in manifest()}
        literal = re.compile(r'"(audio(?:Casino|Hanoi)?/[^"]+)"')
        named = set()
        for path in (ROOT / "game").rglob("*"):
            if path.suffix in (".cpp", ".h"):
                for name in literal.findall(path.read_text(errors="replace")):
                    if "%i" in name:  # the bidders' shouts
                        named.update(name.replace("%i", str(n)) for n in range(1, 7))
                    elif not name.endswith("/"):
                        named.add(name)
        self.assertEqual(sorted(named - known), [])


if __name__ == "__main__":
    unittest.main()
