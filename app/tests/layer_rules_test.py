#!/usr/bin/env python3
"""layer_rules.py against a small planted tree: each break is caught and
named by file and line, and what the rules allow passes."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

RULES = pathlib.Path(__file__).with_name("layer_rules.py")

# (name, rule, file, line, caught)
CASES = [
    ("WindowIncludesEngine", "engine-includes", "ui/pages/Page.cpp", '#include "tags/Mp3Classes.h"', True),
    ("CliIncludesEngine", "engine-includes", "app/cli/CliThing.cpp", '#  include <tags/TextCodec.h>', True),
    ("WindowTestIncludesEngine", "engine-includes", "ui/tests/PageTest.cpp", '#include "tags/Mp3Classes.h"', True),
    ("WindowIncludesCore", "engine-includes", "ui/pages/Page.cpp", '#include "core/TagTypes.h"', False),
    ("WindowSpellsEngineType", "engine-names", "ui/pages/Page.h", "std::vector<tags::TPicture> Pictures_;", True),
    ("CliSpellsEngineTable", "engine-names", "app/cli/CliThing.cpp", "for (auto g : varnel::tags::GenreNames) {}",
     True),
    ("WindowUsesEngineNamespace", "engine-names", "ui/main/Form.cpp", "using namespace varnel::tags;", True),
    ("WindowAliasesEngineNamespace", "engine-names", "ui/main/Form.cpp", "namespace t = varnel::tags;", True),
    ("CliCatchesEngineFailure", "engine-names", "app/cli/CliThing.cpp", "} catch (const tags::EMp3Error& e) {",
     False),
    ("WindowSpellsCoreName", "engine-names", "ui/pages/Page.h", "std::vector<core::TPicture> Pictures_;", False),
    ("WindowTestReadsBackWithEngine", "engine-names", "ui/tests/PageTest.cpp", "varnel::tags::TMp3 record(path);",
     False),
    ("WordEndingInTags", "engine-names", "ui/pages/Page.cpp", "int lotsoftags::count = 0;", False),
    ("CoreSpellsQtType", "core-no-view", "core/Thing.h", "QString Name;", True),
    ("CoreIncludesQt", "core-no-view", "core/Thing.cpp", "#include <QtCore>", True),
    ("CoreSpellsQtNamespace", "core-no-view", "core/Thing.cpp", "auto b = Qt::LeftButton;", True),
    ("CoreTestSpellsQt", "core-no-view", "core/tests/ThingTest.cpp", "Q_OBJECT", True),
    ("CoreTakesMouse", "core-no-view", "core/TrackList.h", "bool MouseDown(bool leftButton, int x);", True),
    ("CoreTakesColumnWidth", "core-no-view", "core/TrackList.h", "void Toggle(int checkColumnWidth);", True),
    ("CoreTrackWidth", "core-no-view", "core/NameMask.h", "int TrackWidth(std::string_view format);", False),
    ("CoreHeaderClickRule", "core-no-view", "core/ListOrder.h", "TListSort NextSortOnClick(int column);", False),
]


def run(root, rule):
    return subprocess.run([sys.executable, str(RULES), str(root), rule], capture_output=True, text=True)


class LayerRulesTest(unittest.TestCase):
    def test_each_planted_line(self):
        for name, rule, file, line, caught in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                (root / "core").mkdir()
                path = root / file
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text("// planted\n" + line + "\n", encoding="utf-8")
                result = run(root, rule)
                self.assertEqual(result.returncode, 1 if caught else 0, result.stdout + result.stderr)
                if caught:
                    self.assertIn(f"{file}:2: {line.strip()}", result.stdout)

    def test_a_class_name_a_header_declares_twice(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            files = {
                "core/TagEditor.h": "class TTagEditorPage {\n};\n",
                "ui/pages/TagEditorPage.h": "class TTagEditorPage : public QWidget {\n};\n",
                # Nested classes and classes local to a .cpp may share a name.
                "core/TrackList.h": "class TTrackList {\n    struct TRow {};\n};\n",
                "core/NameParser.cpp": "struct TRow {\n};\n",
                "core/ChineseConvert.cpp": "struct TTargetRow {\n};\n",
                "ui/dialogs/ChineseConvertDialog.cpp": "struct TTargetRow {\n};\n",
                # A declaration ahead of use is no second class.
                "ui/main/MainFrm.h": "class TTagEditorPage;\n",
            }
            for file, text in files.items():
                (root / file).parent.mkdir(parents=True, exist_ok=True)
                (root / file).write_text(text, encoding="utf-8")
            result = run(root, "one-class-name")
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn("TTagEditorPage: core/TagEditor.h:1, ui/pages/TagEditorPage.h:1\n", result.stdout)
            self.assertNotIn("TRow", result.stdout)
            self.assertNotIn("TTargetRow", result.stdout)


if __name__ == "__main__":
    unittest.main()
