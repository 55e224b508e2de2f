"""The recipe of every sound of the game. Each takes a Work folder and returns a
float WAV; levels are set afterwards, when the file is written out.

All sounds are made from sox's synthesizer, filters and envelopes, and the
bidders' and the auctioneer's voices from espeak-ng.
"""

from __future__ import annotations

import pathlib
from typing import NamedTuple

from .sox import FLOAT, RATE, Work, samples, sox

P = pathlib.Path


def ping(w: Work, freq: float, seconds: float, gain: float = -8.0) -> P:
    """A bright metallic ring: the note, its octave and an inharmonic partial, decaying."""
    return w.synth(seconds, "sine", freq, "synth", seconds, "sine", "mix", freq * 2.0,
                   "synth", seconds, "sine", "mix", freq * 2.76, gain=gain,
                   fx=("fade", "l", 0.002, seconds, seconds * 0.95))


def bell(w: Work, freq: float, seconds: float, gain: float = -9.0) -> P:
    """A softer chime: plucked string with a sine body."""
    return w.synth(seconds, "pluck", freq, "synth", seconds, "sine", "mix", freq, gain=gain,
                   fx=("fade", "l", 0.003, seconds, seconds * 0.9))


def thump(w: Work, high: float, low: float, seconds: float, gain: float = -4.0) -> P:
    """A low body hit: a falling sine with a fast decay."""
    return w.synth(seconds, "sine", f"{high}:{low}", gain=gain, fx=("fade", "l", 0.001, seconds, seconds * 0.95))


def knock(w: Work, freqs: tuple[float, ...], seconds: float, gain: float = -8.0, decay: str = "l") -> P:
    """The hard, short ring of wood or metal struck: a few partials dying away fast.
    Its partials sit between 0.8 and 3 kHz, where a phone's small speaker still
    plays, so a thud built on a low body is heard on one too."""
    parts = []
    for i, f in enumerate(freqs):
        parts += ["synth", seconds, "sine"] + (["mix"] if i else []) + [f]
    return w.synth(seconds, *parts[2:], gain=gain, fx=("fade", decay, 0.0005, seconds, seconds * 0.97))


def noise_burst(w: Work, seconds: float, centre: float, width: str = "1.5q", colour: str = "whitenoise",
                gain: float = -6.0) -> P:
    return w.synth(seconds, colour, gain=gain,
                   fx=("bandpass", centre, width, "fade", "l", 0.001, seconds, seconds * 0.9))


# ---------------------------------------------------------------- wallet and timer


def coin(w: Work) -> P:
    return w.mix((ping(w, 1975.5, 0.09), 0.0, -2), (ping(w, 2637.0, 0.5), 0.075, 0))


def coin2(w: Work) -> P:
    """A handful of coins: several rings, the last one longest."""
    notes = [(2349.3, 0.0, 0.25), (2637.0, 0.07, 0.3), (3136.0, 0.15, 0.3), (2793.8, 0.22, 0.35),
             (3520.0, 0.3, 0.7)]
    return w.mix(*[(ping(w, f, s, gain=-12), t, 0) for f, t, s in notes],
                 (noise_burst(w, 0.4, 6000, "2q", gain=-30), 0.02, 0))


def endline(w: Work) -> P:
    """The auction is ready: a rising four-note chime."""
    notes = [659.3, 830.6, 987.8, 1318.5]
    parts = [(bell(w, f, 1.2 - i * 0.1, gain=-14), i * 0.14, 0) for i, f in enumerate(notes)]
    return w.fx(w.mix(*parts), "pad", 0, 0.3, "reverb", 30, "highpass", 120)


