#!/usr/bin/env python3
"""Checks what the suite's libraries and programs use against the one table
of what each may use (cmake/KsComponents.cmake, a row per target), on the
graphs a configured and built tree resolves rather than on how a line is
spelled:

- links: each target's dependencies as CMake resolved them (its file API),
  whatever named them: a generator expression, an INTERFACE library, a
  library that brings another;
- includes: each object's headers as the compiler found them (the
  dependency files Ninja keeps), whatever the spelling of the include or
  the path it was found by;
- direct includes: each `#include` line of a target's own files, found as
  the compiler finds it (the including file's folder, then the target's
  include folders), against its row's own needs.

A target's own code may use its own headers and the targets its row names
after NEEDS; through those it reaches what they need in turn, so an object
may include and a target may link what the named targets need, nothing else
of the suite. A header belongs to the target that lists it among its sources,
else to the one whose source of the same name lies beside it, else to the one
library that compiles sources in its folder (to the programs there when no
library does). Targets whose own sources all lie under tests/ or fuzz/ may use more and
are not checked.

  check_layering.py [BUILD FOLDER] [--root ROOT] [--graph]

Prints each use that breaks the table and fails; with --graph prints each
target's resolved links and includes instead.
"""
import glob
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join("cmake", "KsComponents.cmake")
TEST_FOLDER = re.compile(r"(^|/)(tests|fuzz)/")
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY"}
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Table:
    """The rows in their order: each target's component folder and needs."""

    def __init__(self, root):
        with open(os.path.join(root, TABLE), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        self.components = []
        self.folder = {}
        self.needs = {}
        for kind, body in re.findall(r"\b(ks_component|ks_target)\s*\(([^)]*)\)", text):
            words = body.split()
            if not words:
                continue
            if kind == "ks_component":
                self.components.append(words[0])
            else:
                self.folder[words[0]] = self.components[-1] if self.components else ""
                self.needs[words[0]] = set(words[2:]) if len(words) > 1 and words[1] == "NEEDS" else set()
        self._reach = {}

    def reach(self, target):
        """What a target may reach: its needs and, through them, theirs."""
        if target not in self._reach:
            seen, todo = set(), list(self.needs.get(target, ()))
            while todo:
                t = todo.pop()
                if t not in seen:
                    seen.add(t)
                    todo.extend(self.needs.get(t, ()))
            self._reach[target] = seen
        return self._reach[target]

    def component_of(self, folder):
        """The component a source folder belongs to: the deepest one holding it."""
        best = ""
        for c in self.components:
            if (folder == c or folder.startswith(c + "/")) and len(c) > len(best):
                best = c
        return best


class Build:
    """The targets of a configured tree (CMake's file API) and the headers each
    of its objects included when it was compiled (Ninja's dependency log)."""

    def __init__(self, root, build):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        replies = os.path.join(self.build, ".cmake", "api", "v1", "reply")
        indexes = sorted(glob.glob(os.path.join(replies, "index-*.json")))
        if not indexes and os.path.isfile(os.path.join(self.build, "CMakeCache.txt")):
            # CMake answers a query it finds when it starts; the build's first
            # configuration only wrote it (cmake/KsLayering.cmake).
            query = os.path.join(self.build, ".cmake", "api", "v1", "query", "client-layering")
            os.makedirs(query, exist_ok=True)
            open(os.path.join(query, "codemodel-v2"), "a").close()
            subprocess.run(["cmake", self.build], capture_output=True, check=True)
            indexes = sorted(glob.glob(os.path.join(replies, "index-*.json")))
        if not indexes:
            raise SystemExit(f"{build} has no CMake file API answer: configure it first")
        with open(indexes[-1], encoding="utf-8") as f:
            index = json.load(f)
        model = None
        for answer in index.get("reply", {}).values():
            if isinstance(answer, dict) and answer.get("kind") == "codemodel":
                model = answer
        if model is None:
            for answer in index.get("reply", {}).values():
                if isinstance(answer, dict):
                    for sub in answer.values():
                        if isinstance(sub, dict) and sub.get("kind") == "codemodel":
                            model = sub
        if model is None:
            raise SystemExit(f"{build}'s file API answer has no code model: configure it again")
        with open(os.path.join(replies, model["jsonFile"]), encoding="utf-8") as f:
            codemodel = json.load(f)
        self.targets = {}
        for ref in codemodel["configurations"][0]["targets"]:
            with open(os.path.join(replies, ref["jsonFile"]), encoding="utf-8") as f:
                t = json.load(f)
            if t["type"] != "UTILITY":
                self.targets[t["id"]] = t
        self.by_name = {t["name"]: t for t in self.targets.values()}
        self.listed = {}
        self.beside = {}
        for t in self.targets.values():
            for s in t.get("sources", []):
                path = self.absolute(s["path"])
                self.listed.setdefault(path, set()).add(t["name"])
                if path.endswith(SOURCE_SUFFIXES):
                    self.beside.setdefault(os.path.dirname(path), set()).add(t["name"])

    def absolute(self, path):
        return os.path.normpath(path if os.path.isabs(path) else os.path.join(self.root, path))

    def relative(self, path):
        return os.path.relpath(path, self.root) if path.startswith(self.root + "/") else path

    def is_test(self, t):
        own = [s["path"] for s in t.get("sources", []) if not s.get("isGenerated")]
        return all(TEST_FOLDER.search(self.relative(self.absolute(p))) for p in own)

    def folder(self, t):
        return t["paths"]["source"]

    def links(self, t):
        """The libraries a target links, as CMake resolved them (not the
        targets it only waits for, add_dependencies)."""
        graph = t.get("backtraceGraph", {})
        used = set()
        for d in t.get("dependencies", []):
            other = self.targets.get(d["id"])
            if other is None or other["type"] not in LIBRARY_TYPES:
                continue
            node = graph.get("nodes", [])[d["backtrace"]] if "backtrace" in d else {}
            if "command" in node and graph["commands"][node["command"]] == "add_dependencies":
                continue
            used.add(other["name"])
        artifacts = {}
        for other in self.targets.values():
            for a in other.get("artifacts", []):
                artifacts[self.absolute_build(a["path"])] = other["name"]
        for fragment in t.get("link", {}).get("commandFragments", []):
            if fragment.get("role") == "libraries":
                name = artifacts.get(self.absolute_build(fragment["fragment"]))
                if name:
                    used.add(name)
        used.discard(t["name"])
        return used

    def absolute_build(self, path):
        return os.path.normpath(path if os.path.isabs(path) else os.path.join(self.build, path))

    def include_folders(self, t):
        folders = []
        for group in t.get("compileGroups", []):
            for inc in group.get("includes", []):
                if inc["path"] not in folders:
                    folders.append(inc["path"])
        return folders

    def owners(self, header):
        """The targets a header of the tree belongs to (empty: none can be told)."""
        if header in self.listed:
            return self.listed[header]
        m = re.match(re.escape(self.build) + r"/(?:.*/)?([^/]+)_autogen/", header)
        if m and m.group(1) in self.by_name:
            return {m.group(1)}
        stem = os.path.splitext(header)[0]
        for suffix in SOURCE_SUFFIXES:
            if stem + suffix in self.listed:
                return self.listed[stem + suffix]
        here = self.beside.get(os.path.dirname(header), set())
        libraries = {n for n in here if self.by_name[n]["type"] in LIBRARY_TYPES}
        if len(libraries) == 1:
            return libraries
        return set() if libraries else here

    def in_tree(self, path):
        return path.startswith(self.root + "/") or path.startswith(self.build + "/")

    def object_headers(self):
        """For each target, its objects with the headers of the tree each one
        included, from Ninja's dependency log."""
        if not os.path.isfile(os.path.join(self.build, "build.ninja")):
            raise SystemExit(f"{self.build} is no Ninja build: the include graph is read from Ninja's dependency log")
        out = subprocess.run(["ninja", "-C", self.build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
        objects_of = {}
        for t in self.targets.values():
            objects_of[os.path.join(self.build, t["paths"]["build"], "CMakeFiles", t["name"] + ".dir") + "/"] = t["name"]
        result = {}
        current = None
        for line in out.splitlines():
            if line and not line[0].isspace():
                obj = self.absolute_build(line.split(":", 1)[0])
                owner = next((name for prefix, name in objects_of.items() if obj.startswith(prefix)), None)
                current = result.setdefault(owner, {}).setdefault(obj, []) if owner else None
            elif current is not None and line.strip():
                path = self.absolute_build(line.strip())
                if self.in_tree(path) and not path.endswith(SOURCE_SUFFIXES):
                    current.append(path)
        return result


def own_files(build, t, owned):
    files = {build.absolute(s["path"]) for s in t.get("sources", []) if not s.get("isGenerated")}
    return sorted(files | owned.get(t["name"], set()))


def resolve(including, quote, name, folders):
    """The file an include names, found as the compiler finds it."""
    for folder in ([os.path.dirname(including)] if quote == '"' else []) + folders:
        path = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(path):
            return path
    return None


def check(root, build_folder, show_graph=False):
    table = Table(root)
    build = Build(root, build_folder)
    faults = []
    unowned = set()

    checked = []
    for t in sorted(build.targets.values(), key=lambda t: t["name"]):
        name = t["name"]
        if name not in table.folder:
            if not build.is_test(t):
                faults.append(f"{name} ({build.folder(t)}) has no row in {TABLE}")
            continue
        component = table.component_of(build.folder(t))
        if component != table.folder[name]:
            faults.append(f"{name} is declared in {build.folder(t)}, part of {component or 'no component'}, "
                          f"but its row is under {table.folder[name]} in {TABLE}")
        checked.append(t)

    objects = build.object_headers()
    # Each target's own files: its sources, and the headers of the tree that
    # belong to it (those any object included).
    owned = {}
    headers = set(build.listed)
    for per_object in objects.values():
        for included in per_object.values():
            headers.update(included)
    for path in headers:
        for name in build.owners(path):
            owned.setdefault(name, set()).add(path)

    def owners_or_fault(header, user):
        owners = build.owners(header)
        if not owners and header not in unowned:
            unowned.add(header)
            faults.append(f"{build.relative(header)} (which {user} includes) belongs to no one target: "
                          "list it among its target's sources")
        return owners

    graph = {}
    for t in checked:
        name = t["name"]
        allowed = table.needs[name] | {name}
        reachable = table.reach(name) | {name}
        links = build.links(t)
        for used in sorted(links - reachable):
            faults.append(f"{name} links {used}, which it may not use ({TABLE})")

        folders = build.include_folders(t)
        header_owners = set()
        for path in own_files(build, t, owned):
            if not os.path.isfile(path) or not build.in_tree(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    found = resolve(path, m.group(1), m.group(2), folders)
                    if not found or not build.in_tree(found):
                        continue
                    owners = owners_or_fault(found, name)
                    if owners and not owners & allowed:
                        faults.append(
                            f"{build.relative(path)}:{number}: includes {m.group(1)}{m.group(2)}"
                            f"{'>' if m.group(1) == '<' else m.group(1)} of {' '.join(sorted(owners))}, "
                            f"which {name} may not use ({TABLE})")

        for obj, headers in sorted(objects.get(name, {}).items()):
            for header in headers:
                owners = owners_or_fault(header, name)
                header_owners |= owners
                if owners and not owners & reachable:
                    faults.append(
                        f"{build.relative(obj)}: reaches {build.relative(header)} of {' '.join(sorted(owners))}, "
                        f"which {name} may not use ({TABLE})")
        graph[name] = (links, header_owners - {name})

    if show_graph:
        for name in sorted(graph):
            links, headers = graph[name]
            print(f"{name}: links {' '.join(sorted(links)) or '-'}; includes {' '.join(sorted(headers)) or '-'}")
        return 0
    if not objects:
        faults.append(f"{build_folder} has no compiled objects: build it first")
    faults = list(dict.fromkeys(faults))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} use(s) break the table of what each target may use", file=sys.stderr)
        return 1
    print(f"layering: {len(checked)} targets link and include only what their rows allow")
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    root = ROOT
    if "--root" in args:
        i = args.index("--root")
        root = args[i + 1]
        del args[i:i + 2]
    show = "--graph" in args
    args = [a for a in args if a != "--graph"]
    sys.exit(check(root, args[0] if args else os.path.join(root, "build"), show_graph=show))
