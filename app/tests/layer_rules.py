#!/usr/bin/env python3
"""The layer rules, read from the sources: prints each line that breaks RULE
and exits 1, or exits 0 when none does.

    layer_rules.py ROOT RULE

Rules:
  engine-includes  the window (ui/, with its tests and benchmarks) and the
                   programs (app/) include no header of tags/: what they need
                   of the engine comes with core's headers.
  engine-names     neither do ui/ and app/ spell a name of the engine
                   (tags::..., a using of the tags namespace): core gives
                   them its own names (core/TagTypes.h). Their tests may read
                   a file back with the engine, as a witness of what was
                   written. The engine's failure type is let through while
                   failures are caught as the engine throws them.
  core-no-view     core/ (its tests too) spells no Qt name and nothing of a
                   view's geometry (mouse, buttons, pixels, column widths):
                   which press means what is the view's to decide.
  one-class-name   a class or struct that a header declares at namespace
                   level is declared at namespace level nowhere else, so that
                   each name means one class.
"""

import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".cpp"}

ENGINE_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]tags/')
ENGINE_NAME = re.compile(r"(?<![A-Za-z0-9_])tags\s*(::|;)")
ENGINE_FAILURE = re.compile(r"(?<![A-Za-z0-9_])tags::EMp3Error\b")
QT_NAME = re.compile(r"(?<![A-Za-z0-9_])(Q[A-Z][a-z][A-Za-z]*|Qt\s*::|Q_[A-Z]+)|#\s*include\s*<Q")
VIEW_NAME = re.compile(r"[Mm]ouse|[Cc]olumnWidth|(Left|Right|Middle)Button|[Pp]ixel|[Vv]iewport")
CLASS_AT_NAMESPACE_LEVEL = re.compile(r"^(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)(?:\s+final)?\s*(?::(?!:)|\{|$)")


def sources(root, folders, skip=()):
    for folder in folders:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            relative = path.relative_to(root)
            if path.suffix in SOURCE_SUFFIXES and path.is_file() and not any(
                relative.is_relative_to(s) for s in skip
            ):
                yield path, relative


def lines_of(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as source:
        yield from enumerate(source.read().splitlines(), start=1)


def engine_includes(root):
    for path, relative in sources(root, ["ui", "app"], skip=[pathlib.Path("app/tests")]):
        for number, line in lines_of(path):
            if ENGINE_INCLUDE.search(line):
                yield f"{relative}:{number}: {line.strip()}"


def engine_names(root):
    skip = [pathlib.Path("ui/tests"), pathlib.Path("app/tests")]
    for path, relative in sources(root, ["ui", "app"], skip=skip):
        for number, line in lines_of(path):
            if ENGINE_NAME.search(ENGINE_FAILURE.sub("", line)):
                yield f"{relative}:{number}: {line.strip()}"


def core_no_view(root):
    for path, relative in sources(root, ["core"]):
        for number, line in lines_of(path):
            if QT_NAME.search(line) or VIEW_NAME.search(line):
                yield f"{relative}:{number}: {line.strip()}"


def one_class_name(root):
    skip = [pathlib.Path(p) for p in ("core/tests", "tags/tests", "util/tests", "ui/tests", "ui/bench", "app/tests")]
    declared = {}  # name -> [(relative, number)]
    in_header = set()
    for path, relative in sources(root, ["tags", "util", "core", "ui", "app"], skip=skip):
        for number, line in lines_of(path):
            match = CLASS_AT_NAMESPACE_LEVEL.match(line)
            if match:
                declared.setdefault(match.group(1), []).append((relative, number))
                if path.suffix == ".h":
                    in_header.add(match.group(1))
    for name in sorted(in_header):
        places = declared[name]
        if len({relative for relative, _ in places}) > 1:
            where = ", ".join(f"{relative}:{number}" for relative, number in places)
            yield f"{name}: {where}"


RULES = {
    "engine-includes": (engine_includes, "include core's headers instead of the tag engine's"),
    "engine-names": (engine_names, "spell core's names (core/TagTypes.h) instead of the tag engine's"),
    "core-no-view": (core_no_view, "keep Qt and the view's geometry out of core"),
    "one-class-name": (one_class_name, "give each class its own name"),
}


def main(argv):
    if len(argv) != 3 or argv[2] not in RULES:
        print(f"usage: {argv[0]} ROOT {{{'|'.join(RULES)}}}", file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    if not (root / "core").is_dir():
        print(f"no core/ under {root}", file=sys.stderr)
        return 2
    check, advice = RULES[argv[2]]
    found = list(check(root))
    if found:
        print(f"{argv[2]}: {advice}:")
        for line in found:
            print(f"  {line}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