def cash(w: Work) -> P:
    """Cash register: the drawer's rattle, then the bell."""
    drawer = w.synth(0.18, "brownnoise", "synth", 0.18, "square", "amod", 60, gain=-6,
                     fx=("bandpass", 1400, "1q", "fade", "t", 0.01, 0.18, 0.06))
    clunk = thump(w, 220, 90, 0.15, gain=-8)
    ring = w.mix((ping(w, 2093.0, 1.0, gain=-12), 0, 0), (ping(w, 2637.0, 1.0, gain=-12), 0.01, 0))
    return w.fx(w.mix((drawer, 0.0, 0), (clunk, 0.12, 0), (ring, 0.14, 0),
                      (coin(w), 0.3, -8)), "highpass", 60, "pad", 0, 0.15, "reverb", 15)


def click(w: Work) -> P:
    """The bid button: a crisp tick and the short hollow tock of the button going home."""
    tick = w.mix((noise_burst(w, 0.015, 3200, "1q", gain=-3), 0, 0),
                 (w.synth(0.012, "square", 1800, gain=-12, fx=("fade", "l", 0, 0.012, 0.011)), 0, 0))
    return w.mix((tick, 0, 0), (knock(w, (1480.0, 2350.0), 0.12, gain=-3, decay="t"), 0.004, 0))


# ---------------------------------------------------------------- auction


def wood_hit(w: Work) -> P:
    """The gavel on its block."""
    body = thump(w, 180, 85, 0.3, gain=-10)
    wood = knock(w, (1040.0, 1730.0, 2650.0), 0.14, gain=-4)
    thock = noise_burst(w, 0.05, 1200, "1q", colour="pinknoise", gain=-4)
    crack = noise_burst(w, 0.015, 3500, "1q", gain=-10)
    return w.fx(w.mix((body, 0, 0), (wood, 0, 0), (thock, 0, 0), (crack, 0, 0)),
                "pad", 0, 0.15, "reverb", 20, "highpass", 50)


def _gate(w: Work, rising: bool) -> P:
    """A rolling shutter: slats rattling over a rumble, the motor's whine, and a stop at the end."""
    length = 1.4
    # The slats clatter in the band a small speaker plays; the rumble under them
    # is felt on a big one.
    rattle = w.synth(length, "pinknoise", "synth", length, "sine", "amod", "18-26" if rising else "26-18",
                     gain=-2, fx=("bandpass", 1300, "1.2q", "fade", "q", 0.12, length, 0.25))
    rumble = w.synth(length, "sine", 55, "synth", length, "sine", "amod", 7, gain=-16,
                     fx=("fade", "q", 0.1, length, 0.3))
    whine = w.synth(length, "sawtooth", "90:140" if rising else "140:90", gain=-22,
                    fx=("lowpass", 900, "fade", "q", 0.15, length, 0.3))
    if rising:
        stop = w.mix((ping(w, 700, 0.35, gain=-16), 0, 0), (noise_burst(w, 0.06, 1200, gain=-10), 0, 0),
                     (knock(w, (1150.0, 1900.0), 0.1, gain=-8), 0, 0))
    else:
        stop = w.mix((thump(w, 140, 50, 0.4, gain=-8), 0, 0), (ping(w, 1040, 0.5, gain=-16), 0, 0),
                     (knock(w, (880.0, 1420.0, 2300.0), 0.15, gain=-3), 0, 0),
                     (noise_burst(w, 0.08, 1400, colour="pinknoise", gain=-4), 0, 0))
    return w.fx(w.mix((rattle, 0, 0), (rumble, 0, 0), (whine, 0, 0), (stop, length - 0.12, 0)),
                "highpass", 35, "pad", 0, 0.2, "reverb", 25)


def gate_open(w: Work) -> P:
    return _gate(w, True)


def gate_close(w: Work) -> P:
    return _gate(w, False)


# The six bidders: voice variant, speed, pitch and a touch of colour each. The
# variant goes with the language's voice ("en+m1", "de+m1").
BIDDER_VOICES = {
    1: ("m1", 170, 40, ("overdrive", 4)),
    2: ("f2", 180, 60, ("treble", 3)),
    3: ("m7", 150, 20, ("bass", 4)),
    4: ("f4", 190, 75, ()),
    5: ("grandpa", 150, 45, ("overdrive", 6)),
    6: ("m3", 200, 62, ("treble", 2)),
}


