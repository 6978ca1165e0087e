#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder on its own floor or above.

The folders are floors: base/ at the bottom, then ui/, then net/ and components/ (beside each
other, neither includes the other), then engine/, then service/ and installer/, then client/.
client/ holds the window program, which must not include service/; only the executable's root
(client/pellar_main.cpp), which picks the program's life, stands above every folder.
Usage: check_floors.py [source root]
"""
import pathlib
import re
import sys

# What each folder may include besides itself.
ALLOWED = {
    "base": set(),
    "ui": {"base"},
    "net": {"base", "ui"},
    "components": {"base", "ui"},
    "engine": {"base", "ui", "net", "components"},
    "service": {"base", "ui", "net", "components", "engine"},
    "installer": {"base", "ui", "net", "components", "engine"},
    "client": {"base", "ui", "net", "components", "engine"},
}
# Files allowed to include every folder of the product.
ROOTS = {"client/pellar_main.cpp"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)


def violations(root: pathlib.Path):
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".c", ".rc"):
                continue
            relative = path.relative_to(root).as_posix()
            if relative in ROOTS:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                if target != folder and target in ALLOWED and target not in allowed:
                    line = text.count("\n", 0, match.start()) + 1
                    yield f"{relative}:{line}: {folder}/ includes {target}/, which is not below it"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = list(violations(root))
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) point up or sideways a floor")
        return 1
    print("every include points down a floor")
    return 0


if __name__ == "__main__":
    sys.exit(main())
