// The single-file page: focusing a row fills it, Update writes what it shows,
// Reset brings the record back, the copy buttons move the six shared fields,
// and texts the user did not touch go back to the file unchanged.

#include "UiTestSupport.h"
#include "core/TagEditor.h"
#include "ui/main/MainFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include <unistd.h>

using namespace varnel::ui;
using varnel::tags::TMp3;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TV1;
using varnel::ui::test::WriteMp3;

// Each test gets a new window over two freshly written files: row 0 has both tags, row 1 has none,
// and a file the test adds itself lands on row 2. Tests act through the page's controls and then
// read the file again with a new TMp3, so they check what reached the disk and not what the window
// remembers.
class TagEditorPageTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    // One folder serves the whole run, so init has to write both files again to undo what the test
    // before did to them. Files left by other tests do no harm, as the window lists only the paths
    // it is given.
    QTemporaryDir Folder_;
    std::unique_ptr<TMainForm> Form_;
    QString Tagged_;    // both tags
    QString Untagged_;  // no tag at all

    // Callers use the pointer at once, so a control that is absent, or is not a T, ends the run
    // with its name instead of a crash on null.
    template <class T>
    T* Child(const char* name) {
        T* child = Form_->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) qFatal("no control named %s", name);
        return child;
    }
    // Reads line edits, selectors and memos alike. Any other widget stops the run; qFatal doesn't
    // return, which is why no return follows it.
    QString Text(const char* name) {
        QWidget* widget = Child<QWidget>(name);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText();
        qFatal("%s has no text", name);
    }
    QTreeView* List() { return Child<QTreeView>("Mp3List"); }
    // Changing the current row is what makes the page load a record. The event loop then runs
    // once, so posted work is done before the caller looks at the controls.
    void Focus(int row) {
        List()->setCurrentIndex(List()->model()->index(row, 1));
        QApplication::processEvents();
    }
    QString Cell(int row, int column) { return List()->model()->index(row, column).data().toString(); }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void init() {
        QDir folder(Folder_.path());
        // The two tags hold different texts for the same field, Song against Song Two, so a mix-up
        // between them shows. Genre 17 appears by name as Rock in the ID3v1 part, while the ID3v2
        // text (17) is kept as written.
        Tagged_ = WriteMp3(
            folder, QStringLiteral("tagged.mp3"), 40, TV1{"Song", "Singer", "Album", "1999", "Nice", 17},
            {{"TIT2", "Song Two"}, {"TPE1", "Singer Two"}, {"TRCK", "3/12"}, {"TCON", "(17)"}, {"TOPE", "Someone"}});
        Untagged_ = WriteMp3(folder, QStringLiteral("plain.mp3"), 40);
        Form_ = std::make_unique<TMainForm>();
        Form_->AddFiles({Tagged_, Untagged_});
        QCOMPARE(List()->model()->rowCount(), 2);
    }

    // Runs after a failed test too, so the window is gone before init writes the files anew.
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
        // The box must show FormatMp3Info's text with newlines for its carriage returns and
        // without its last character; the same two changes are made to the expected text.
        QString expected = QString::fromStdString(varnel::core::FormatMp3Info(TMp3(Tagged_.toStdString())));
        expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        expected.chop(1);
        QCOMPARE(Text("memMp3Info"), expected);

        // Row 0 has just filled the page, so this also proves that its values are cleared for a
        // file without tags.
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
        // Real key presses set the line edit's modified flag by themselves, unlike the setText
        // call below.
        QTest::keyClicks(Child<QLineEdit>("edtTitle"), QStringLiteral("New Title"));
        Child<QLineEdit>("edtAlbum2")->setText(QStringLiteral("专辑二"));
        // QLineEdit::setText clears the modified flag. Setting it by hand makes the text count as
        // typed by the user; without it the page could take the field for one left alone.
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
        // An ID3v1 tag is the last 128 bytes of a file, so counting from each end compares just
        // that block, even if the ID3v2 tag in front has changed length.
        QCOMPARE(now.substr(now.size() - 128), before.substr(before.size() - 128));
    }

    void memoKeepsItsLineEnds() {
        // The length is given because a plain char pointer would stop at the NUL after eng. 3 + 1
        // + 8 + 2 + 8 makes 22; the 23rd byte is the literal's own closing NUL, which Comment2
        // doesn't return.
        const QString path = WriteMp3(QDir(Folder_.path()), QStringLiteral("comment.mp3"), 40, std::nullopt,
                                      {{"COMM", std::string("eng\0line one\r\nline two", 23)}});
        Form_->AddFiles({path});
        Focus(2);
        auto* memo = Child<QPlainTextEdit>("memComment2");
        // QPlainTextEdit hands out its lines with a bare newline, so the carriage returns are lost
        // on the page and Update can't simply write back what the memo returns.
        QCOMPARE(memo->toPlainText(), QStringLiteral("line one\nline two"));
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(TMp3(path.toStdString()).Comment2(), std::string("line one\r\nline two"));

        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("three"));
        Child<QPushButton>("btnUpdate")->click();
        // An edited memo must come out with the file's line ends throughout: the break just typed
        // gets a carriage return as well, and the old one keeps its own.
        QCOMPARE(TMp3(path.toStdString()).Comment2(), std::string("line one\r\nline two\r\nthree"));
    }

    void resetBringsTheRecordBack() {
        Focus(0);
        Child<QLineEdit>("edtArtist")->setText(QStringLiteral("typed"));
        Child<QCheckBox>("chkID3v2")->setChecked(false);
        // Entry 5 replaces 3/12, which is no entry of the selector. Reset therefore has to restore
        // a free text and can't do it by selecting an index.
        Child<QComboBox>("cbbTrack2")->setCurrentIndex(5);
        Child<QPushButton>("btnReset")->click();
        QCOMPARE(Text("edtArtist"), QStringLiteral("Singer"));
        QVERIFY(Child<QCheckBox>("chkID3v2")->isChecked());
        QCOMPARE(Text("cbbTrack2"), QStringLiteral("3/12"));
        // The editors were disabled when the box was unticked, so restoring the box has to enable
        // them again.
        QVERIFY(Child<QWidget>("edtTitle2")->isEnabled());
    }

    void copyButtonsMoveTheSixSharedFields() {
        Focus(0);
        Child<QPushButton>("btnCopyFrom")->click();
        QCOMPARE(Text("edtTitle2"), QStringLiteral("Song"));
        QCOMPARE(Text("edtArtist2"), QStringLiteral("Singer"));
        QCOMPARE(Text("cbbGenre2"), QStringLiteral("Rock"));
        QCOMPARE(Text("memComment2"), QStringLiteral("Nice"));
        // Track and original artist are not among the fields the two tags share, so they keep
        // their ID3v2 values through the copy.
        QCOMPARE(Text("cbbTrack2"), QStringLiteral("3/12"));
        QCOMPARE(Text("edtOriginal2"), QStringLiteral("Someone"));

        // An ID3v1 title has room for 30 bytes. The page shows all 40 letters after the copy, and
        // only Update cuts them, so the cell, the editor and the file must all end up with the
        // first 30.
        const QString forty(40, QLatin1Char('x'));
        Child<QLineEdit>("edtTitle2")->setText(forty);
        Child<QLineEdit>("edtTitle2")->setModified(true);
        Child<QPushButton>("btnCopyTo")->click();
        QCOMPARE(Text("edtTitle"), forty);
        Child<QPushButton>("btnUpdate")->click();
        // The editor and the list show what the file holds.
        QCOMPARE(Cell(0, 1), forty.left(30));
        QCOMPARE(Text("edtTitle"), forty.left(30));
        QCOMPARE(QString::fromStdString(TMp3(Tagged_.toStdString()).Title()), forty.left(30));
        // The genre was (17) before the copy and no modified flag was set by hand here, so a
        // copied value must count as a change and be written.
        QCOMPARE(QString::fromStdString(TMp3(Tagged_.toStdString()).Genre2()), QStringLiteral("Rock"));
    }

    void aFailedLoadLeavesNothingToWrite_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the file deleted") << QStringLiteral("deleted");
        QTest::newRow("the file no longer an MP3") << QStringLiteral("not an MP3");
        QTest::newRow("the file unreadable") << QStringLiteral("unreadable");
    }

    // Focus A, then B whose file cannot be loaded, then B readable again:
    // Update must not write A's values (or an empty record) into B.
    void aFailedLoadLeavesNothingToWrite() {
        QFETCH(QString, how);
        // Root reads whatever the permission bits say; the suite runs this
        // case again as an unprivileged user.
        if (how == QStringLiteral("unreadable") && ::geteuid() == 0) QSKIP("root ignores permission bits");
        const QString other = WriteMp3(QDir(Folder_.path()), QStringLiteral("other.mp3"), 40,
                                       TV1{"B title", "", "", "", "", 255}, {{"TIT2", "B two"}});
        Form_->AddFiles({other});
        // Kept for two uses: to make the file loadable again later, and to prove that Update left
        // it alone.
        const std::string otherBytes = varnel::ui::test::ReadBytes(other);
        // Fills the page with the first file's values, the ones that must not end up in the other
        // file.
        Focus(0);
        QCOMPARE(Text("edtArtist"), QStringLiteral("Singer"));
        if (how == QStringLiteral("deleted")) {
            QVERIFY(QFile::remove(other));
        } else if (how == QStringLiteral("unreadable")) {
            // A permission change leaves size and time alone, so the file
            // is read again only once its record has left the cache.
            QStringList fillers;
            // There must be more fillers than the record cache holds, or other.mp3 would still
            // come from memory and its load would succeed. They are added after it, so it stays on
            // row 2.
            for (int i = 0; i < 50; ++i) {
                fillers << WriteMp3(QDir(Folder_.path()), QStringLiteral("fill%1.mp3").arg(i), 1);
            }
            Form_->AddFiles(fillers);
            // With write permission alone the file is still there but can't be opened for reading.
            QVERIFY(QFile::setPermissions(other, QFileDevice::WriteOwner));
        } else {
            QFile broken(other);
            QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 4000 letters x hold no MPEG frame, so the file exists and can be read but is not an
            // MP3.
            broken.write(QByteArray(4000, 'x'));
        }
        {
            // Must exist before the row is focused, since the failed load opens a message box that
            // somebody has to close. Exactly one box is expected, and it names the file.
            TBoxAnswerer answerer;
            Focus(2);
            QCOMPARE(answerer.Seen().size(), 1u);
            QVERIFY(answerer.Seen()[0].Text.contains(QStringLiteral("other.mp3")));
        }
        // The page must fall back to an empty, disabled record and not keep the first file's
        // values beside the new row.
        QVERIFY(!Child<QCheckBox>("chkID3v1")->isChecked());
        QVERIFY(!Child<QCheckBox>("chkID3v2")->isChecked());
        for (const char* editor : {"edtTitle", "edtArtist", "edtTitle2", "edtOriginal2", "cbbTrack2"}) {
            QCOMPARE(Text(editor), QString());
            QVERIFY(!Child<QWidget>(editor)->isEnabled());
        }
        QCOMPARE(Text("memMp3Info"), QString());

        if (how == QStringLiteral("unreadable")) {
            // Read permission comes back before the file is used again; both ReadBytes and the
            // later Reset need it.
            QVERIFY(QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        // The file is whole again from here on, so a write would succeed. Only the page knowing
        // that its load failed keeps Update from making one.
        varnel::testing::WriteBytes(other.toStdString(), otherBytes);
        // Even with a box ticked by hand and a typed value, nothing is written.
        Child<QCheckBox>("chkID3v1")->setChecked(true);
        Child<QLineEdit>("edtArtist")->setText(QStringLiteral("typed"));
        // Stays alive to the end of the test, so the empty Seen() there covers the Update that
        // writes nothing, the Reset and the last Update.
        TBoxAnswerer answerer;
        Child<QPushButton>("btnUpdate")->click();
        QVERIFY(varnel::ui::test::ReadBytes(other) == otherBytes);
        // The row keeps the title it got when the file was added; neither the failed load nor the
        // Update replaces it.
        QCOMPARE(Cell(2, 1), QStringLiteral("B title"));

        // Reset loads the file; from then on Update writes what it shows.
        Child<QPushButton>("btnReset")->click();
        QCOMPARE(Text("edtTitle"), QStringLiteral("B title"));
        QCOMPARE(Text("edtArtist"), QString());
        QVERIFY(Child<QCheckBox>("chkID3v2")->isChecked());
        QVERIFY(Text("memMp3Info").startsWith(QStringLiteral("文件大小: ")));
        Child<QLineEdit>("edtTitle2")->setText(QStringLiteral("B edited"));
        Child<QLineEdit>("edtTitle2")->setModified(true);
        Child<QPushButton>("btnUpdate")->click();
        const TMp3 written(other.toStdString());
        QCOMPARE(written.Title2(), std::string("B edited"));
        // The artist typed before Reset must be gone for good, so it may not turn up in the file
        // either.
        QCOMPARE(written.Artist(), std::string());
        QCOMPARE(written.Original2(), std::string());
        QVERIFY(answerer.Seen().empty());
    }

    void updateShowsTheNewFileSize() {
        Focus(0);
        const auto sizeShown = [this] { return Text("memMp3Info").split(QLatin1Char('\n')).front(); };
        // Builds a new QFileInfo on each call, so the size is the one on disk at that moment and
        // not one remembered from before Update.
        const auto sizeOnDisk = [this] { return QStringLiteral("文件大小: %1 字节").arg(QFileInfo(Tagged_).size()); };
        QCOMPARE(sizeShown(), sizeOnDisk());
        // 500 letters make the ID3v2 tag outgrow its old space, so the file size has to change; a
        // short text might leave it as it was.
        Child<QLineEdit>("edtLyricist2")->setText(QString(500, QLatin1Char('w')));
        Child<QLineEdit>("edtLyricist2")->setModified(true);
        const QString before = sizeShown();
        Child<QPushButton>("btnUpdate")->click();
        QVERIFY(sizeShown() != before);
        QCOMPARE(sizeShown(), sizeOnDisk());
        // The second round goes the other way: dropping the whole tag must be reflected in the
        // size line too.
        Child<QCheckBox>("chkID3v2")->setChecked(false);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(sizeShown(), sizeOnDisk());
    }

    // The MPEG box shows the size line of a file of up to 100 MB whole, in
    // the window's font and in a larger one, without a scroll bar.
    void mpegBoxShowsTheSizeOfALargeFileWhole() {
        // The scroll bar's range comes from the real layout, so the window has to be on screen
        // before it is measured.
        Form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form_.get()));
        Focus(0);
        auto* info = Child<QPlainTextEdit>("memMp3Info");
        const QString shown = info->toPlainText();
        for (const int larger : {0, 4}) {
            QFont font = Form_->font();
            font.setPointSize(font.pointSize() + larger);
            // The font goes to the page and not to the window, so Form_->font() stays the same and
            // the second round is 4 points above the original size.
            Child<QWidget>("Mp3TagEditorPage")->setFont(font);
            // Only the first line is replaced, with a size of eight digits; section keeps the
            // file's own lines from the second on.
            info->setPlainText(QStringLiteral("文件大小: 99999999 字节\n") + shown.section(QLatin1Char('\n'), 1));
            QCoreApplication::processEvents();
            // A maximum of 0 means there is nothing to scroll to, so the widest line fits.
            QCOMPARE(info->horizontalScrollBar()->maximum(), 0);
        }
    }

    // Every ID3v2 caption on both pages names the frame that the control
    // beside it writes: a unique value goes into each editor, and the file
    // tells which frame took it.
    void captionsNameTheFramesTheirEditorsWrite() {
        // What each frame is called on the page.
        const QHash<QString, QString> captions = {
            {"TRCK", "音轨"}, {"TIT2", "歌名"},     {"TPE1", "歌手"},     {"TALB", "专辑"},     {"TYER", "年代"},
            {"TCON", "流派"}, {"COMM", "备注"},     {"TOPE", "原唱"},     {"TOLY", "歌词原创"}, {"TEXT", "填词"},
            {"TPE2", "演奏"}, {"TCOM", "作曲"},     {"TPE3", "指挥"},     {"USLT", "歌词"},     {"TPUB", "发行商"},
            {"TENC", "编码"}, {"TCOP", "版权商"},   {"WCOP", "版权信息"}, {"WCOM", "商业信息"}, {"TRSN", "下载站点"},
            {"WOAF", "网址"}, {"WOAR", "歌手官网"},
        };
        // Pairs a caption with the control it stands for: a label and its buddy on the single
        // page, a tick box and its editor on the batch page. The widgets belong to the window.
        struct TLead {
            QString Caption;
            QWidget* Editor;
        };
        // The value typed into an editor, and where the page found it.
        const auto typeInto = [](QWidget* editor, const QString& value) {
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                line->setText(value);
                line->setModified(true);
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
                memo->setPlainText(value);
            } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
                // findText gives -1 for a text that isn't listed, which would clear the selector,
                // so the value has to come from valueFor.
                combo->setCurrentIndex(combo->findText(value));
            }
        };
        // A value each kind of editor takes: selectors pick from their lists.
        const auto valueFor = [](QWidget* editor, int i) {
            // Starts at the second entry, so lead 0 doesn't get the selector's first one. Each
            // value has to be unique, because the frame is found by its value alone.
            if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->itemText(i + 1);
            return QStringLiteral("value %1").arg(i);
        };
        // Which frame of the file holds `value`.
        const auto frameHolding = [](const TMp3& record, const QString& value) {
            QStringList frames;
            // Looks through all known frames and does not stop at the first match. A value found
            // in two frames gives a text like TIT2,TPE1, which is no key of captions, so the check
            // fails just as it does for a value found in none.
            for (const auto& frame : varnel::tags::Id3v2KnownFrames) {
                if (QString::fromStdString(record.Text(frame.Field)) == value) frames << QString::fromLatin1(frame.Id);
            }
            return frames.join(QLatin1Char(','));
        };

        // The single-file page: each label and its buddy.
        std::vector<TLead> leads;
        for (QLabel* label : Child<QTabWidget>("SinglePages")->findChildren<QLabel*>()) {
            // A label without a buddy is no caption of an editor and is skipped. The 22 that
            // remain equal the number of entries in captions.
            if (label->buddy() != nullptr) leads.push_back({label->text(), label->buddy()});
        }
        QCOMPARE(leads.size(), std::size_t{22});
        // The file without tags is used so that each frame found later was written by this page.
        Focus(1);
        Child<QCheckBox>("chkID3v2")->setChecked(true);
        for (std::size_t i = 0; i < leads.size(); ++i) typeInto(leads[i].Editor, valueFor(leads[i].Editor, int(i)));
        Child<QPushButton>("btnUpdate")->click();
        Form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form_.get()));
        Child<QTabWidget>("SinglePages")->setCurrentWidget(Child<QWidget>("ProfessionalPage"));
        varnel::ui::test::SaveShot(*Child<QWidget>("Mp3TagEditorPage"), QStringLiteral("single-professional"));
        const TMp3 single(Untagged_.toStdString());
        for (std::size_t i = 0; i < leads.size(); ++i) {
            const QString frame = frameHolding(single, valueFor(leads[i].Editor, int(i)));
            QVERIFY2(captions.value(frame) == leads[i].Caption,
                     qPrintable(leads[i].Caption + QStringLiteral(" wrote ") + frame));
        }

        // The batch page: each tick box and the editor it enables.
        auto* batchPages = Child<QTabWidget>("BatchPages");
        QList<QCheckBox*> ticks = batchPages->findChildren<QCheckBox*>();
        // Tick boxes placed directly on the cover page belong to no text field, so they are taken
        // out before the count.
        ticks.removeIf(
            [](QCheckBox* tick) { return tick->parentWidget()->objectName() == QStringLiteral("BCoverPage"); });
        // The automatic numbering's ticks are no field's.
        ticks.removeIf([](const QCheckBox* tick) { return tick->parent()->objectName() == "wgtAutoNumber"; });
        QCOMPARE(ticks.size(), 22);
        std::vector<TLead> batchLeads;
        // Ticks one box at a time and looks for the editor that becomes enabled. Unticking it
        // again at the end is essential: an editor left enabled would be a second match for the
        // next box.
        for (QCheckBox* tick : ticks) {
            tick->setChecked(true);
            QWidget* enabled = nullptr;
            for (QWidget* editor : batchPages->findChildren<QWidget*>()) {
                static const QRegularExpression batchEditor(QStringLiteral("^(edt|mem|cbb)B"));
                // The name pattern leaves out helper widgets, such as the line edit inside a
                // selector. isEnabledTo looks only at the parents up to batchPages, so the state
                // of the window around it plays no part.
                if (!batchEditor.match(editor->objectName()).hasMatch() || !editor->isEnabledTo(batchPages)) continue;
                QVERIFY2(enabled == nullptr, qPrintable(tick->text() + QStringLiteral(": ") + editor->objectName()));
                enabled = editor;
            }
            QVERIFY2(enabled != nullptr, qPrintable(tick->text()));
            batchLeads.push_back({tick->text(), enabled});
            tick->setChecked(false);
        }
        // The boxes were cleared one by one above; now they are ticked together, so that a single
        // batch run writes all 22 fields.
        for (QCheckBox* tick : ticks) tick->setChecked(true);
        for (std::size_t i = 0; i < batchLeads.size(); ++i) {
            // The numbers are shifted by one because the single page has already written to this
            // same file. Where both pages list a field at the same place, an old value can't pass
            // for a new one.
            typeInto(batchLeads[i].Editor, valueFor(batchLeads[i].Editor, int(i) + 1));
        }
        Form_->findChild<QTabWidget*>(QStringLiteral("MainPages"))
            ->setCurrentWidget(Child<QWidget>("UltraTagEditorPage"));
        // Has to come before btnBatch: the file without tags must be among those the batch works
        // on, as it is read back below.
        Form_->findChild<QAction*>(QStringLiteral("CheckAllAction"))->trigger();
        batchPages->setCurrentWidget(Child<QWidget>("BProfessionalPage"));
        varnel::ui::test::SaveShot(*Child<QWidget>("UltraTagEditorPage"), QStringLiteral("batch-professional"));
        TBoxAnswerer answerer;
        Child<QPushButton>("btnBatch")->click();
        // The plan dialog is confirmed by BatchPlans_, so a box seen here would be an unexpected
        // message.
        QVERIFY(answerer.Seen().empty());
        const TMp3 batch(Untagged_.toStdString());
        for (std::size_t i = 0; i < batchLeads.size(); ++i) {
            const QString frame = frameHolding(batch, valueFor(batchLeads[i].Editor, int(i) + 1));
            QVERIFY2(captions.value(frame) == batchLeads[i].Caption,
                     qPrintable(batchLeads[i].Caption + QStringLiteral(" wrote ") + frame));
        }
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
        // Only the ticked tag is created; writing the one must not bring an empty ID3v2 tag along.
        QVERIFY(!written.HasID3v2());
        QCOMPARE(written.Title(), std::string("Fresh"));
        QCOMPARE(Cell(1, 1), QStringLiteral("Fresh"));
    }
};

QTEST_MAIN(TagEditorPageTest)
#include "TagEditorPageTest.moc"
