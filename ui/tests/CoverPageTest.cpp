// The cover tabs: the single-file page shows a file's cover scaled to fit,
// its changes reach the file at Update and Reset brings the file's pictures
// back; a damaged picture shows a placeholder; refused image files are named;
// the batch sets the cover of the checked rows only, or removes every
// picture; the list's optional cover column marks the files with pictures.

#include "UiTestSupport.h"
#include "core/CoverCommands.h"
#include "tests/support/Mp3Bytes.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/MainFrm.h"
#include "ui/pages/CoverBatchPage.h"
#include "ui/pages/CoverPage.h"
#include "ui/pages/TagEditorPage.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::TBoxAnswerer;

namespace {

// A real image, which QImage decodes: a gradient with a dark frame.
std::string Image(int width, int height, const char* format) {
    // Red rises from left to right and green from top to bottom, so the two bottom corners differ
    // in colour. ShownImage relies on this to tell a picture from a plain fill.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 160));
    // Covers the top eighth, 25 of 200 rows. The painter is a temporary that ends with this
    // statement, so painting is finished before the image is saved.
    QPainter(&image).fillRect(0, 0, width, height / 8, Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Builds one picture frame. Results can be joined with +, and their order is then the order of the
// pictures in the tag. Type 3 is the front cover and 4 the back cover; the MIME type is taken as
// given, whatever the image bytes are.
std::string Apic(std::uint8_t type, const std::string& mime, const std::string& image,
                 const std::string& description = "") {
    using namespace varnel::testing;
    return Frame23("APIC", ApicContent(0, mime, type, description, image));
}

// A file with a 2.3 tag of a title and `pictures`.
QString WriteTagged(const QDir& folder, const QString& name, const std::string& pictures) {
    using namespace varnel::testing;
    // The title is the file's own name, so a case can check that a change of pictures left the
    // other frames alone. An empty `pictures` gives a tag with the title alone.
    const QString path = folder.filePath(name);
    WriteBytes(path.toStdString(), Id3v2(3, Frame23("TIT2", Text(0, name.toStdString())) + pictures) + NoisyFrames(40));
    return path;
}

// Writes the bytes as they are, which lets a case make image files that are cut short or too
// large.
QString WriteFile(const QDir& folder, const QString& name, const std::string& bytes) {
    const QString path = folder.filePath(name);
    varnel::testing::WriteBytes(path.toStdString(), bytes);
    return path;
}

}  // namespace

// Cases act on the cover page, or on the batch page, and then compare the pictures in the files
// byte for byte. Between an edit and Update a change exists in the page alone, so several cases
// check both the pending edits and the file.
class CoverPageTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    // Shared by all cases. init writes the four songs again under the same names, which undoes
    // what an earlier case did to them.
    QTemporaryDir Folder_;
    std::unique_ptr<TMainForm> Form_;
    // Encoded once, and used both for the files and as the expected bytes when pictures are read
    // or exported.
    std::string Jpeg_;  // 300 x 200
    // Added to the list in this order, so they are rows 0 to 3.
    QString WithCover_, Plain_, Damaged_, Several_;

    // Looks in the current Form_, so a pointer it returned is dead once Form_ is reset and must be
    // fetched again from the new window.
    template <class T>
    T* Child(const char* name) {
        return varnel::ui::test::Child<T>(*Form_, name);
    }
    TCoverPage* Cover() { return Child<TCoverPage>("CoverPage"); }
    QTreeView* List() { return Child<QTreeView>("Mp3List"); }
    // Events are processed after the row changes, so that anything queued by the change is done
    // before the checks look at the page.
    void Focus(int row) {
        List()->setCurrentIndex(List()->model()->index(row, 1));
        QApplication::processEvents();
    }
    // The window is shown and exposed first, because isVisible is false for the children of a
    // hidden window and the image is compared with the label's laid-out width. Then the outer page
    // is chosen, and the cover tab on it.
    void ShowCoverTab() {
        Form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form_.get()));
        Child<QTabWidget>("MainPages")->setCurrentWidget(Child<QWidget>("Mp3TagEditorPage"));
        Child<QTabWidget>("SinglePages")->setCurrentWidget(Cover());
        QApplication::processEvents();
    }
    // The shown image's size, after checking that it shows something.
    QSize ShownImage() {
        // An empty size stands for "no picture" and for "just a fill". The bottom corners are
        // compared because the dark band gives both top corners one colour.
        const QPixmap pixmap = Cover()->lblCoverImage->pixmap();
        if (pixmap.isNull()) return {};
        const QImage image = pixmap.toImage();
        // Not a plain fill: the gradient's corners differ.
        if (image.pixel(0, image.height() - 1) == image.pixel(image.width() - 1, image.height() - 1)) return {};
        return pixmap.size();
    }
    // Whether a shown size keeps the picture's aspect ratio, to the pixel.
    static bool KeepsRatio(const QSize& shown, int width, int height) {
        // Compares by cross multiplication, without rounding. For 300 x 200 shown as 200 x 133, it
        // is 200 * 200 = 40000 against 133 * 300 = 39900; the difference of 100 is within 300. At
        // 200 x 132 the difference is 400 and the check fails.
        return !shown.isEmpty() && std::abs(shown.width() * height - shown.height() * width) <= std::max(width, height);
    }
    // Reads the file on disk, so edits still pending in the page don't appear here.
    std::vector<varnel::tags::TPicture> FilePictures(const QString& path) {
        return varnel::tags::ReadPictures(path.toStdString());
    }

