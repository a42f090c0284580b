#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the #include lines of the program's folders: a folder includes
only itself and the folders below it, and no two units include each other,
directly or round a longer circle. A unit is a header with its source files
(x.h, x.cpp and x_part.cpp). Prints each finding; exits 1 if there is one.

The build refuses an upward include already (each folder's target sees only
its own headers and those of the targets it links); this check says so
before anything is compiled, and it is the only guard against circles.
"""
import os
import re
import sys

# Each folder and the folders below it that it may include.
LAYERS = {
    "base": [],
    "module": ["base"],
    "hexedit/model": ["base"],
    "hexedit/view": ["base", "hexedit/model"],
    "hexedit/ext": ["base", "hexedit/model", "hexedit/view"],
    "placement": ["base"],
    "app": ["base", "module", "hexedit/model", "hexedit/view", "hexedit/ext", "placement"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """The layer folder a root-relative path lies in, or None."""
    best = None
    for folder in LAYERS:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def unit_of(path):
    """x.h, x.cpp and x_part.cpp (when x.h exists) are one unit."""
    directory, name = os.path.split(path)
    stem, ext = os.path.splitext(name)
    if ext == ".cpp" and "_" in stem:
        head = stem.split("_", 1)[0]
        if os.path.exists(os.path.join(ROOT, directory, head + ".h")):
            stem = head
    return os.path.join(directory, stem)


def sources():
    for folder in LAYERS:
        top = os.path.join(ROOT, folder)
        for name in sorted(os.listdir(top)) if os.path.isdir(top) else []:
            if name.endswith((".h", ".cpp")) and os.path.isfile(os.path.join(top, name)):
                yield folder + "/" + name


def resolve(including, name):
    """The root-relative file an include names, or None for one that is not
    the project's (a generated file)."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    for candidate in (beside, os.path.normpath(name)):
        if not candidate.startswith("..") and os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def strongly_connected(graph):
    """Tarjan's algorithm; the components of more than one unit."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    problems = []
    graph = {}
    # (unit, unit) -> the include lines behind the edge, for the report.
    why = {}
    files = list(sources())
    for path in files:
        folder = folder_of(path)
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(path, match.group(1))
                if target is None:
                    continue
                where = f"{path}:{number}: includes {match.group(1)}"
                target_folder = folder_of(target)
                if target_folder is None:
                    problems.append(f"{where}, which lies outside the program's folders")
                    continue
                if target_folder != folder and target_folder not in LAYERS[folder]:
                    problems.append(f"{where}: {folder}/ may include only "
                                    + ", ".join(f"{f}/" for f in [folder] + LAYERS[folder]))
                a, b = unit_of(path), unit_of(target)
                if a != b:
                    graph.setdefault(a, set()).add(b)
                    why.setdefault((a, b), []).append(where)
    for component in strongly_connected(graph):
        members = set(component)
        lines = [w for (a, b), ws in sorted(why.items()) if a in members and b in members for w in ws]
        problems.append("include circle between " + ", ".join(component) + ":\n  " + "\n  ".join(lines))
    for problem in problems:
        print(problem)
    if problems:
        print(f"include check: {len(problems)} finding(s)")
        return 1
    print(f"include check: {len(files)} files, no upward include, no circle")
    return 0


ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

if __name__ == "__main__":
    sys.exit(main())