class Language(NamedTuple):
    voice: str  # espeak-ng's voice for the language
    chant: str  # the auctioneer's patter: asks for more, names no sum, so it fits any price
    shout: str  # what a bidder calls out as they bid


# The auctioneer and the bidders in each language of the game, by the suffix of
# its string files. English is also what every other language falls back to.
# Chinese is given in pinyin: espeak-ng reads Mandarin from pinyin, not from
# characters; both written forms of Chinese are spoken alike.
_MANDARIN = Language("cmn-latn-pinyin",
                     "hai2 you3 geng4 gao1 de5 ma5, geng4 gao1, geng4 gao1, shei2 chu1 jia4, jia1 jia4, "
                     "hai2 you3 ma5",
                     "zhe4 li3!")
LANGUAGES = {
    "en": Language("en-us", "Who'll bid more, more now, bid it up, higher, higher, do I hear more, "
                            "who'll go higher now", "Hey!"),
    "lt": Language("lt", "Kas duos daugiau, daugiau, daugiau, kas daugiau, aukščiau, kas duos daugiau", "Čia!"),
    "de": Language("de", "Wer bietet mehr, mehr, mehr, wer bietet mehr, höher, höher, wer bietet mehr", "Hier!"),
    "it": Language("it", "Chi offre di più, di più, chi offre di più, più in alto, chi offre di più", "Qui!"),
    "ru": Language("ru", "Кто больше, больше, больше, кто даст больше, выше, выше, кто больше",
                   "Здесь!"),
    "pl": Language("pl", "Kto da więcej, więcej, kto da więcej, wyżej, wyżej, kto da więcej",
                   "Tutaj!"),
    "fr": Language("fr", "Qui dit mieux, mieux, mieux, qui dit mieux, plus haut, plus haut, qui dit mieux",
                   "Ici !"),
    "es": Language("es", "¿Quién da más, más, más, quién da más, más alto, quién da más?",
                   "¡Aquí!"),
    "pt": Language("pt", "Quem dá mais, mais, mais, quem dá mais, mais alto, mais alto, quem dá mais",
                   "Aqui!"),
    "no": Language("nb", "Hvem byr mer, mer, mer, hvem byr mer, høyere, høyere, hvem byr mer", "Her!"),
    "jp": Language("ja", "ほかに ありませんか、 もっと、 もっと、 もっと たかく、 ほかに ありませんか",
                   "はい!"),
    "ko": Language("ko", "더 없습니까, 더, 더, 누가 더 내시겠습니까, 더 높이, 더 없습니까",
                   "여기요!"),
    "cn": _MANDARIN,
    "cn_traditional": _MANDARIN,
}


def _tight(w: Work, said: P) -> P:
    """Speech with espeak's silence cut from both ends, the cut ends eased so they do not click.
    sox places a fade by the input's length, so the fade runs apart from the effects that change it."""
    tight = w.fx(said, "silence", 1, 0.002, "0.3%", "reverse", "silence", 1, 0.005, "0.3%", "reverse")
    return w.fx(tight, "fade", "q", 0.003, "-0", 0.03)


def hey(number: int, language: str = "en"):
    variant, speed, pitch, colour = BIDDER_VOICES[number]
    lang = LANGUAGES[language]
    base = "en" if language == "en" and number != 6 else lang.voice

    def recipe(w: Work) -> P:
        said = w.speak(lang.shout, f"{base}+{variant}", speed, pitch, amplitude=120, fx=colour)
        # A bid is shouted across the hall: the voice lifted where a phone's
        # speaker carries it, so that it stands out over the chant.
        roomy = w.fx(_tight(w, said), "gain", -6, "pad", 0, 0.15, "highpass", 150, "equalizer", 2000, "1q", 4,
                     "reverb", 12)
        return w.fx(roomy, "fade", "q", 0.005, "-0", 0.1)

    return recipe


