#!/usr/bin/env python3
"""The translation check against planted faults: each kind of damage is named,
a sound translation passes, and a text new in the sources fails until it is
translated."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import check_translations as check

LUPDATE = sys.argv.pop(1) if len(sys.argv) > 1 else "lupdate"

TS_HEAD = '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="en" sourcelanguage="zh_CN">\n'


def ts_of(messages: str) -> str:
    return TS_HEAD + f"<context><name>T</name>{messages}</context>\n</TS>\n"


def message(source: str, translation: str, kind: str = "") -> str:
    kind = f' type="{kind}"' if kind else ""
    return f"<message><source>{source}</source><translation{kind}>{translation}</translation></message>"


class CheckTranslationsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name: str, text: str) -> Path:
        path = Path(self.folder.name) / name
        path.write_text(text, encoding="utf-8")
        return path

    def test_each_fault_is_named_and_a_sound_translation_passes(self):
        # NAME: (message, what the fault says; empty for none)
        cases = {
            "sound": (message("文件(&amp;F)", "&amp;File"), ""),
            "sound with places and a line break": (
                message("共 %1 个<byte value=\"xd\"/>%2", "%1 files<byte value=\"xd\"/>%2"), ""),
            "unfinished": (message("取消", "", "unfinished"), "no finished translation"),
            "empty": (message("取消", ""), "no finished translation"),
            "vanished": (message("旧", "Old", "vanished"), "no longer in the sources"),
            "a place lost": (message("已保存 %1 个文件", "Saved files"), "placeholders"),
            "the shortcut lost": (message("退出(&amp;X)", "Exit"), "shortcut"),
            "Han kept": (message("歌名", "Title 歌名"), "not English"),
            "full-width punctuation kept": (message("是：", "Yes："), "not English"),
            "two Englishes for one text": (message("取消", "Cancel") + message("取消", "Abort"), "elsewhere 'Cancel'"),
        }
        for name, (text, fault) in cases.items():
            with self.subTest(name):
                faults = check.faults_of(self.write("case.ts", ts_of(text)))
                if fault:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(fault, faults[0])
                else:
                    self.assertEqual(faults, [])

    def test_a_text_new_in_the_sources_fails_until_translated(self):
        source = self.write("Page.cpp", '#include "Page.h"\n'
                                        'void TPage::Build() { setText(tr("新的文字")); }\n'
                                        'void TPage::Other() { setText(tr("旧的文字")); }\n')
        header = self.write("Page.h", "class TPage : public QWidget {\n    Q_OBJECT\n    void Build();\n"
                                      "    void Other();\n};\n")
        sources = self.write("sources.lst", f"{header}\n{source}\n")
        ts = self.write("page.ts", ts_of(message("旧的文字", "Old text")).replace("<name>T</name>",
                                                                              "<name>TPage</name>"))
        run = lambda: subprocess.run([sys.executable, check.__file__, LUPDATE, str(ts), str(sources),
                                      self.folder.name], capture_output=True, text=True)
        failed = run()
        self.assertEqual(failed.returncode, 1, failed.stdout + failed.stderr)
        self.assertIn("'新的文字' has no finished translation", failed.stdout)
        ts.write_text(ts_of(message("旧的文字", "Old text") + message("新的文字", "New text")).replace(
            "<name>T</name>", "<name>TPage</name>"), encoding="utf-8")
        passed = run()
        self.assertEqual(passed.returncode, 0, passed.stdout + passed.stderr)


if __name__ == "__main__":
    unittest.main()
