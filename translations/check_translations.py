#!/usr/bin/env python3
"""Runs lupdate over the sources into a copy of the tree's .ts and fails on any
text without a finished English translation, on a translation that loses a
placeholder or the shortcut, on a translation that still holds Chinese (Han or
full-width punctuation), on a text translated two ways in two places, and on
a text the .ts keeps that the sources no longer have."""

import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

CHINESE = re.compile(r"[\u3000-\u303f\u3400-\u9fff\uf900-\ufaff\uff00-\uffef]")
PLACEHOLDER = re.compile(r"%(\d|[A-Z])")
# "&F" in "文件(&F)"; "&&" is a plain ampersand.
SHORTCUT = re.compile(r"&(?!&)(\w)")


def text_of(element) -> str:
    """The element's text with the characters lupdate writes as <byte value="xd"/>."""
    if element is None:
        return ""
    text = element.text or ""
    for child in element:
        if child.tag == "byte":
            text += chr(int(child.get("value").lstrip("x"), 16))
        text += child.tail or ""
    return text


def faults_of(ts: Path) -> list[str]:
    faults = []
    # One English for each Chinese text, whichever context shows it.
    english_of: dict[str, str] = {}
    for context in ET.parse(ts).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = text_of(message.find("source"))
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            text = text_of(translation)
            where = f"{name}: {source!r}"
            if kind in ("vanished", "obsolete"):
                faults.append(f"{where} is no longer in the sources")
            elif kind is not None or not text:
                faults.append(f"{where} has no finished translation")
            elif sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
                faults.append(f"{where} -> {text!r} does not keep the placeholders")
            elif bool(SHORTCUT.search(source)) != bool(SHORTCUT.search(text)):
                faults.append(f"{where} -> {text!r} does not keep the shortcut")
            elif CHINESE.search(text):
                faults.append(f"{where} -> {text!r} is not English")
            elif english_of.setdefault(source, text) != text:
                faults.append(f"{where} -> {text!r}, elsewhere {english_of[source]!r}")
    return faults


def main() -> int:
    lupdate, ts, sources, root = sys.argv[1], Path(sys.argv[2]), sys.argv[3], sys.argv[4]
    with tempfile.TemporaryDirectory() as folder:
        copy = Path(folder) / ts.name
        shutil.copyfile(ts, copy)
        run = subprocess.run([lupdate, "-locations", "none", "-no-ui-lines", "-I", root, f"@{sources}", "-ts", str(copy)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr, sep="\n")
            return 1
        # What lupdate says on its error stream names texts it could not take
        # (a tr() without a context, a class without Q_OBJECT), except that it
        # passes over the definitions of classes that are not its business.
        warnings = [line for line in run.stderr.splitlines()
                    if line.strip() and "Ignoring definition of undeclared qualified class" not in line]
        faults = warnings + faults_of(copy)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} untranslated or damaged texts" if faults else "every text has its English")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