# The chant: silent for its first CHANT_LEAD_IN seconds, so that the player's
# click and a bidder's shout, which start with it, are heard on their own; then
# at most CHANT_SPEECH seconds of patter, which has ended before the next moment
# the chant starts again (four seconds after a bid, or the next bid, which comes
# three seconds or more after the last).
CHANT_LEAD_IN = 0.3
CHANT_SPEECH = 2.5
CHANT_SPEED = 290


def auctioneer(language: str = "en"):
    lang = LANGUAGES[language]

    def recipe(w: Work) -> P:
        speed = CHANT_SPEED
        for _ in range(3):
            voice = _tight(w, w.speak(lang.chant, f"{lang.voice}+m3", speed, 48, amplitude=120, gap=0))
            seconds = samples(voice) / RATE
            if seconds <= CHANT_SPEECH:
                break
            # Said faster, in proportion, until the patter fits.
            speed = int(speed * seconds / CHANT_SPEECH) + 1
        roomy = w.fx(voice, "pad", CHANT_LEAD_IN, 0.1, "highpass", 90, "equalizer", 2500, "1q", 3, "reverb", 10)
        return w.fx(roomy, "fade", "q", 0.02, "-0", 0.12)

    return recipe


# ---------------------------------------------------------------- reveal


def chorus(w: Work) -> P:
    """A short heavenly 'aah' for a special find: a choir of detuned saws on an A major chord."""
    length = 1.9
    voices = []
    for f in (220.0, 277.2, 329.6, 440.0, 554.4):
        for detune in (0.997, 1.004):
            voices.append((w.synth(length, "sawtooth", f * detune, gain=-24,
                                   fx=("fade", "q", 0.25, length, 0.7)), 0, 0))
    choir = w.mix(*voices)
    # Vowel-like formants of an open "ah", a slow shimmer, and a big room.
    return w.fx(choir, "lowpass", 2400, "equalizer", 800, "1.5q", 6, "equalizer", 1150, "2q", 4,
                "tremolo", 5, 12, "chorus", 0.7, 0.9, 55, 0.4, 0.25, 2, "-t", "pad", 0, 0.6, "reverb", 60, "highpass", 100)


# ---------------------------------------------------------------- casino


def shuffle(w: Work) -> P:
    """A riffle: the cards' ticks speed up, then the deck is squared."""
    riffle = w.synth(0.85, "pinknoise", "synth", 0.85, "square", "amod", "14:45", gain=-3,
                     fx=("highpass", 1500, "lowpass", 7000, "fade", "q", 0.02, 0.85, 0.15))
    square_up = noise_burst(w, 0.08, 900, "1q", colour="pinknoise", gain=-4)
    return w.mix((riffle, 0, 0), (square_up, 0.86, 0))


def card_flip(w: Work) -> P:
    swish = w.synth(0.08, "pinknoise", gain=-10, fx=("bandpass", 3000, "1q", "fade", "q", 0.06, 0.08, 0.02))
    snap = w.synth(0.09, "whitenoise", gain=-3, fx=("highpass", 2200, "fade", "l", 0.001, 0.09, 0.085))
    return w.mix((swish, 0, 0), (snap, 0.07, 0))


def slot_handle(w: Work) -> P:
    """The lever pulled: a ratchet, then it bottoms out."""
    ratchet = w.synth(0.45, "whitenoise", "synth", 0.45, "square", "amod", "22:34", gain=-3,
                      fx=("bandpass", 2500, "1q", "fade", "t", 0.01, 0.45, 0.05))
    clunk = w.mix((thump(w, 130, 60, 0.22, gain=-2), 0, 0),
                  (noise_burst(w, 0.04, 1000, colour="brownnoise", gain=-3), 0, 0))
    return w.fx(w.mix((ratchet, 0, 0), (clunk, 0.44, 0)), "reverb", 10)


