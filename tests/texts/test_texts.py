"""The string-file generator: what it writes, and what it refuses to write."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "assets"))

import content  # noqa: E402
import texts  # noqa: E402


def item(kind, number, name, line2):
    return content.Item(kind, number, 1, "1F9E6", name, line2)


def words(*english):
    return {e: {s: f"{e} ({s})" for s in texts.LANGUAGES} | {"en": e} for e in english}


class ReadEntry(unittest.TestCase):
    def test_the_game_line_rules(self):
        cases = [
            ('"close" = "close";', ("close", "close")),
            ("close=x", ("clos", "x")),
            ('"a" = "b\\nc";', ("a", "b\nc")),
            ('"more" = "see https://example.org";', None),
            ('"x" = "a /* b";', None),
            ("no equals sign", None),
            ('"k" = "";', ("k", "")),
        ]
        for line, expected in cases:
            self.assertEqual(texts.read_entry(line), expected, line)


class Refusals(unittest.TestCase):
    def test_texts_the_game_would_mangle_are_refused(self):
        for bad in ["see http://x", "a /* b", " padded", "ends in quote\"", "ends;", "back\\slash", ""]:
            with self.assertRaises(texts.TextError, msg=bad):
                texts.render([("k", bad)], "Localized_en")

    def test_a_key_written_twice_is_refused(self):
        with self.assertRaises(texts.TextError):
            texts.render([("k", "a"), ("k", "b")], "Localized_en")

    def test_a_missing_translation_names_the_string(self):
        items = [item("small", 1, "Old sock", "Smells of old cheese"), item("big", 1, "Sofa", "Seen better days")]
        vocab = words("Old sock", "Smells of old cheese", "Seen better days")
        with self.assertRaises(texts.TextError) as caught:
            texts.item_entries(items, vocab)
        self.assertIn("'Sofa'", str(caught.exception))
        vocab |= words("Sofa")
        vocab["Sofa"]["ko"] = ""
        with self.assertRaises(texts.TextError) as caught:
            texts.item_entries(items, vocab)
        self.assertIn("'Sofa' (ko)", str(caught.exception))

    def test_a_translation_must_keep_amounts_and_line_breaks(self):
        for english, text in [("sell for 50$", "vendre"), ("buy 1000$", "acheter 100$"), ("a\\nb", "a b")]:
            with self.assertRaises(texts.TextError, msg=text):
                texts.check_translation(english, text, "test")


class ItemKeys(unittest.TestCase):
    def test_small_and_big_items_have_their_own_keys(self):
        items = [item("small", 7, "Old sock", "Seen better days"), item("big", 7, "Sofa", "Seen better days")]
        names, seconds = texts.item_entries(items, words("Old sock", "Sofa", "Seen better days"))
        self.assertEqual(names["en"], [("7", "Old sock"), ("big_7", "Sofa")])
        self.assertEqual(names["ko"], [("7", "Old sock (ko)"), ("big_7", "Sofa (ko)")])
        self.assertEqual(seconds["de"][1], ("big_7", "Seen better days (de)"))


class Build(unittest.TestCase):
    def test_every_file_once_and_nothing_rewritten_when_unchanged(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = pathlib.Path(tmp)
            first = texts.build(out, 2)
            self.assertEqual(len(first), 3 * len(texts.LANGUAGES))
            before = {p: p.stat().st_mtime_ns for p in out.rglob("*") if p.is_file()}
            self.assertEqual(texts.build(out, 2), [])
            self.assertEqual(before, {p: p.stat().st_mtime_ns for p in out.rglob("*") if p.is_file()})
            self.assertIn(b'"EN" = "LT";\n', (out / "Localized_lt").read_bytes())


if __name__ == "__main__":
    unittest.main()
