// The single-file page: focusing a row fills it, Update writes what it shows,
// Reset brings the record back, the copy buttons move the six shared fields,
// and texts the user did not touch go back to the file unchanged.

#include "UiTestSupport.h"
#include "core/TagEditor.h"
#include "tags/Mp3Classes.h"
#include "ui/MainFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::tags::TMp3;
using varnel::ui::test::TV1;
using varnel::ui::test::TV2Frame;
using varnel::ui::test::WriteMp3;

class TagEditorPageTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir Folder_;
    std::unique_ptr<TMainForm> Form_;
    QString Tagged_;    // both tags
    QString Untagged_;  // no tag at all

    template <class T>
    T* Child(const char* name) {
        T* child = Form_->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) qFatal("no control named %s", name);
        return child;
    }
    QString Text(const char* name) {
        QWidget* widget = Child<QWidget>(name);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText();
        qFatal("%s has no text", name);
    }
    QTreeView* List() { return Child<QTreeView>("Mp3List"); }
    void Focus(int row) {
        List()->setCurrentIndex(List()->model()->index(row, 1));
        QApplication::processEvents();
    }
    QString Cell(int row, int column) { return List()->model()->index(row, column).data().toString(); }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void init() {
        QDir folder(Folder_.path());
        Tagged_ = WriteMp3(folder, QStringLiteral("tagged.mp3"), 40,
                           TV1{"Song", "Singer", "Album", "1999", "Nice", 17},
                           {{"TIT2", "Song Two"},
                            {"TPE1", "Singer Two"},
                            {"TRCK", "3/12"},
                            {"TCON", "(17)"},
                            {"TOPE", "Someone"}});
        Untagged_ = WriteMp3(folder, QStringLiteral("plain.mp3"), 40);
        Form_ = std::make_unique<TMainForm>();
        Form_->AddFiles({Tagged_, Untagged_});
        QCOMPARE(List()->model()->rowCount(), 2);
    }

    void cleanup() { Form_.reset(); }

    void focusingARowFillsThePage() {
        Focus(0);
        QVERIFY(Child<QCheckBox>("chkID3v1")->isChecked());
        QVERIFY(Child<QCheckBox>("chkID3v2")->isChecked());
        QCOMPARE(Text("edtTitle"), QStringLiteral("Song"));
        QCOMPARE(Text("edtArtist"), QStringLiteral("Singer"));
        QCOMPARE(Text("edtYear"), QStringLiteral("1999"));
        QCOMPARE(Text("cbbGenre"), QStringLiteral("Rock"));
        QCOMPARE(Text("edtTitle2"), QStringLiteral("Song Two"));
        QCOMPARE(Text("edtOriginal2"), QStringLiteral("Someone"));
        // Texts that are none of the selectors' entries are shown as they are.
        QCOMPARE(Text("cbbTrack2"), QStringLiteral("3/12"));
        QCOMPARE(Text("cbbGenre2"), QStringLiteral("(17)"));
        QVERIFY(Child<QWidget>("edtTitle")->isEnabled());
        QVERIFY(Child<QWidget>("memLyric2")->isEnabled());
        const QStringList info = Text("memMp3Info").split(QLatin1Char('\n'));
        QCOMPARE(info.size(), 11);
        QVERIFY(info[0].startsWith(QStringLiteral("文件大小: ")));
        QCOMPARE(info[2], QStringLiteral("MPEG 1.0  Layer III"));
        QVERIFY(info[3].endsWith(QStringLiteral(" kbit")));
        QCOMPARE(info[6], QString());
        QVERIFY(info[7].startsWith(QStringLiteral("CRC: ")));
        QString expected = QString::fromStdString(varnel::core::FormatMp3Info(TMp3(Tagged_.toStdString())));
        expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        expected.chop(1);
        QCOMPARE(Text("memMp3Info"), expected);

        Focus(1);
        QVERIFY(!Child<QCheckBox>("chkID3v1")->isChecked());
        QCOMPARE(Text("edtTitle"), QString());
        QCOMPARE(Text("cbbTrack2"), QString());
        QVERIFY(!Child<QWidget>("edtTitle")->isEnabled());
        QVERIFY(!Child<QWidget>("edtArtistWebpage2")->isEnabled());

        // Emptying the list shows an empty record again.
        Form_->findChild<QAction*>(QStringLiteral("ClearListAction"))->trigger();
        QCOMPARE(List()->model()->rowCount(), 0);
        QVERIFY(!Child<QCheckBox>("chkID3v2")->isChecked());
        QVERIFY(!Child<QWidget>("edtTitle2")->isEnabled());
        QCOMPARE(Text("memMp3Info"), QString());
    }

    void updateWritesTheFileAndTheRow() {
        Focus(0);
        Child<QLineEdit>("edtTitle")->selectAll();
        QTest::keyClicks(Child<QLineEdit>("edtTitle"), QStringLiteral("New Title"));
        Child<QLineEdit>("edtAlbum2")->setText(QStringLiteral("专辑二"));
        Child<QLineEdit>("edtAlbum2")->setModified(true);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(Cell(0, 1), QStringLiteral("New Title"));
        const TMp3 written(Tagged_.toStdString());
        QCOMPARE(QString::fromStdString(written.Title()), QStringLiteral("New Title"));
        QCOMPARE(QString::fromStdString(written.Album2()), QStringLiteral("专辑二"));
        // What the user left alone reads back as it was, odd track text included.
        QCOMPARE(QString::fromStdString(written.Track2()), QStringLiteral("3/12"));
        QCOMPARE(QString::fromStdString(written.Genre2()), QStringLiteral("(17)"));
        QCOMPARE(QString::fromStdString(written.Artist()), QStringLiteral("Singer"));

        // Unticking a box removes that tag; the row keeps its cells.
        Child<QCheckBox>("chkID3v1")->setChecked(false);
        QVERIFY(!Child<QWidget>("edtTitle")->isEnabled());
        Child<QPushButton>("btnUpdate")->click();
        QVERIFY(!TMp3(Tagged_.toStdString()).HasID3v1());
        QVERIFY(TMp3(Tagged_.toStdString()).HasID3v2());
        QCOMPARE(Cell(0, 1), QStringLiteral("New Title"));
    }

    void updateOfAnUntouchedPageChangesNoByte() {
        Focus(0);
        const std::string before = varnel::ui::test::ReadBytes(Tagged_);
        Child<QPushButton>("btnUpdate")->click();
        const TMp3 after(Tagged_.toStdString());
        QCOMPARE(QString::fromStdString(after.Title2()), QStringLiteral("Song Two"));
        QCOMPARE(QString::fromStdString(after.Track2()), QStringLiteral("3/12"));
        QCOMPARE(QString::fromStdString(after.Genre2()), QStringLiteral("(17)"));
        QCOMPARE(after.Genre(), std::string("Rock"));
        // The ID3v1 block is rewritten with the very bytes it had.
        const std::string now = varnel::ui::test::ReadBytes(Tagged_);
        QCOMPARE(now.substr(now.size() - 128), before.substr(before.size() - 128));
    }

    void memoKeepsItsLineEnds() {
        const QString path = WriteMp3(QDir(Folder_.path()), QStringLiteral("comment.mp3"), 40, std::nullopt,
                                      {{"COMM", std::string("eng\0line one\r\nline two", 23)}});
        Form_->AddFiles({path});
        Focus(2);
        auto* memo = Child<QPlainTextEdit>("memComment2");
        QCOMPARE(memo->toPlainText(), QStringLiteral("line one\nline two"));
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(TMp3(path.toStdString()).Comment2(), std::string("line one\r\nline two"));

        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("three"));
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(TMp3(path.toStdString()).Comment2(), std::string("line one\r\nline two\r\nthree"));
    }

    void resetBringsTheRecordBack() {
        Focus(0);
        Child<QLineEdit>("edtArtist")->setText(QStringLiteral("typed"));
        Child<QCheckBox>("chkID3v2")->setChecked(false);
        Child<QComboBox>("cbbTrack2")->setCurrentIndex(5);
        Child<QPushButton>("btnReset")->click();
        QCOMPARE(Text("edtArtist"), QStringLiteral("Singer"));
        QVERIFY(Child<QCheckBox>("chkID3v2")->isChecked());
        QCOMPARE(Text("cbbTrack2"), QStringLiteral("3/12"));
        QVERIFY(Child<QWidget>("edtTitle2")->isEnabled());
    }

    void copyButtonsMoveTheSixSharedFields() {
        Focus(0);
        Child<QPushButton>("btnCopyFrom")->click();
        QCOMPARE(Text("edtTitle2"), QStringLiteral("Song"));
        QCOMPARE(Text("edtArtist2"), QStringLiteral("Singer"));
        QCOMPARE(Text("cbbGenre2"), QStringLiteral("Rock"));
        QCOMPARE(Text("memComment2"), QStringLiteral("Nice"));
        QCOMPARE(Text("cbbTrack2"), QStringLiteral("3/12"));
        QCOMPARE(Text("edtOriginal2"), QStringLiteral("Someone"));

        const QString forty(40, QLatin1Char('x'));
        Child<QLineEdit>("edtTitle2")->setText(forty);
        Child<QLineEdit>("edtTitle2")->setModified(true);
        Child<QPushButton>("btnCopyTo")->click();
        QCOMPARE(Text("edtTitle"), forty);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(Cell(0, 1), forty);
        QCOMPARE(QString::fromStdString(TMp3(Tagged_.toStdString()).Title()), forty.left(30));
        QCOMPARE(QString::fromStdString(TMp3(Tagged_.toStdString()).Genre2()), QStringLiteral("Rock"));
    }

    void aFileWithoutTagsGainsOneWhenTicked() {
        Focus(1);
        Child<QCheckBox>("chkID3v1")->setChecked(true);
        QVERIFY(Child<QWidget>("edtTitle")->isEnabled());
        Child<QLineEdit>("edtTitle")->setText(QStringLiteral("Fresh"));
        Child<QLineEdit>("edtTitle")->setModified(true);
        Child<QPushButton>("btnUpdate")->click();
        const TMp3 written(Untagged_.toStdString());
        QVERIFY(written.HasID3v1());
        QVERIFY(!written.HasID3v2());
        QCOMPARE(written.Title(), std::string("Fresh"));
        QCOMPARE(Cell(1, 1), QStringLiteral("Fresh"));
    }
};

QTEST_MAIN(TagEditorPageTest)
#include "TagEditorPageTest.moc"
