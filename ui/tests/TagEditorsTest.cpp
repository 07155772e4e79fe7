// The three kinds of tag editor hand back exactly what they were given until
// the user changes what they show.

#include "ui/widgets/TagComboBox.h"
#include "ui/widgets/TagEdit.h"
#include "ui/widgets/TagMemo.h"

#include <QtTest>

using namespace varnel::ui;

// Sets a text on a line edit, a memo and a combo box with SetTagText and compares what TagText
// gives back, first with no input, then after key presses or a change of index. The first test
// runs once per row of its data function and reaches the widgets through their shared base,
// TTagValueEditor. Each run builds its own widgets, so no test depends on another.
class TagEditorsTest : public QObject {
    Q_OBJECT

private slots:
    void untouchedTextsComeBackUnchanged_data() {
        QTest::addColumn<QByteArray>("given");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("chinese") << QByteArray("歌手甲");
        QTest::newRow("crlf") << QByteArray("one\r\ntwo\r\n");
        QTest::newRow("cr") << QByteArray("one\rtwo");
        // With three different line ends in one text, putting a single remembered line end back
        // into the shown text could not rebuild it.
        QTest::newRow("mixed") << QByteArray("a\nb\r\nc\rd");
        QTest::newRow("trailing blanks") << QByteArray("  padded  ");
        QTest::newRow("genre number") << QByteArray("(17)");
        QTest::newRow("two genres") << QByteArray("Rock; Pop");
        QTest::newRow("track of total") << QByteArray("3/12");
    }
    void untouchedTextsComeBackUnchanged() {
        QFETCH(QByteArray, given);
        const std::string text = given.toStdString();
        TTagEdit edit;
        TTagMemo memo;
        TTagComboBox combo;
        // Of the texts given, only the empty one equals an entry; "Rock; Pop" merely contains one.
        combo.SetEntries({QString(), QStringLiteral("Blues"), QStringLiteral("Rock")});
        for (TTagValueEditor* editor : std::initializer_list<TTagValueEditor*>{&edit, &memo, &combo}) {
            editor->SetTagText(text);
            QCOMPARE(editor->TagText(), text);
        }
    }

    void editedTextsComeBackAsShown() {
        TTagEdit edit;
        edit.SetTagText("old");
        QTest::keyClicks(&edit, QStringLiteral("er"));
        // The typed letters land in front, "er" + "old", so SetTagText leaves the cursor at the
        // start.
        QCOMPARE(edit.TagText(), std::string("erold"));

        // An edited memo keeps the line end the given text used.
        TTagMemo memo;
        memo.SetTagText("a\r\nb");
        memo.moveCursor(QTextCursor::End);
        QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, QStringLiteral("c"));
        QCOMPARE(memo.TagText(), std::string("a\r\nb\r\nc"));
        // This text has no line end to copy, so the new one is a plain \n; the \r\n of the text
        // before must not linger.
        memo.SetTagText("x");
        memo.moveCursor(QTextCursor::End);
        QTest::keyClick(&memo, Qt::Key_Return);
        QCOMPARE(memo.TagText(), std::string("x\n"));
    }

    void aSelectorShowsATextThatIsNoneOfItsEntries() {
        TTagComboBox combo;
        combo.SetEntries({QString(), QStringLiteral("Blues"), QStringLiteral("Rock")});
        combo.SetTagText("(17)");
        QVERIFY(combo.ShowsExtraEntry());
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.currentText(), QStringLiteral("(17)"));
        // Index 1 is still "Blues" with the extra entry present, so that entry does not push the
        // list's own ones along.
        combo.setCurrentIndex(1);
        QCOMPARE(combo.TagText(), std::string("Blues"));
        combo.SetTagText("Rock");
        QVERIFY(!combo.ShowsExtraEntry());
        // The extra entry goes as soon as a listed text is set: 4 entries become 3, and "Rock" is
        // at its own index 2.
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentIndex(), 2);
        combo.SetTagText("rock");  // entries match exactly, letter case included
        QVERIFY(combo.ShowsExtraEntry());
        QCOMPARE(combo.TagText(), std::string("rock"));
    }
};

QTEST_MAIN(TagEditorsTest)
#include "TagEditorsTest.moc"
