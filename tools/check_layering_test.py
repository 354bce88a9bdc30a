#!/usr/bin/env python3
"""The include check of tools/check_layering.py on small trees: each case
plants one include in a component of a three-component table and says
whether the check lets it pass."""
import io
import os
import sys
import tempfile
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

TABLE = """# low, then mid over low, then top over mid
ks_component(platform/low)
ks_component(platform/mid NEEDS platform/low)
ks_component(app/top NEEDS platform/mid
                           )
ks_component(app/top/inner NEEDS platform/low)
"""

# (file the include is planted in, the include, whether the check passes)
CASES = [
    ("platform/mid/a.cpp", "low/caf\u00e9.h", True),             # a need, by its platform/ path
    ("platform/mid/a.cpp", "mid/a.h", True),                       # its own header
    ("app/top/b.cpp", "mid/x.h", True),                            # a need
    ("app/top/b.cpp", "low/x.h", False),                           # a need of a need is no need
    ("platform/low/c.cpp", "mid/x.h", False),                      # upwards
    ("platform/low/c.h", "app/top/b.h", False),                    # upwards, by its root path
    ("platform/low/tests/t.cpp", "mid/x.h", True),                 # tests may use more
    ("platform/low/fuzz/f.cpp", "app/top/b.h", True),              # fuzz targets too
    ("app/top/inner/d.cpp", "low/x.h", True),                      # a folder of a component of its own
    ("app/top/inner/d.cpp", "mid/x.h", False),                     # ... with its own needs
    ("app/top/b.cpp", "QtWidgets/qwidget.h", True),                # nothing of the suite
    ("app/top/b.cpp", "vbparser.tab.hh", True),                    # a generated header
]


def run_case(path, include):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "cmake"))
        with open(os.path.join(root, "cmake", "KsComponents.cmake"), "w", encoding="utf-8") as f:
            f.write(TABLE)
        for folder in ("platform/low", "platform/mid", "app/top", "app/top/inner"):
            os.makedirs(os.path.join(root, folder), exist_ok=True)
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(f'// planted\n#include <string>\n  #  include "{include}"\n')
        out = io.StringIO()
        with redirect_stdout(out), redirect_stderr(io.StringIO()):
            passed = check_layering.check(root) == 0
        return passed, out.getvalue()


def main():
    failures = 0
    for path, include, expected in CASES:
        passed, report = run_case(path, include)
        if passed != expected:
            failures += 1
            print(f"FAIL {path} including \"{include}\": {'passed' if passed else 'failed'}; {report.strip()}")
        elif not passed and f"{path}:3:" not in report:
            failures += 1
            print(f"FAIL {path} including \"{include}\": the report names no line: {report.strip()}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
