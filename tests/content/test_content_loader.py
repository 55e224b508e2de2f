"""The content table loader: the real table loads whole, and a broken table is
refused with the line at fault rather than producing a short or shifted table."""

import json
import pathlib
import re
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "assets"))

import content  # noqa: E402
import content_tables  # noqa: E402

HEADER = "kind\tnumber\tvalue\tpicture\tvariant\tname\tline2\n"
ROOT = pathlib.Path(__file__).resolve().parents[2]
NOTO = ROOT / "node_modules" / "@iconify-json" / "noto" / "icons.json"
# The pictures of the special collectibles (tools/assets/pictures/specials.py).
SPECIAL_PICTURES = {"money-bag", "gem-stone", "crown", "dollar-banknote", "hourglass-not-done", "alarm-clock",
                    "watch", "mantelpiece-clock", "top-hat", "crystal-ball", "four-leaf-clover", "bell"}


def _letters(kind, n):
    """A variant name of letters only, different for every row of the fixture."""
    return kind[0] + "".join("abcdefghij"[int(d)] for d in str(n))


def full_table(replace=None, extra=""):
    """A valid table in text form; `replace` maps (kind, number) to a replacement line."""
    replace = replace or {}
    lines = [HEADER]
    for kind, count in (("small", content.SMALL_COUNT), ("big", content.BIG_COUNT)):
        for n in range(1, count + 1):
            default = f"{kind}\t{n}\t{n % 7}\tsocks\t{_letters(kind, n)}\tOld sock\tSmelly"
            lines.append(replace.get((kind, n), default) + "\n")
    return "".join(lines) + extra


class RealTable(unittest.TestCase):
    def test_every_item_once_in_order(self):
        items = content.load_items()
        self.assertEqual([(i.kind, i.number) for i in items],
                         [("small", n) for n in range(1, 1081)] + [("big", n) for n in range(1, 106)])
        self.assertEqual(len(content.small()), 1080)
        self.assertEqual(content.big()[51].value, 1000)

    def test_every_picture_is_a_noto_icon_or_our_own(self):
        icons = json.loads(NOTO.read_text(encoding="utf-8"))
        known = set(icons["icons"]) | set(icons.get("aliases", {}))
        missing = {i.picture for i in content.load_items() if not i.picture.startswith("own:")} - known
        self.assertEqual(missing, set())

    def test_no_two_items_show_the_same_picture_in_the_same_variant(self):
        items = content.load_items()
        self.assertEqual(len({(i.picture, i.variant) for i in items}), len(items))

    def test_every_item_has_its_own_english_name(self):
        items = content.load_items()
        self.assertEqual(len({i.name for i in items}), len(items))

    def test_no_ordinary_item_shows_a_special_collectible(self):
        self.assertEqual({i.picture for i in content.load_items()} & SPECIAL_PICTURES, set())

    def test_junk_and_fortunes_never_share_a_picture_and_the_crown_is_one_of_a_kind(self):
        items = content.small()
        junk = {(i.picture, i.variant) for i in items if i.value == 0}
        fortunes = {(i.picture, i.variant) for i in items if i.value >= 1000}
        self.assertEqual(junk & fortunes, set())
        crown = items[1029]
        self.assertEqual((crown.value, crown.name), (10000, "Royal crown"))
        self.assertEqual([i.number for i in items if i.picture == crown.picture], [1030])


class BrokenTable(unittest.TestCase):
    def test_valid_fixture_parses(self):
        self.assertEqual(len(content.parse(full_table())), 1185)

    def test_faults_name_their_line(self):
        cases = [
            ("wrong header", "kind\tnumber\tvalue\n" + full_table()[len(HEADER):], "items.tsv:1"),
            ("missing column", full_table({("small", 3): "small\t3\t8\tsocks\tx\tOld sock"}), "items.tsv:4"),
            ("bad kind", full_table({("small", 3): "tiny\t3\t8\tsocks\tx\tSock\tSmelly"}), "items.tsv:4"),
            ("value not a number", full_table({("small", 3): "small\t3\tlots\tsocks\tx\tSock\tSmelly"}), "items.tsv:4"),
            ("bad picture name", full_table({("big", 1): "big\t1\t8\tOld Sock\tx\tSock\tSmelly"}), "items.tsv:1082"),
            ("bad variant name", full_table({("big", 1): "big\t1\t8\tsocks\tbox 2\tSock\tSmelly"}), "items.tsv:1082"),
            ("negative value", full_table({("small", 3): "small\t3\t-1\tsocks\tx\tSock\tSmelly"}), "items.tsv:4"),
            ("number out of range", full_table(extra="big\t106\t1\tsocks\tx\tSock\tSmelly\n"), "items.tsv:1187"),
            ("duplicate", full_table(extra="small\t7\t1\tsocks\tx\tSock\tSmelly\n"), "items.tsv:1187"),
            ("empty name", full_table({("small", 9): "small\t9\t1\tsocks\tx\t \tSmelly"}), "items.tsv:10"),
            ("number repeated", full_table({("small", 500): "small\t1\t1\tsocks\tx\tSock\tSmelly"}), "items.tsv:501"),
            ("picture and variant shown twice", full_table({("small", 9): f"small\t9\t1\tsocks\t{_letters('small', 8)}"
                                                                     "\tSock\tSmelly"}), "items.tsv:10"),
        ]
        for label, text, where in cases:
            with self.subTest(label):
                with self.assertRaises(content.ContentError) as caught:
                    content.parse(text)
                self.assertIn(where, str(caught.exception))

    def test_missing_item_is_named(self):
        text = full_table({("big", 105): ""})
        with self.assertRaisesRegex(content.ContentError, "big items missing, first 105"):
            content.parse(text)


class CompiledTables(unittest.TestCase):
    def test_tables_are_indexed_by_picture_number(self):
        # Values that differ item by item show any shift by one.
        text = full_table()
        items = content.parse(text)
        cpp = content_tables.render(items)
        tables = {}
        for name, body in re.findall(r"const int (\w+)\[\d+\] = \{([^}]*)\};", cpp):
            tables[name] = [int(v) for v in body.replace("\n", " ").split(",") if v.strip()]
        self.assertEqual(sorted(tables), ["daiktu_vertes", "dideliu_daiktu_vertes", "dideliu_daiktu_vertes1", "vertes"])
        self.assertEqual(tables["daiktu_vertes"], [0] + [n % 7 for n in range(1, 1081)])
        self.assertEqual(tables["dideliu_daiktu_vertes"], [0] + [n % 7 for n in range(1, 106)])
        self.assertEqual(tables["vertes"], tables["daiktu_vertes"])
        self.assertEqual(tables["dideliu_daiktu_vertes1"], tables["dideliu_daiktu_vertes"])


if __name__ == "__main__":
    unittest.main()
