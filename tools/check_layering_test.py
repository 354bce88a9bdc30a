#!/usr/bin/env python3
"""tools/check_layering.py on a small tree built for real: each case is a
target of its own that uses a library in one way (an include spelled one
way or another, a link written one way or another) and says whether the
check lets it pass, and what it must say when it does not. The tree is
configured and built once with CMake and Ninja, as the suite is."""
import io
import os
import shutil
import subprocess
import sys
import tempfile
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The libraries the cases use: low, then mid over low; mid's header
# includes low's, as a library's header includes its needs'.
BASE = {
    "platform/low/CMakeLists.txt": "add_library(low STATIC low.cpp)\n",
    "platform/low/low.h": "#pragma once\nint low();\n",
    "platform/low/low.cpp": '#include "low/low.h"\nint low() { return 1; }\n',
    "platform/mid/CMakeLists.txt": "add_library(mid STATIC mid.cpp)\ntarget_link_libraries(mid PUBLIC low)\n"
                                   "include(cases.cmake OPTIONAL)\n",
    "platform/mid/mid.h": '#pragma once\n#include "low/low.h"\ninline int mid() { return low() + 1; }\n',
    "platform/mid/mid.cpp": '#include "mid/mid.h"\nint midValue() { return mid(); }\n',
    "platform/mid/orphan.h": "#pragma once\ninline int orphan() { return 3; }\n",
}

# (target, its row's component, its row's needs or None for no row, its
# files, its CMake lines, a text every fault about it must name or None
# when it passes). A case's files lie in app/<target>/ unless named.
CASES = [
    ("uses_need", "app", "mid", {"c.cpp": '#include "mid/mid.h"\nint f() { return mid(); }\n'},
     "target_link_libraries(uses_need PRIVATE mid)", None),
    ("need_of_need", "app", "mid", {"c.cpp": '#include "low/low.h"\nint f() { return low(); }\n'},
     "target_link_libraries(need_of_need PRIVATE mid)", 'c.cpp:1: includes "low/low.h" of low'),
    ("not_named", "app", "low", {"c.cpp": '#include "mid/mid.h"\nint f() { return mid(); }\n'},
     "target_link_libraries(not_named PRIVATE low)", 'c.cpp:1: includes "mid/mid.h" of mid'),
    ("angle", "app", "low", {"c.cpp": "#include <mid/mid.h>\nint f() { return mid(); }\n"},
     "target_link_libraries(angle PRIVATE low)", "c.cpp:1: includes <mid/mid.h> of mid"),
    ("relative", "platform/side", "low",
     {"platform/side/c.cpp": '#include "../mid/mid.h"\nint f() { return mid(); }\n'},
     "target_link_libraries(relative PRIVATE low)", 'c.cpp:1: includes "../mid/mid.h" of mid'),
    ("beside", "platform/mid", "low", {"platform/mid/wire.cpp": '#include "mid.h"\nint f() { return mid(); }\n'},
     "target_link_libraries(beside PRIVATE low)", 'wire.cpp:1: includes "mid.h" of mid'),
    ("by_macro", "app", "low",
     {"c.cpp": '#define MID_HEADER "mid/mid.h"\n#include MID_HEADER\nint f() { return mid(); }\n'},
     "target_link_libraries(by_macro PRIVATE low)", "reaches platform/mid/mid.h of mid"),
    ("build_interface", "app", "low", {"c.cpp": "int f() { return 1; }\n"},
     "target_link_libraries(build_interface PRIVATE low $<BUILD_INTERFACE:mid>)", "build_interface links mid"),
    ("through_interface", "app", "low", {"c.cpp": "int f() { return 1; }\n"},
     "add_library(bridge INTERFACE)\ntarget_link_libraries(bridge INTERFACE mid)\n"
     "target_link_libraries(through_interface PRIVATE low bridge)", "through_interface links mid"),
    ("orphan_user", "app", "mid", {"c.cpp": '#include "mid/orphan.h"\nint f() { return orphan(); }\n'},
     "target_link_libraries(orphan_user PRIVATE mid)", "platform/mid/orphan.h (which orphan_user includes) belongs to no one target"),
    ("no_row", "app", None, {"c.cpp": "int f() { return 1; }\n"}, "", "no_row (app/no_row) has no row"),
    ("elsewhere", "platform/side", "", {"c.cpp": "int f() { return 1; }\n"}, "",
     "elsewhere is declared in app/elsewhere, part of app, but its row is under platform/side"),
    ("generated", "app", "", {"c.cpp": '#include "generated.h"\nint f() { return kGenerated; }\n'},
     'file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/generated.h "#pragma once\\ninline constexpr int kGenerated = 2;\\n")\n'
     "target_sources(generated PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated.h)\n"
     "target_include_directories(generated PRIVATE ${CMAKE_CURRENT_BINARY_DIR})", None),
    ("program", "app", "mid", {"main.cpp": '#include "mid/mid.h"\nint main() { return mid(); }\n'},
     "target_link_libraries(program PRIVATE mid)", None),
    ("may_use_more", "app", None,
     {"tests/t.cpp": '#include "mid/mid.h"\n#include <mid/orphan.h>\nint main() { return mid() + orphan(); }\n'},
     "target_link_libraries(may_use_more PRIVATE mid $<BUILD_INTERFACE:low>)", None),
]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def make_tree(src):
    for path, text in BASE.items():
        write(os.path.join(src, path), text)
    rows = {"platform/low": ["ks_target(low)"], "platform/mid": ["ks_target(mid NEEDS low)"],
            "platform/side": [], "app": []}
    cmake = {"app": [], "platform/mid": [], "platform/side": []}
    for name, component, needs, files, lines, _ in CASES:
        if needs is not None:
            rows[component].append(f"ks_target({name}" + (f" NEEDS {needs})" if needs else ")"))
        placed = {p if p.startswith("platform/") else f"app/{name}/{p}": t for p, t in files.items()}
        for path, text in placed.items():
            write(os.path.join(src, path), text)
        folder = os.path.dirname(next(iter(placed)))
        folder = folder[:-len("/tests")] if folder.endswith("/tests") else folder
        sources = " ".join(os.path.relpath(p, folder) for p in placed)
        kind = "add_executable" if any(p.endswith("main.cpp") or "/tests/" in p for p in placed) else "add_library"
        body = f"{kind}({name} {'' if kind == 'add_executable' else 'STATIC '}{sources})\n{lines}\n"
        if folder.startswith("app/"):
            write(os.path.join(src, folder, "CMakeLists.txt"), body)
            cmake["app"].append(f"add_subdirectory({os.path.basename(folder)})")
        else:
            cmake[folder].append(body)
    write(os.path.join(src, "app/CMakeLists.txt"), "\n".join(cmake["app"]) + "\n")
    write(os.path.join(src, "platform/mid/cases.cmake"), "\n".join(cmake["platform/mid"]) + "\n")
    write(os.path.join(src, "platform/side/CMakeLists.txt"), "\n".join(cmake["platform/side"]) + "\n")
    table = [f"include({os.path.join(REPO, 'cmake', 'KsLayering.cmake')})"]
    for component in ("platform/low", "platform/mid", "platform/side", "app"):
        table.append(f"ks_component({component})")
        table.extend(rows[component])
    write(os.path.join(src, "cmake/KsComponents.cmake"), "\n".join(table) + "\n")
    write(os.path.join(src, "CMakeLists.txt"),
          "cmake_minimum_required(VERSION 3.25)\nproject(layering_cases CXX)\nset(CMAKE_CXX_STANDARD 20)\n"
          "include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)\n"
          "include(cmake/KsComponents.cmake)\n"
          "foreach(dir IN LISTS KS_ALL_COMPONENTS)\n  add_subdirectory(${dir})\nendforeach()\n")


