#!/usr/bin/python3
"""Checks the Android app's manifest against its resources and classes, and
writes the R class the Gradle build would generate, for the compile-only check
of the host's Java classes.

    resources.py --app android/app --out DIR

Fails when the manifest names a resource the app does not have (@string/...,
@mipmap/..., @drawable/..., @xml/...) or a class of the app's package that has
no source. The launcher icon is drawn by the asset generator and packed by the
Gradle build (packIcon), so mipmap/ic_launcher counts as present.
"""

import argparse
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

ANDROID = "{http://schemas.android.com/apk/res/android}"
MADE_BY_THE_BUILD = {("mipmap", "ic_launcher")}


def resources(res):
    found = set(MADE_BY_THE_BUILD)
    for values in res.glob("values*/*.xml"):
        for element in ET.parse(values).getroot():
            if element.tag == "string":
                found.add(("string", element.get("name")))
    for folder in res.iterdir():
        kind = folder.name.split("-")[0]
        if kind in ("drawable", "mipmap", "xml"):
            for f in folder.iterdir():
                found.add((kind, f.name.split(".")[0]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()
    main_dir = args.app / "src" / "main"
    have = resources(main_dir / "res")
    manifest = (main_dir / "AndroidManifest.xml").read_text(encoding="utf-8")
    problems = []
    for kind, name in re.findall(r'"@(string|mipmap|drawable|xml)/(\w+)"', manifest):
        if (kind, name) not in have:
            problems.append("the manifest names @%s/%s, which the app does not have" % (kind, name))
    package = "org.crateloft"
    for element in ET.fromstring(manifest).iter():
        name = element.get(ANDROID + "name") or ""
        if element.tag in ("activity", "receiver", "service") and name.startswith(package + "."):
            source = main_dir / "java" / (name.replace(".", "/") + ".java")
            if not source.is_file():
                problems.append("the manifest names %s, which has no source" % name)
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)

    lines = ["package %s;" % package, "public final class R {"]
    for kind in sorted({k for k, _ in have}):
        lines.append("  public static final class %s {" % kind)
        for i, (_, name) in enumerate(sorted(n for n in have if n[0] == kind)):
            lines.append("    public static final int %s = 0x7f%02x%04x;" % (name, len(kind), i))
        lines.append("  }")
    lines.append("}")
    out = args.out / package.replace(".", "/") / "R.java"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text("\n".join(lines) + "\n", encoding="utf-8")
    print("manifest and resources agree: %d resources" % len(have))


if __name__ == "__main__":
    main()