def slot_stop(w: Work) -> P:
    return w.fx(w.mix((thump(w, 210, 80, 0.18, gain=-11), 0, 0),
                      (knock(w, (1230.0, 1960.0, 2870.0), 0.09, gain=-4), 0, 0),
                      (noise_burst(w, 0.03, 1300, gain=-4), 0, 0),
                      (w.synth(0.01, "square", 2400, gain=-14, fx=("fade", "l", 0, 0.01, 0.009)), 0, 0)),
                "reverb", 8)


def _arpeggio(w: Work, notes, step: float, wave: str, hold: float, gain: float) -> list:
    parts = []
    for i, f in enumerate(notes):
        tone = w.synth(hold, wave, f, gain=gain, fx=("fade", "l", 0.005, hold, hold * 0.8))
        parts.append((tone, i * step, 0))
    return parts


def slot_won(w: Work) -> P:
    """A bright win jingle: arpeggio up, then a ringing chord."""
    run = _arpeggio(w, [1046.5, 1318.5, 1568.0, 2093.0, 1568.0, 2093.0], 0.09, "triangle", 0.3, -10)
    chord = [(w.synth(1.0, "triangle", f, gain=-16, fx=("tremolo", 9, 30, "fade", "q", 0.01, 1.0, 0.6)),
              0.54, 0) for f in (1046.5, 1318.5, 1568.0, 2093.0)]
    sparkle = [(ping(w, f, 0.5, gain=-20), 0.54 + i * 0.08, 0) for i, f in enumerate((3136.0, 3520.0, 4186.0))]
    return w.fx(w.mix(*run, *chord, *sparkle), "pad", 0, 0.3, "reverb", 25, "highpass", 150)


SPIN_LOOP = 2.0  # seconds; 48 ticks of the reel teeth, so the loop meets itself
SPIN_FADE = 0.25


def slot_spinning(w: Work) -> P:
    """The reels whirring, made to loop without a seam.

    Everything periodic in it (the ticks at 24 per second, the motor's hum) repeats
    a whole number of times in the loop; the noise is cross-faded from one loop's
    end into its start.
    """
    length = SPIN_LOOP + SPIN_FADE
    ticks = w.synth(length, "whitenoise", "synth", length, "square", "amod", 24, gain=-8,
                    fx=("bandpass", 1800, "1.5q"))
    hum = w.synth(length, "sine", 110, "synth", length, "sine", "mix", 165, gain=-20)
    whirr = w.synth(length, "brownnoise", gain=-10, fx=("bandpass", 450, "1q"))
    raw = w.mix((ticks, 0, 0), (hum, 0, 0), (whirr, 0, 0))
    body = w.fx(w.fx(raw, "trim", 0, SPIN_LOOP), "fade", "q", SPIN_FADE)
    tail = w.fx(w.fx(raw, "trim", SPIN_LOOP, SPIN_FADE), "fade", "q", 0, "-0", SPIN_FADE)
    out = w.file("loop")
    sox("-m", "-v", 1, body, "-v", 1, tail, *FLOAT, out, "trim", 0, SPIN_LOOP)
    return out


# ---------------------------------------------------------------- Tower of Hanoi


def hanoi_up(w: Work) -> P:
    return w.synth(0.13, "triangle", "480:960", gain=-4, fx=("fade", "q", 0.005, 0.13, 0.05))


def hanoi_down(w: Work) -> P:
    return w.mix((thump(w, 320, 170, 0.14, gain=-14), 0, 0),
                 (knock(w, (930.0, 1570.0, 2480.0), 0.14, gain=-2, decay="t"), 0, 0),
                 (noise_burst(w, 0.03, 1100, colour="pinknoise", gain=-8), 0, 0))


def hanoi_wrong(w: Work) -> P:
    # A buzzer: its low notes are carried by their bright overtones.
    buzz = ("lowpass", 3500, "equalizer", 1400, "1q", 10)
    first = w.synth(0.14, "square", 170, gain=-16, fx=(*buzz, "fade", "t", 0.005, 0.14, 0.02))
    second = w.synth(0.26, "square", 120, gain=-16, fx=(*buzz, "fade", "t", 0.005, 0.26, 0.08))
    return w.mix((first, 0, 0), (second, 0.17, 0))