def main():
    if not shutil.which("ninja") or not shutil.which("cmake"):
        print("FAIL: the check's tests build a tree with cmake and ninja, and one of them is missing")
        return 1
    with tempfile.TemporaryDirectory() as work:
        src, build = os.path.join(work, "src"), os.path.join(work, "build")
        make_tree(src)
        for command in (["cmake", "-S", src, "-B", build, "-G", "Ninja"], ["ninja", "-C", build]):
            done = subprocess.run(command, capture_output=True, text=True)
            if done.returncode != 0:
                print(f"FAIL: {' '.join(command)}:\n{done.stdout}{done.stderr}")
                return 1
        out = io.StringIO()
        with redirect_stdout(out), redirect_stderr(io.StringIO()):
            status = check_layering.check(src, build)
    report = out.getvalue().splitlines()

    failures = 0
    for name, _, _, _, _, expected in CASES:
        own = [line for line in report if name in line]
        if expected is None and own:
            failures += 1
            print(f"FAIL {name}: refused, though it may pass: {own}")
        elif expected is not None and not any(expected in line for line in own):
            failures += 1
            print(f"FAIL {name}: not refused as \"{expected}\"; the report: {own or report}")
    if status == 0:
        failures += 1
        print("FAIL: the check passed a tree with faults planted")
    print(f"{len(CASES) - failures} of {len(CASES)} cases as expected" if failures else "every case as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
