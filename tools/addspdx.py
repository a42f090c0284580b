#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the one-line license header at the top of every C++ source and
header, CMake file and script where it is missing (after a "#!" line), and
with --check only lists the files that lack it and exits 1 if there is one.

    tools/addspdx.py [--check] [ROOT]

The files are those git knows in ROOT (tracked, or new and not ignored), so
build trees are left alone. Data is not touched: corpora, images, samples,
suppression lists and generated tables.
"""
import os
import re
import subprocess
import sys

LICENSE = "SPDX-License-Identifier: GPL-3.0-or-later"

# Generated tables are data made by a generator, not code written here.
SKIP = {
    # Written by tools/gencodepages.py from the code pages' mapping tables.
    "hexedit/model/codepagetables.cpp",
}
# A file that says on its first line that it was generated (icon tables and
# the like) is skipped as well, whatever its name.
GENERATED = re.compile(rb"^(//|#)\s*Generated\b")

SCRIPT_FOLDERS = ("scripts/", "tools/")


def comment_of(path, head):
    """The comment leader the header takes in this file, or None when the
    file is not one that carries it."""
    name = os.path.basename(path)
    if name.endswith((".cpp", ".h")):
        return "//"
    if name == "CMakeLists.txt" or name.endswith(".cmake"):
        return "#"
    if path == ".ci/run":
        return "#"
    if path.startswith(SCRIPT_FOLDERS) and (name.endswith((".py", ".sh")) or head.startswith(b"#!")):
        return "#"
    return None


def files_of(root):
    out = subprocess.run(
        ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True).stdout
    return sorted({p for p in out.decode().split("\0") if p})


def header_index(lines):
    """Where the header goes: the first line, or the second after "#!"."""
    return 1 if lines and lines[0].startswith(b"#!") else 0


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) > 1 or any(a.startswith("-") for a in args):
        print("usage: addspdx.py [--check] [ROOT]", file=sys.stderr)
        return 2
    root = args[0] if args else "."
    missing = []
    for path in files_of(root):
        full = os.path.join(root, path)
        if path in SKIP or not os.path.isfile(full) or os.path.islink(full):
            continue
        with open(full, "rb") as f:
            data = f.read()
        leader = comment_of(path, data[:2])
        if leader is None or GENERATED.match(data):
            continue
        lines = data.splitlines(keepends=True)
        at = header_index(lines)
        if at < len(lines) and LICENSE.encode() in lines[at]:
            continue
        missing.append(path)
        if check:
            continue
        # The file's own line ending, so a CRLF file stays one.
        ending = b"\r\n" if lines and lines[0].endswith(b"\r\n") else b"\n"
        if at == 1 and not lines[0].endswith(b"\n"):
            lines[0] += ending
        lines.insert(at, f"{leader} {LICENSE}".encode() + ending)
        with open(full, "wb") as f:
            f.write(b"".join(lines))
    if check:
        for path in missing:
            print(f"{path}: no license line ({LICENSE})")
        if missing:
            print(f"{len(missing)} files lack the license line; tools/addspdx.py adds it")
        return 1 if missing else 0
    for path in missing:
        print(f"{path}: license line added")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