def hanoi_solved(w: Work) -> P:
    """A small fanfare for the finished tower."""
    run = _arpeggio(w, [784.0, 1046.5, 1318.5, 1568.0], 0.11, "triangle", 0.35, -10)
    chord = [(w.synth(1.1, "triangle", f, gain=-15, fx=("tremolo", 6, 20, "fade", "q", 0.02, 1.1, 0.7)),
              0.44, 0) for f in (1046.5, 1318.5, 1568.0, 2093.0)]
    return w.fx(w.mix(*run, *chord, (ping(w, 3136.0, 0.6, gain=-20), 0.44, 0)), "pad", 0, 0.3, "reverb", 30)


# Sounds played over and over without a break.
LOOPS = {"audioCasino/slotMachineSpinning.mp3"}

# Loudness targets in LUFS. Every effect is mastered to one level; the
# regeneration coin, heard every few seconds while the balance is low, sits
# five LU under the win coin; the chant and the spin loop, which run under
# other sounds, a little lower.
EFFECT = -14.0
TARGETS = {
    "audio/coin.wav": EFFECT - 5.0,
    "audio/auctioneer.mp3": EFFECT - 2.0,
    "audioCasino/slotMachineSpinning.mp3": EFFECT - 2.0,
}

# name -> recipe
RECIPES = {
    "audio/coin.wav": coin,
    "audio/coin2.wav": coin2,
    "audio/ENDLINE.WAV": endline,
    "audio/CASH1.WAV": cash,
    "audio/CLICK18C.WAV": click,
    "audio/Wood_Hit.wav": wood_hit,
    "audio/gate_open.wav": gate_open,
    "audio/gate_close.wav": gate_close,
    "audio/auctioneer.mp3": auctioneer(),
    "audio/chorus.wav": chorus,
    **{f"audio/HEY_{n}.WAV": hey(n) for n in range(1, 7)},
    "audioCasino/SHUFFLE.WAV": shuffle,
    "audioCasino/cardFlip.wav": card_flip,
    "audioCasino/slotMachineHandle.wav": slot_handle,
    "audioCasino/slotMachineStop.wav": slot_stop,
    "audioCasino/slotMachineWon.wav": slot_won,
    "audioCasino/slotMachineSpinning.mp3": slot_spinning,
    "audioHanoi/up.WAV": hanoi_up,
    "audioHanoi/down.WAV": hanoi_down,
    "audioHanoi/wrong.WAV": hanoi_wrong,
    "audioHanoi/found_sound.wav": hanoi_solved,
}

# The sounds that speak, and so are made again in every language.
VOICES = {"audio/auctioneer.mp3": auctioneer, **{f"audio/HEY_{n}.WAV": (lambda n: lambda lang: hey(n, lang))(n)
                                                 for n in range(1, 7)}}


def localized_names() -> list[str]:
    """The voices of every language but English, each under its language's folder."""
    return [f"{lang}/{name}" for lang in LANGUAGES if lang != "en" for name in VOICES]


def spoken_like(name: str) -> str:
    """The file whose voice a localised file shares: the first language that
    speaks as its own does ("cn_traditional/audio/HEY_1.WAV" -> "cn/audio/HEY_1.WAV")."""
    language, game_name = split(name)
    first = next(lang for lang, spoken in LANGUAGES.items() if spoken == LANGUAGES[language])
    return name if first == language else f"{first}/{game_name}"


def split(name: str) -> tuple[str, str]:
    """(language, game name) of a file the part writes: "de/audio/HEY_1.WAV" -> ("de", "audio/HEY_1.WAV")."""
    first, _, rest = name.partition("/")
    return (first, rest) if first in LANGUAGES else ("en", name)


def base_name(name: str) -> str:
    return split(name)[1]


def recipe(name: str):
    language, game_name = split(name)
    return RECIPES[game_name] if language == "en" else VOICES[game_name](language)


def target(name: str) -> float:
    return TARGETS.get(base_name(name), EFFECT)
