#!/usr/bin/python3
"""Checks that the native methods the Java sources declare and the JNI functions
the library exports are the same set.

    native_exports.py --java DIR --library LIB [--nm NM]

Every `native` method of a class under DIR (a source root: org/x/Y.java is the
class org.x.Y) must be exported from LIB under its JNI name
(Java_org_x_Y_method), and every exported Java_ function must belong to such a
declaration. Exits 1 and lists the differences when they are not the same.
"""

import argparse
import pathlib
import re
import subprocess
import sys

COMMENTS = re.compile(r"/\*.*?\*/|//[^\n]*", re.S)
NATIVE = re.compile(r"\bnative\b[^;{}()=]*?\b([A-Za-z_$][\w$]*)\s*\(")


def mangle(name):
    """A Java name as JNI spells it in a function name."""
    out = []
    for c in name:
        if c == "/":
            out.append("_")
        elif c == "_":
            out.append("_1")
        elif c == ";":
            out.append("_2")
        elif c == "[":
            out.append("_3")
        elif c.isascii() and c.isalnum():
            out.append(c)
        else:
            out.append("_0%04x" % ord(c))
    return "".join(out)


def declared(java_root):
    names = set()
    for source in sorted(java_root.rglob("*.java")):
        cls = source.relative_to(java_root).with_suffix("").as_posix()
        text = COMMENTS.sub(" ", source.read_text(encoding="utf-8"))
        for method in NATIVE.findall(text):
            names.add("Java_%s_%s" % (mangle(cls), mangle(method)))
    return names


def exported(library, nm):
    out = subprocess.run([nm, "-D", "--defined-only", str(library)], check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[1] in ("T", "t", "W") and parts[2].startswith("Java_"):
            names.add(parts[2])
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--java", required=True, type=pathlib.Path)
    parser.add_argument("--library", required=True, type=pathlib.Path)
    parser.add_argument("--nm", default="nm")
    args = parser.parse_args()

    want = declared(args.java)
    have = exported(args.library, args.nm)
    if not want:
        print("no native method declared under %s" % args.java)
        return 1
    missing = sorted(want - have)
    undeclared = sorted(have - want)
    for name in missing:
        print("declared in Java but not exported: %s" % name)
    for name in undeclared:
        print("exported but declared by no Java class: %s" % name)
    if missing or undeclared:
        return 1
    print("%d native methods, each declared and exported: %s" % (len(want), ", ".join(sorted(want))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