private slots:
    void initTestCase() {
        varnel::ui::test::IsolateSettings();
        Jpeg_ = Image(300, 200, "JPEG");
    }

    void init() {
        const QDir folder(Folder_.path());
        WithCover_ = WriteTagged(folder, QStringLiteral("cover.mp3"), Apic(3, "image/jpeg", Jpeg_));
        Plain_ = WriteTagged(folder, QStringLiteral("plain.mp3"), "");
        // Starts with the bytes of a JPEG and is declared as one, but no image follows, so it
        // fails at decoding and not at recognition.
        Damaged_ = WriteTagged(folder, QStringLiteral("damaged.mp3"),
                               Apic(3, "image/jpeg", "\xFF\xD8\xFF\xE0 not really an image"));
        // The back cover comes first in the tag, so a page that simply took the first picture
        // would be caught.
        Several_ = WriteTagged(folder, QStringLiteral("several.mp3"),
                               Apic(4, "image/png", Image(100, 100, "PNG"), "back") + Apic(3, "image/jpeg", Jpeg_));
        Form_ = std::make_unique<TMainForm>();
        Form_->AddFiles({WithCover_, Plain_, Damaged_, Several_});
        QCOMPARE(List()->model()->rowCount(), 4);
    }

    void cleanup() { Form_.reset(); }

    void theTabShowsTheCoverScaledToFit() {
        ShowCoverTab();
        QCOMPARE(Child<QTabWidget>("SinglePages")->tabText(5), QStringLiteral("封面(&A)"));
        Focus(0);
        const QSize shown = ShownImage();
        // 300 x 200 keeps its 3:2 within the square box, which it fills across.
        QVERIFY2(KeepsRatio(shown, 300, 200),
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        QCOMPARE(shown.width(), Cover()->lblCoverImage->width());
        QVERIFY(Cover()->lblCoverFacts->text().contains(QStringLiteral("300 × 200 像素")));
        QVERIFY(Cover()->lblCoverFacts->text().contains(QStringLiteral("image/jpeg")));
        // A single picture leaves nothing to pick from, so the list stays hidden.
        QVERIFY(!Cover()->lstCoverPictures->isVisible());
        QVERIFY(Cover()->btnCoverExport->isEnabled());
        varnel::ui::test::SaveShot(*Child<QWidget>("Mp3TagEditorPage"), QStringLiteral("cover-tab"));

        // Export writes the picture's bytes; a name without an extension gets
        // the picture's, one of another kind of image is refused.
        const QDir folder(Folder_.path());
        Cover()->ExportTo(folder.filePath(QStringLiteral("out")));
        // Equal bytes show that the stored picture was copied out and not decoded and encoded
        // again.
        QCOMPARE(varnel::ui::test::ReadBytes(folder.filePath(QStringLiteral("out.jpg"))), Jpeg_);
        QCOMPARE(Child<QLabel>("lblOutcome")->text(), QStringLiteral("已将图片导出到《out.jpg》"));
        {
            // The answerer has its own block, so it covers this one refusal and is gone before the
            // rest of the case.
            TBoxAnswerer answerer;
            Cover()->ExportTo(folder.filePath(QStringLiteral("out.png")));
            QTRY_COMPARE(answerer.Seen().size(), std::size_t{1});
            QVERIFY2(answerer.Seen().front().Text.contains(QStringLiteral("JPEG 格式")),
                     qPrintable(answerer.Seen().front().Text));
            // The refusal has to come before the file is created, so no empty or wrongly named
            // file stays behind.
            QVERIFY(!folder.exists(QStringLiteral("out.png")));
        }

        Focus(1);
        QVERIFY(Cover()->lblCoverFacts->text().contains(QStringLiteral("没有图片")));
        QVERIFY(!Cover()->btnCoverExport->isEnabled());
        QVERIFY(!Cover()->btnCoverRemove->isEnabled());
        // A file without a picture can still be given one, so Replace stays on while Export and
        // Remove have nothing to work on.
        QVERIFY(Cover()->btnCoverReplace->isEnabled());
        varnel::ui::test::SaveShot(*Child<QWidget>("Mp3TagEditorPage"), QStringLiteral("cover-tab-empty"));
    }

    void severalPicturesArePickedFromAList() {
        ShowCoverTab();
        Focus(3);
        QListWidget* pictures = Cover()->lstCoverPictures;
        QVERIFY(pictures->isVisible());
        QCOMPARE(pictures->count(), 2);
        // The front cover first, though it stands second in the tag.
        QCOMPARE(Cover()->Shown(), 1);
        // The list keeps the tag's order even though the front cover is shown first. Its rows and
        // Shown() therefore use the same index: row 0 is the back cover, labelled with its type
        // and description.
        QCOMPARE(pictures->item(0)->text(), QStringLiteral("封底：back"));
        varnel::ui::test::SaveShot(*Child<QWidget>("Mp3TagEditorPage"), QStringLiteral("cover-tab-several"));
        pictures->setCurrentRow(0);
        QCOMPARE(Cover()->Shown(), 0);
        // Square, so it can't be mistaken for the 3:2 front cover shown before.
        QVERIFY(KeepsRatio(ShownImage(), 100, 100));
    }

    void replaceAndUpdateWriteItResetBringsItBack() {
        // Upright at 1:2, while the file's cover is 3:2, so the shape alone tells which of the two
        // is on display.
        const std::string png = Image(64, 128, "PNG");
        const QString image = WriteFile(QDir(Folder_.path()), QStringLiteral("new.png"), png);
        ShowCoverTab();
        Focus(0);
        Cover()->ReplaceFromFile(image);
        QVERIFY(KeepsRatio(ShownImage(), 64, 128));
        // Reset: the file's cover again, nothing written.
        Child<QPushButton>("btnReset")->click();
        QVERIFY(KeepsRatio(ShownImage(), 300, 200));
        // Reset must drop the pending edit as well as redraw the old cover, or the next Update
        // would still write the new picture.
        QVERIFY(Cover()->Edits().empty());
        QCOMPARE(FilePictures(WithCover_).front().Data, Jpeg_);

        // Dropped onto the tab, then Update.
        QMimeData data;
        // The picture arrives as a file URL. Both events below keep a pointer to this data, so it
        // has to outlive them.
        data.setUrls({QUrl::fromLocalFile(image)});
        // The events are sent straight to the page, without a real drag. In a real one Qt delivers
        // the drop only if the enter was accepted, hence the check between the two.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Cover(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Cover(), &drop);
        QCOMPARE(Cover()->Edits().size(), std::size_t{1});
        // An unsaved edit like any other, until Update.
        auto* page = Child<TTagEditorPage>("Mp3TagEditorPage");
        QVERIFY(page->ShowsChanged());
        Child<QPushButton>("btnUpdate")->click();
        QVERIFY(!page->ShowsChanged());
        const std::vector<varnel::tags::TPicture> written = FilePictures(WithCover_);
        // Still one picture: the new one took the old one's place and was not added beside it. It
        // keeps type 3, while the MIME type follows the new image from JPEG to PNG.
        QCOMPARE(written.size(), std::size_t{1});
        QCOMPARE(written.front().Type, std::uint8_t{3});
        QCOMPARE(written.front().Mime, std::string("image/png"));
        QVERIFY(written.front().Data == png);
        QCOMPARE(varnel::tags::TMp3(WithCover_.toStdString()).Title2(), std::string("cover.mp3"));

        // Removed: the file keeps no picture, and its mark in the list goes.
        // Until Update the removal is pending, and the tab says so.
        Cover()->RemoveShown();
        QCOMPARE(Cover()->lblCoverFacts->text(), QStringLiteral("将删除（更新后生效）"));
        varnel::ui::test::SaveShot(*Cover(), QStringLiteral("cover-tab-removal-pending"));
        Child<QPushButton>("btnUpdate")->click();
        QVERIFY(Cover()->lblCoverFacts->text().contains(QStringLiteral("没有图片")));
        QVERIFY(FilePictures(WithCover_).empty());
        // Row 0's cover cell is empty again although the file was not added anew, so Update must
        // also have refreshed the list.
        QVERIFY(List()->model()->index(0, varnel::core::colCover).data().toString().isEmpty());
    }

    void theTickDecidesWhetherPicturesCanChange() {
        Focus(0);
        auto* id3v2 = Child<QCheckBox>("chkID3v2");
        QVERIFY(Cover()->btnCoverRemove->isEnabled());
        // Without the ID3v2 tick there is no tag to put pictures in, so Replace and Remove go off.
        // Export only reads the picture and stays on.
        id3v2->setChecked(false);
        QVERIFY(!Cover()->btnCoverReplace->isEnabled());
        QVERIFY(!Cover()->btnCoverRemove->isEnabled());
        QVERIFY(Cover()->btnCoverExport->isEnabled());
        id3v2->setChecked(true);
        QVERIFY(Cover()->btnCoverReplace->isEnabled());
    }

    void aDamagedPictureShowsAPlaceholder() {
        ShowCoverTab();
        Focus(2);
        // The rest of the page is filled as ever.
        QCOMPARE(Child<QLineEdit>("edtTitle2")->text(), QStringLiteral("damaged.mp3"));
        const QPixmap placeholder = Cover()->lblCoverImage->pixmap();
        QVERIFY(!placeholder.isNull());
        // The placeholder is square. The undamaged covers declared the same way are 3:2, so this
        // also shows that no scaled picture is on display.
        QCOMPARE(placeholder.width(), placeholder.height());
        QVERIFY(Cover()->lblCoverFacts->text().contains(QStringLiteral("图片无法显示")));
        varnel::ui::test::SaveShot(*Child<QWidget>("Mp3TagEditorPage"), QStringLiteral("cover-tab-damaged"));
    }

    void refusedImageFilesAreNamed() {
        const QDir folder(Folder_.path());
        const QString gif = WriteFile(folder, QStringLiteral("a.gif"), "GIF89a\x10\0\x10\0");
        // A whole JPEG followed by 17 MiB of zeros (17 << 20 = 17825792 bytes). The image at its
        // start is intact, so the size is what gets it refused.
        const QString large = WriteFile(folder, QStringLiteral("large.jpg"), Jpeg_ + std::string(17 << 20, '\0'));
        // The first half of the JPEG's bytes: the start is right, but the image data breaks off.
        const QString cut = WriteFile(folder, QStringLiteral("cut.jpg"), Jpeg_.substr(0, Jpeg_.size() / 2));
        const QString cutReason = QStringLiteral("JPEG图片不完整");
        Focus(0);
        for (const QString& image : {gif, large, cut}) {
            // A new answerer for each image, so exactly one box is counted per refusal.
            // QTRY_COMPARE waits for it, as the box may be answered after the call has returned.
            TBoxAnswerer answerer;
            Cover()->ReplaceFromFile(image);
            QTRY_COMPARE(answerer.Seen().size(), std::size_t{1});
            QVERIFY2(answerer.Seen().front().Text.contains(image), qPrintable(answerer.Seen().front().Text));
            // A refused image must leave no pending edit, or Update would write it after all.
            QVERIFY(Cover()->Edits().empty());
            answerer.Seen();
        }
        for (const QString& image : {gif, cut}) {
            TBoxAnswerer answerer;
            Child<TCoverBatchPage>("BCoverPage")->ChooseImage(image);
            QTRY_COMPARE(answerer.Seen().size(), std::size_t{1});
            QVERIFY(answerer.Seen().front().Text.contains(image));
            // The reason must be in the text for the cut file and must be missing for the GIF, so
            // a message that gave one reason for everything would fail.
            QCOMPARE(answerer.Seen().front().Text.contains(cutReason), image == cut);
            QVERIFY(Child<TCoverBatchPage>("BCoverPage")->PictureEdits().empty());
        }
    }

    void theBatchSetsTheCoverOfTheCheckedRowsAndRemovesPictures() {
        const std::string png = Image(40, 40, "PNG");
        const QString image = WriteFile(QDir(Folder_.path()), QStringLiteral("batch.png"), png);
        auto* batch = Child<TCoverBatchPage>("BCoverPage");
        Form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form_.get()));
        Child<QTabWidget>("MainPages")->setCurrentWidget(Child<QWidget>("UltraTagEditorPage"));
        Child<QTabWidget>("BatchPages")->setCurrentWidget(batch);
        // Browse depends on the tick for the new cover, so it is off at first and comes on with
        // it.
        QVERIFY(!batch->btnBCoverBrowse->isEnabled());
        batch->chkBCover->setChecked(true);
        QVERIFY(batch->btnBCoverBrowse->isEnabled());
        batch->ChooseImage(image);
        QCOMPARE(batch->edtBCover->text(), image);
        varnel::ui::test::SaveShot(*Child<QWidget>("UltraTagEditorPage"), QStringLiteral("batch-cover"));

        // Rows 1 (no picture) and 3 (two pictures) checked.
        QAbstractItemModel* model = List()->model();
        for (const int row : {1, 3}) {
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                              List()->visualRect(model->index(row, 0)).center());
        }
        // Lives through both batch runs. Seen() staying empty means that neither of them put up a
        // message box; the plan dialogs are confirmed separately by BatchPlans_.
        TBoxAnswerer answerer;
        Child<QPushButton>("btnBatch")->click();
        QVERIFY(answerer.Seen().empty());
        // Row 0 was not checked, so it keeps its JPEG although the batch had a new cover for the
        // others.
        QCOMPARE(FilePictures(WithCover_).front().Data, Jpeg_);
        QCOMPARE(FilePictures(Plain_).size(), std::size_t{1});
        QVERIFY(FilePictures(Plain_).front().Data == png);
        const std::vector<varnel::tags::TPicture> several = FilePictures(Several_);
        // Setting the cover replaces the front cover alone and in its place: the back cover is
        // still first with type 4, and the PNG now stands second where the JPEG was.
        QCOMPARE(several.size(), std::size_t{2});
        QCOMPARE(several[0].Type, std::uint8_t{4});
        QVERIFY(several[1].Data == png);
        QCOMPARE(varnel::tags::TMp3(Plain_.toStdString()).Title2(), std::string("plain.mp3"));

        // Remove all: the pictures of the checked rows go, the new cover
        // stays unwritten while its tick is off.
        batch->chkBCover->setChecked(false);
        batch->chkBRemoveCovers->setChecked(true);
        // Rows 1 and 3 are still checked from the first run, so the removal reaches the same two
        // files and again passes over row 0.
        Child<QPushButton>("btnBatch")->click();
        QVERIFY(answerer.Seen().empty());
        QVERIFY(FilePictures(Plain_).empty());
        QVERIFY(FilePictures(Several_).empty());
        QCOMPARE(FilePictures(WithCover_).size(), std::size_t{1});

        // With the ID3v2 tag removed the cover controls are off.
        Child<QCheckBox>("chkBID3v2")->setChecked(true);
        // A removed tag can't hold pictures, so both ticks are off as soon as the removal is
        // chosen, without a batch run.
        QVERIFY(!batch->chkBCover->isEnabled());
        QVERIFY(!batch->chkBRemoveCovers->isEnabled());
    }

    void theListsCoverColumnIsChosenFromTheHeader() {
        auto* list = Child<TMp3ListView>("Mp3List");
        QVERIFY(list->isColumnHidden(varnel::core::colCover));
        QCOMPARE(list->model()->headerData(varnel::core::colCover, Qt::Horizontal).toString(), QStringLiteral("封面"));
        // The model gives the mark even while the column is hidden, for row 0 with its cover and
        // not for row 1 without one. Showing the column is left to the view.
        QVERIFY(!list->model()->index(0, varnel::core::colCover).data().toString().isEmpty());
        QVERIFY(list->model()->index(1, varnel::core::colCover).data().toString().isEmpty());
        Form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form_.get()));
        // The header's menu: its action shows the column.
        QTimer::singleShot(50, [] {
            // Set up before the signal is emitted, because the menu's own event loop holds up the
            // code below until the menu closes. The timer fires inside that loop and finds the
            // menu as the active popup.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QCOMPARE(menu->objectName(), QStringLiteral("ListHeaderMenu"));
            auto* action = menu->findChild<QAction*>(QStringLiteral("CoverColumnAction"));
            QVERIFY(action != nullptr && !action->isChecked());
            action->trigger();
            // trigger() runs the action without closing the menu, so it is closed here to let the
            // waiting code go on.
            menu->close();
        });
        // Emitted directly in place of a right click on the header; the checks below run once the
        // menu is closed.
        emit list->header()->customContextMenuRequested(QPoint(10, 5));
        QVERIFY(!list->isColumnHidden(varnel::core::colCover));
        // A column can be unhidden and still be zero pixels wide, so the width is checked as well.
        QVERIFY(list->columnWidth(varnel::core::colCover) > 0);
        varnel::ui::test::SaveShot(*list, QStringLiteral("list-cover-column"));
        // Kept for the next window.
        Form_.reset();
        // The old window is destroyed before the new one is built, so the choice can only come
        // from the settings. `list` pointed into the old window, so the view is looked up again.
        Form_ = std::make_unique<TMainForm>();
        QVERIFY(!Child<QTreeView>("Mp3List")->isColumnHidden(varnel::core::colCover));
        // Switching the column off must be kept too. A third window checks this, since a setting
        // that stored only the shown state would pass the first half.
        Child<TMp3ListView>("Mp3List")->SetCoverColumnShown(false);
        Form_.reset();
        Form_ = std::make_unique<TMainForm>();
        QVERIFY(Child<QTreeView>("Mp3List")->isColumnHidden(varnel::core::colCover));
    }
};

// Creates the QApplication that the windows need and runs the private slots as cases. The moc file
// is included below because a Q_OBJECT class defined in a source file needs its generated code in
// the same unit.
QTEST_MAIN(CoverPageTest)
#include "CoverPageTest.moc"
