#!/usr/bin/env python3
"""Checks the include graph of the suite's components against the one table
of what each may use (cmake/KsComponents.cmake; the build checks the link
graph against the same table when it configures).

A component's own code (not its tests/ or fuzz/ folders, nor a folder that
is a component of its own) may include its own headers and those of the
components its entry names after NEEDS, nothing else of the suite. A header
is named by its component path: a platform/ library's from platform/
("basic/interp.h"), every other from the repository root.

Prints each include that breaks the table and fails; with --graph prints the
include graph as it is instead.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join("cmake", "KsComponents.cmake")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".y", ".l", ".ll", ".yy")
LEFT_OUT_FOLDERS = {"tests", "fuzz"}


def read_table(root):
    """The components in their order, each with the components it needs."""
    with open(os.path.join(root, TABLE), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    table = {}
    for body in re.findall(r"\bks_component\s*\(([^)]*)\)", text):
        words = body.split()
        if not words:
            continue
        needs = words[2:] if len(words) > 1 and words[1] == "NEEDS" else []
        table[words[0]] = needs
    return table


def component_of_include(name, components):
    """The component a quoted include names, or None for none of the suite's."""
    for candidate in (name, "platform/" + name):
        best = None
        for c in components:
            if candidate.startswith(c + "/") and (best is None or len(c) > len(best)):
                best = c
        if best:
            return best
    return None


def own_files(root, component, components):
    """The component's own source files: neither tests, fuzz targets nor the
    folders of other components."""
    base = os.path.join(root, component)
    for folder, subfolders, files in os.walk(base):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        subfolders[:] = [
            s for s in subfolders
            if s not in LEFT_OUT_FOLDERS and (rel + "/" + s) not in components
        ]
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def check(root, show_graph=False):
    table = read_table(root)
    components = list(table)
    faults = []
    graph = {c: set() for c in components}
    for component in components:
        allowed = set(table[component]) | {component}
        for path in own_files(root, component, components):
            for number, name in includes_of(path):
                used = component_of_include(name, components)
                if used is None:
                    continue
                graph[component].add(used)
                if used not in allowed:
                    faults.append(
                        f"{os.path.relpath(path, root)}:{number}: includes \"{name}\" of {used}, "
                        f"which {component} may not use ({TABLE})")
    if show_graph:
        for c in components:
            print(c + ": " + " ".join(sorted(graph[c] - {c})))
        return 0
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the table of what each component may use", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    root = ROOT
    if "--root" in args:
        root = args[args.index("--root") + 1]
    sys.exit(check(root, show_graph="--graph" in args))
