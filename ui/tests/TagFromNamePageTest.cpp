// The renamer page read the other way: "文件名 → 标签" shows what each
// checked file's name gives, and 写入 writes it as the batch does.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace varnel::ui;
using namespace varnel::ui::test;

// Works the main window's first page as a user would: it switches the direction, types a name
// format, reads the preview table, presses the write button and then checks the list and the bytes
// on disk. Before the test, init builds a window with three files, two that fit the format and one
// that does not, and checks them all. The steps of the single test build on each other, so their
// order matters.
class TagFromNamePageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TWindow> Window_;
    std::unique_ptr<TBoxAnswerer> Boxes_;
    QStringList Paths_;

    template <class T>
    T* Child(const char* name) {
        return Window_->Get<T>(name);
    }
    // A cell without an item reads as an empty text, so a comparison with QString() passes for a
    // missing cell as well as for a blank one.
    QString Preview(int row, int column) {
        const QTableWidgetItem* item = Child<QTableWidget>("tblNamePreview")->item(row, column);
        return item ? item->text() : QString();
    }

private slots:
    void initTestCase() { IsolateSettings(); }

    void init() {
        Window_ = std::make_unique<TWindow>();
        const QDir folder = Window_->Folder();
        Paths_.clear();
        // TV1{} puts an ID3v1 block with empty values at the end of the file, rather than none.
        // The byte checks after the write rely on that block being there.
        Paths_ << WriteMp3(folder, QStringLiteral("002 王菲 - 春天海洋.mp3"), 10, TV1{});
        Paths_ << WriteMp3(folder, QStringLiteral("no match.mp3"), 10, TV1{});
        Paths_ << WriteMp3(folder, QStringLiteral("013 Singer - A long title of a song.mp3"), 10, TV1{});
        // Has to exist before a command opens a message box: the command does not return until the
        // box is closed, and only this object's timer closes it.
        Boxes_ = std::make_unique<TBoxAnswerer>();
        Window_->Add(Paths_);
        Child<QAction>("CheckAllAction")->trigger();
        // isVisible() is true only when the parents are shown too, so the page must be in front
        // before its group boxes are asked.
        Child<QTabWidget>("MainPages")->setCurrentIndex(0);
    }

    void cleanup() {
        Boxes_.reset();
        Window_.reset();
    }

    void theDirectionChoiceShowsThePreviewAndWriteTakesIt() {
        QVERIFY(Child<QRadioButton>("rbTagsToName")->isChecked());
        QVERIFY(!Child<QGroupBox>("grpNamePreview")->isVisible());
        QCOMPARE(Child<QRadioButton>("rbNameToTags")->text(), QStringLiteral("文件名 → 标签"));
        Child<QRadioButton>("rbNameToTags")->setChecked(true);
        QVERIFY(Child<QGroupBox>("grpNamePreview")->isVisible());
        QVERIFY(!Child<QGroupBox>("grpHint")->isVisible());
        QVERIFY(!Child<QPushButton>("btnRename")->isEnabled());
        // Number n of the format ends up in preview column n + 1: from "002 王菲 - 春天海洋", %7 takes
        // "002" into column 8, %1 "王菲" into column 2 and %2 "春天海洋" into column 3.
        Child<QComboBox>("cbbFileNameMask")->setEditText(QStringLiteral("%7 %1 - %2"));
        auto* table = Child<QTableWidget>("tblNamePreview");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(Preview(0, 0), QStringLiteral("002 王菲 - 春天海洋.mp3"));
        QCOMPARE(Preview(0, 1), QStringLiteral("是"));
        QCOMPARE(Preview(0, 2), QStringLiteral("王菲"));
        QCOMPARE(Preview(0, 3), QStringLiteral("春天海洋"));
        QCOMPARE(Preview(0, 8), QStringLiteral("002"));
        // "no match" lacks the " - " the format asks for. The row stays in the table with the
        // reason in column 1, and its value cells stay empty.
        QCOMPARE(Preview(1, 1), QStringLiteral("不匹配，不写入"));
        QCOMPARE(Preview(1, 2), QString());
        SaveShot(Window_->Form(), QStringLiteral("tag-from-name-preview"));

        // A row unchecked leaves the preview.
        Child<QAction>("CheckInvertAction")->trigger();
        QCOMPARE(table->rowCount(), 0);
        Child<QAction>("CheckAllAction")->trigger();
        QCOMPARE(table->rowCount(), 3);

        // With ID3v1 off, the values go to the ID3v2 tag alone, which the checks at both ends of
        // the file confirm below.
        Child<QCheckBox>("chkNameID3v1")->setChecked(false);
        const std::string unmatched = ReadBytes(Paths_[1]);
        Child<QPushButton>("btnWriteTags")->click();
        QCOMPARE(Boxes_->Seen().size(), 1u);
        QVERIFY(Boxes_->Seen()[0].Text.contains(QStringLiteral("文件名与格式不符，标签未改动")));
        QCOMPARE(ReadBytes(Paths_[1]), unmatched);
        auto* list = Child<QTreeView>("Mp3List");
        // The artist cell shows the ID3v2 value, as the ID3v1 one is empty.
        QCOMPARE(list->model()->index(0, 2).data().toString(), QStringLiteral("王菲"));
        QCOMPARE(list->model()->index(2, 1).data().toString(), QStringLiteral("A long title of a song"));
        const std::string bytes = ReadBytes(Paths_[0]);
        QVERIFY(bytes.starts_with("ID3"));
        // The ID3v1 block is the last 128 bytes: 3 for "TAG", then 30 for the title, which
        // therefore starts at size - 125.
        QCOMPARE(bytes.substr(bytes.size() - 128, 3), std::string("TAG"));
        QCOMPARE(bytes.substr(bytes.size() - 125, 30), std::string(30, '\0'));  // ID3v1 not written
        // After 写入, as before, each value column is as wide as its values.
        const auto fits = [table](int column) {
            // One text wider than its column is enough to fail. The lambda holds the table's
            // pointer, so each call measures the table as it is then.
            for (int row = 0; row < table->rowCount(); ++row) {
                const QString text = table->item(row, column)->text();
                if (table->columnWidth(column) < table->fontMetrics().horizontalAdvance(text)) return false;
            }
            return true;
        };
        QVERIFY(fits(2) && fits(3));

        // Filled while another page is in view, it is sized when it shows.
        Child<QTabWidget>("MainPages")->setCurrentIndex(1);
        // The format already reads this way, so a blank is added and taken off again to make the
        // text really change while the page is hidden.
        Child<QComboBox>("cbbFileNameMask")->setEditText(QStringLiteral("%7 %1 - %2 "));
        Child<QComboBox>("cbbFileNameMask")->setEditText(QStringLiteral("%7 %1 - %2"));
        Child<QTabWidget>("MainPages")->setCurrentIndex(0);
        QVERIFY(fits(2) && fits(3));

        Child<QRadioButton>("rbTagsToName")->setChecked(true);
        QVERIFY(Child<QPushButton>("btnRename")->isEnabled());
        QVERIFY(Child<QGroupBox>("grpHint")->isVisible());
    }
};

QTEST_MAIN(TagFromNamePageTest)
#include "TagFromNamePageTest.moc"
