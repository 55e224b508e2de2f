"""The string-file generator: what it writes, and what it refuses to write."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "assets"))

import content  # noqa: E402
import texts  # noqa: E402


def item(kind, number, picture, variant, name, line2):
    return content.Item(kind, number, 1, picture, variant, name, line2)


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
        items = [item("small", 1, "socks", "plain", "Socks", "Smells of old cheese"),
                 item("big", 1, "bed", "plain", "Bed", "Seen better days")]
        vocab = words("Smells of old cheese")
        with self.assertRaises(texts.TextError) as caught:
            texts.item_entries(items, vocab)
        self.assertIn("'Seen better days'", str(caught.exception))
        vocab |= words("Seen better days")
        vocab["Seen better days"]["ko"] = ""
        with self.assertRaises(texts.TextError) as caught:
            texts.item_entries(items, vocab)
        self.assertIn("'Seen better days' (ko)", str(caught.exception))

    def test_a_translation_must_keep_amounts_and_line_breaks(self):
        for english, text in [("sell for 50$", "vendre"), ("buy 1000$", "acheter 100$"), ("a\\nb", "a b")]:
            with self.assertRaises(texts.TextError, msg=text):
                texts.check_translation(english, text, "test")


class ItemNames(unittest.TestCase):
    def test_small_and_big_items_have_their_own_keys(self):
        items = [item("small", 7, "socks", "plain", "Socks", "Seen better days"),
                 item("big", 7, "bed", "plain", "Bed", "Seen better days")]
        names, seconds = texts.item_entries(items, words("Seen better days"))
        self.assertEqual(names["en"], [("7", "Socks"), ("big_7", "Bed")])
        self.assertEqual(names["de"], [("7", "Socken"), ("big_7", "Bett")])
        self.assertEqual(seconds["de"][1], ("big_7", "Seen better days (de)"))

    def test_a_variant_phrase_stands_around_the_unchanged_name(self):
        items = [item("small", 1, "teddy-bear", "heirloom", "Grandma's teddy bear", "Soft"),
                 item("small", 2, "teddy-bear", "boxed", "Teddy bear in original box", "Soft"),
                 item("small", 3, "cat", "porcelain", "Porcelain cat", "Soft")]
        names, _ = texts.item_entries(items, words("Soft"))
        # Long names are broken where the phrase meets the thing's name.
        cases = {
            "de": ["Omas Teddybär", "Teddybär\\nin Originalverpackung", "Katze aus Porzellan"],
            "ru": ["Плюшевый мишка\\nиз бабушкиного сундука", "Плюшевый мишка\\nв оригинальной коробке",
                   "Кошка из фарфора"],
            "fr": ["Ours en peluche\\nde grand-mère", "Ours en peluche\\nen boîte d'origine", "Chat en porcelaine"],
            "jp": ["おばあちゃんの\\nテディベア", "元箱入りの\\nテディベア", "磁器の猫"],
        }
        for suffix, expected in cases.items():
            with self.subTest(suffix):
                self.assertEqual([text for _, text in names[suffix]], expected)

    def test_two_items_of_one_name_or_a_name_the_table_does_not_make_are_refused(self):
        same = [item("small", 1, "socks", "plain", "Socks", "Soft"), item("big", 1, "socks", "plain", "Socks", "Soft")]
        wrong = [item("small", 1, "socks", "holes", "Socks", "Soft")]
        for label, items, message in [("same name", same, "both called 'Socks'"), ("other name", wrong, "Socks with holes")]:
            with self.subTest(label):
                with self.assertRaises(texts.TextError) as caught:
                    texts.item_entries(items, words("Soft"))
                self.assertIn(message, str(caught.exception))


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
