#!/usr/bin/env python3
"""The README's tour shows what a terminal shows.

Renders `ps -J -c -s -T` on the example host as a VT100 terminal draws it
(ESC ) 0 selects the line-drawing set as G1, SO and SI shift into it and
out) and compares it with the README's example block, line by line.

    readme.py --bin BUILD/bin --src SOURCE_DIR
"""
import argparse
import os
import subprocess
import sys

# The line-drawing characters ps draws with, as a terminal shows them.
DRAWING = {ord("q"): "─", ord("x"): "│", ord("m"): "└", ord("t"): "├",
           ord("l"): "┌", ord("k"): "┐", ord("j"): "┘", ord("u"): "┤",
           ord("v"): "┴", ord("w"): "┬", ord("n"): "┼"}


def terminal_text(raw: bytes) -> str:
    out = []
    shifted = False
    i = 0
    while i < len(raw):
        b = raw[i]
        if raw[i:i + 3] == b"\x1b)0":
            i += 3
            continue
        if b == 0x0e:
            shifted = True
        elif b == 0x0f:
            shifted = False
        else:
            ch = chr(b)
            out.append(DRAWING.get(b, ch) if shifted else ch)
        i += 1
    return "".join(out)


def readme_block(readme: str) -> str:
    """The fenced block that follows the sentence about the empty first line."""
    marker = "The first line is empty on a terminal"
    start = readme.index(marker)
    fence = readme.index("```\n", start) + 4
    end = readme.index("```\n", fence)
    return readme[fence:end]


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--src", required=True)
    args = parser.parse_args()
    tool = os.path.join(args.bin, "orxkeltools")
    cache = os.path.join(args.bin, "..", "examples", "host.cache")
    raw = subprocess.run([tool, "-c", cache, "ps", "-J", "-c", "-s", "-T"],
                         stdout=subprocess.PIPE, check=True).stdout
    shown = terminal_text(raw)
    with open(os.path.join(args.src, "README.md"), encoding="utf-8") as f:
        expected = readme_block(f.read())
    if shown == expected:
        print("ok: the README's ps -J example is what a terminal shows")
        return 0
    import difflib
    sys.stdout.writelines(difflib.unified_diff(
        expected.splitlines(True), shown.splitlines(True), "README.md", "terminal"))
    return 1


if __name__ == "__main__":
    sys.exit(main())
