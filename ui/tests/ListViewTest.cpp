// The list's look and feel: alternating row colours, the selected row with
// and without the focus, the tooltip of a cut-off cell, the repaint after a
// change over many rows, the texts kept laid out by the delegate, the check
// strip that takes a left press, and the splitter grip that folds the pages
// away and back.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/list/Mp3ListDelegate.h"
#include "ui/list/Mp3ListModel.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/MainFrm.h"
#include "ui/widgets/CollapseSplitter.h"
#include "ui/widgets/CollapseSplitterHandle.h"
#include "util/gui/Colours.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace varnel::ui;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;
using varnel::ui::test::WriteMp3;

// The area of a widget painted since the last Take().
class TPaintedArea : public QObject {
public:
    // The filter only watches the widget and does not own it, so the widget must outlive the calls
    // to Take(). Paints made before this object exists are not counted.
    explicit TPaintedArea(QWidget& widget) { widget.installEventFilter(this); }
    // Hands over what was gathered and leaves an empty region, so that each call reports only the
    // paints since the one before.
    QRegion Take() { return std::exchange(Painted_, QRegion()); }

protected:
    // Several paint events may arrive between two calls of Take(), so their regions are united
    // rather than replaced. Returning false lets the event go on to the widget, which still paints
    // itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) Painted_ += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion Painted_;
};

// Two kinds of setup are used here: most cases go through a whole main window with real files,
// while the repaint and delegate cases put a bare view and model over a track list built in
// memory, where the model's signals and the view's size can be controlled directly.
class ListViewTest : public QObject {
    Q_OBJECT

private:
    // Shared by every test of this object and removed together with it. MakeFiles uses the same
    // names, row0.mp3 onwards, at each call.
    QTemporaryDir Folder_;

    // The title is meant to be cut off in a narrow column, while the one-letter artist fits; the
    // tooltip test needs one cell of each kind.
    QStringList MakeFiles(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << WriteMp3(
                QDir(Folder_.path()), QStringLiteral("row%1.mp3").arg(i), 20,
                TV1{"A title far too long for its narrow column " + std::to_string(i), "x", "", "", "", 0});
        }
        return paths;
    }

    static QColor RowColour(TMp3ListView& list, int row) {
        // The comment column is empty: its background is the row's colour.
        list.scrollTo(list.model()->index(row, 8));
        // Grabbed after the scrolling, because the image holds only what the viewport shows. The
        // cell's rectangle is asked for afterwards too, so both speak of the same scroll position.
        // Its coordinates are used as image pixels, which presumes a device pixel ratio of 1.
        const QImage image = list.viewport()->grab().toImage();
        const QRect cell = list.visualRect(list.model()->index(row, 8));
        return image.pixelColor(cell.center());
    }

    // A window of room for a few columns, shown, with `files` listed.
    static std::unique_ptr<TWindow> ShownWith(const QStringList& files) {
        // The caller owns the window and must keep the pointer for as long as it uses the form or
        // the list inside it.
        auto window = std::make_unique<TWindow>(QSize(900, 600));
        window->Add(files);
        return window;
    }

    // The pixel of a cell that stands out most from its background (its
    // text), and the cell's background.
    static std::pair<QColor, QColor> StrongestInk(TMp3ListView& list, const QModelIndex& index) {
        // Unlike RowColour, this does not scroll: the caller must make sure that the cell is on
        // screen. The rectangle is then drawn in a little to keep the cell's borders out of the
        // search.
        const QImage image = list.viewport()->grab().toImage();
        const QRect rect = list.visualRect(index).adjusted(2, 1, -2, -1);
        // The background is sampled near the upper right corner, so the cell's text must not reach
        // that spot.
        const QColor behind = image.pixelColor(rect.right() - 1, rect.top() + 1);
        // Starting from the background means that a cell without any text gives the same colour
        // twice, a contrast of 1, which fails a readability check instead of passing it.
        QColor strongest = behind;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Comparing by contrast works for dark text on light and for light on dark alike.
                // The half-blended pixels at the edges of the letters lose to the full text
                // colour.
                if (varnel::util::ContrastRatio(c, behind) > varnel::util::ContrastRatio(strongest, behind))
                    strongest = c;
            }
        }
        return {strongest, behind};
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void rowsAlternateAndTheSelectionStaysVisible() {
        TWindow window;
        TMainForm& form = window.Form();
        form.AddFiles(MakeFiles(5));
        auto* list = form.findChild<TMp3ListView*>(QStringLiteral("Mp3List"));
        const QPalette& colours = list->palette();
        const QColor even = colours.color(QPalette::Base);
        const QColor odd = colours.color(QPalette::AlternateBase);
        // The inactive group is what the row should show once the focus has left the list; the
        // active group is compared separately below.
        const QColor selected = TMp3ListDelegate::SelectionColour(colours, QPalette::Inactive);
        // Were both colours the same, the loop below would pass without showing any alternation.
        QVERIFY(even != odd);
        for (int row = 0; row < 5; ++row) QCOMPARE(RowColour(*list, row), row % 2 == 0 ? even : odd);
        list->setFocus();
        list->setCurrentIndex(list->model()->index(2, 1));
        // With the focus, the style's faint focus frame lies over the row.
        const QColor focused = RowColour(*list, 2);
        const QColor active = TMp3ListDelegate::SelectionColour(colours, QPalette::Active);
        QVERIFY2(std::abs(focused.red() - active.red()) <= 16 && std::abs(focused.blue() - active.blue()) <= 16,
                 qPrintable(focused.name()));
        // Moving the focus to an editor leaves the current row as it is, so row 2 must stay
        // marked, now in the inactive colour. No focus frame lies over it any more, hence the
        // exact comparison.
        form.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setFocus();
        QApplication::processEvents();
        QVERIFY(!list->hasFocus());
        QCOMPARE(RowColour(*list, 2), selected);
        // The neighbour keeps its alternate colour: the selection does not spill over.
        QCOMPARE(RowColour(*list, 3), odd);
    }

    // Under a light and a dark theme, every kind of cell reads: its text
    // against its background has the contrast body text needs.
    void everyCellReadsUnderLightAndDarkThemes_data() {
        QTest::addColumn<QPalette>("palette");
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        // The palette is copied into the test row, so the style, which belongs to the caller of
        // create(), can be deleted right after.
        QTest::newRow("light") << fusion->standardPalette();
        delete fusion;
        QPalette dark;
        const QColor light(230, 230, 230);
        for (const auto& [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
                 {QPalette::Window, QColor(45, 45, 45)},
                 {QPalette::WindowText, light},
                 {QPalette::Base, QColor(30, 30, 30)},
                 {QPalette::AlternateBase, QColor(40, 40, 40)},
                 {QPalette::Text, light},
                 {QPalette::Button, QColor(50, 50, 50)},
                 {QPalette::ButtonText, light},
                 {QPalette::Highlight, QColor(42, 130, 218)},
                 {QPalette::HighlightedText, Qt::white},
                 {QPalette::PlaceholderText, QColor(230, 230, 230, 128)}}) {
            // Without a colour group, setColor sets the role for the active, inactive and disabled
            // states at once, so the dark rows look the same with and without the focus as far as
            // these roles go.
            dark.setColor(role, colour);
        }
        QTest::newRow("dark") << dark;
    }

    void everyCellReadsUnderLightAndDarkThemes() {
        QFETCH(QPalette, palette);
        QApplication::setStyle(QStringLiteral("Fusion"));
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        // A failing QVERIFY2 returns from the function at once; the guard still puts the palette
        // back then, so that a dark theme cannot leak into the next test.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        const QDir folder(Folder_.path());
        // Rows 0 and 1 give the two plain row colours. Row 2 has an ID3v1 tag with an empty title,
        // so its ID3v2 title is drawn dimmed; row 3 does the same with the artist, which gives a
        // dimmed cell on the selected row.
        const QStringList files = {
            WriteMp3(folder, QStringLiteral("p0.mp3"), 20, TV1{"Even row", "Artist", "", "", "", 255}),
            WriteMp3(folder, QStringLiteral("p1.mp3"), 20, TV1{"Odd row", "Artist", "", "", "", 255}),
            WriteMp3(folder, QStringLiteral("p2.mp3"), 20, TV1{"", "Artist", "", "", "", 255},
                     {{"TIT2", "Dimmed title"}}),
            WriteMp3(folder, QStringLiteral("p3.mp3"), 20, TV1{"Selected row", "", "", "", "", 255},
                     {{"TPE1", "Dimmed artist"}}),
        };
        {
            const auto shown = ShownWith(files);
            TMainForm& form = shown->Form();
            auto* list = form.findChild<TMp3ListView*>(QStringLiteral("Mp3List"));
            list->setCurrentIndex(list->model()->index(3, 1));
            // With the focus in an editor the selected row is measured in its inactive colour,
            // without a focus frame to disturb the background sample.
            form.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setFocus();
            QApplication::processEvents();
            const struct {
                const char* Name;
                int Row;
                int Column;
            } cells[] = {{"normal", 0, 1},
                         {"alternate", 1, 1},
                         {"dimmed", 2, 1},
                         {"selected", 3, 1},
                         {"dimmed and selected", 3, 2}};
            for (const auto& each : cells) {
                const auto [text, behind] = StrongestInk(*list, list->model()->index(each.Row, each.Column));
                const double ratio = varnel::util::ContrastRatio(text, behind);
                QVERIFY2(ratio >= varnel::util::kReadableContrast,
                         qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                        .arg(QLatin1String(each.Name), text.name(), behind.name())
                                        .arg(ratio, 0, 'f', 2)));
            }
            // The red count of an ID3v1 text too long for its field, as drawn
            // over the editor.
            auto* title = form.findChild<QLineEdit*>(QStringLiteral("edtTitle"));
            // Sixteen characters: at two bytes each they already take 32 bytes, more than the 30
            // of an ID3v1 title, so the count has to show an overrun.
            title->setText(QStringLiteral("七里香七里香七里香七里香七里香七"));
            QApplication::processEvents();
            const auto* room = form.findChild<QLabel*>(QStringLiteral("edtTitleRoom"));
            // Grabbing the editor also draws its child widgets. The label's position is used
            // directly as a position in this image.
            const QImage drawn = title->grab().toImage();
            const QColor base = title->palette().color(QPalette::Base);
            // The same search as in StrongestInk, but measured against the palette's base colour
            // and limited to the label's area, so that the title's own text does not count.
            QColor red = base;
            // (the editor's cursor may touch the count's left edge)
            for (int y = room->y(); y < room->y() + room->height(); ++y) {
                for (int x = room->x() + 4; x < room->x() + room->width(); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    if (varnel::util::ContrastRatio(c, base) > varnel::util::ContrastRatio(red, base)) red = c;
                }
            }
            // Hue is a circle with red at 0, so both ends are accepted: 5 and 350 pass, 120 does
            // not. The saturation has to be checked as well, because a grey has the hue -1, which
            // is below 15.
            QVERIFY2(red.hslSaturation() > 100 && (red.hslHue() < 15 || red.hslHue() > 345), qPrintable(red.name()));
            QVERIFY2(varnel::util::ContrastRatio(red, base) >= varnel::util::kReadableContrast, qPrintable(red.name()));
            // The data tag in the name keeps the shots of the light and the dark run apart.
            varnel::ui::test::SaveShot(
                *title, QStringLiteral("id3v1-room-%1-theme").arg(QLatin1String(QTest::currentDataTag())));
            varnel::ui::test::SaveShot(form,
                                       QStringLiteral("window-%1-theme").arg(QLatin1String(QTest::currentDataTag())));
        }
    }

    void aCutOffCellShowsItsWholeTextAsTooltip() {
        TWindow window;
        TMainForm& form = window.Form();
        form.AddFiles(MakeFiles(1));
        auto* list = form.findChild<TMp3ListView*>(QStringLiteral("Mp3List"));
        list->setColumnWidth(1, 100);  // too narrow for the title's 30 characters
        const QModelIndex title = list->model()->index(0, 1);
        const QModelIndex artist = list->model()->index(0, 2);
        // Both cells are checked first, so that a wrong tooltip later can be told from a wrong
        // width. The artist is a single letter and fits.
        QVERIFY(list->IsCutOff(title));
        QVERIFY(!list->IsCutOff(artist));
        // The help event is sent straight to the viewport instead of waiting for a real pointer to
        // rest. The first position is in viewport coordinates and finds the cell, the second is
        // the same point on the screen.
        QHelpEvent help(QEvent::ToolTip, list->visualRect(title).center(),
                        list->viewport()->mapToGlobal(list->visualRect(title).center()));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), title.data().toString());
        // This relies on the tooltip of the title still being open: the event over a cell that
        // fits has to close it. Closing may take a moment, hence the retrying check.
        QHelpEvent none(QEvent::ToolTip, list->visualRect(artist).center(),
                        list->viewport()->mapToGlobal(list->visualRect(artist).center()));
        QApplication::sendEvent(list->viewport(), &none);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // A shared cell whose ID3v1 value is empty shows the ID3v2 value with
    // the tooltip "ID3v2": dimmer but readable on every row colour when the
    // file's ID3v1 tag leaves the field empty, in the usual colour when the
    // file has no ID3v1 tag; a cell with an ID3v1 value is drawn as before.
    void id3v2ValuesStandInForEmptyID3v1Values() {
        const QDir folder(Folder_.path());
        // The rows in order: no ID3v1 tag at all; own title and artist but no album; an ID3v1 tag
        // with every text empty; and a title of its own beside an empty artist.
        const QStringList files = {
            WriteMp3(folder, QStringLiteral("a.mp3"), 20, std::nullopt,
                     {{"TIT2", "Only an ID3v2 title"}, {"TPE1", "Its artist"}, {"TALB", "Album two"}}),
            WriteMp3(folder, QStringLiteral("b.mp3"), 20, TV1{"Own title", "Own artist", "", "", "", 255},
                     {{"TIT2", "Hidden title"}, {"TALB", "Album two"}}),
            WriteMp3(folder, QStringLiteral("c.mp3"), 20, TV1{"", "", "", "", "", 255}, {{"TIT2", "Another v2 title"}}),
            WriteMp3(folder, QStringLiteral("d.mp3"), 20, TV1{"Own title", "", "", "", "", 255},
                     {{"TPE1", "A stand-in artist"}}),
        };
        const auto shown = ShownWith(files);
        TMainForm& form = shown->Form();
        auto* list = form.findChild<TMp3ListView*>(QStringLiteral("Mp3List"));
        QAbstractItemModel* model = list->model();
        const auto cell = [model](int row, int column) { return model->index(row, column); };
        // The two roles answer different questions. This one tells that the shown value came from
        // the ID3v2 tag; the dimmed role is set only if there also is an ID3v1 tag that leaves the
        // field empty. Row 0 has the first without the second.
        const auto fromID3v2 = [&](int row, int column) {
            return cell(row, column).data(TMp3ListModel::kFromID3v2Role).toBool();
        };
        const auto dimmed = [&](int row, int column) {
            return cell(row, column).data(TMp3ListModel::kDimmedRole).toBool();
        };
        QCOMPARE(cell(0, 1).data().toString(), QStringLiteral("Only an ID3v2 title"));
        QCOMPARE(cell(0, 2).data().toString(), QStringLiteral("Its artist"));
        QCOMPARE(cell(0, 5).data().toString(), QStringLiteral("Album two"));
        QVERIFY(fromID3v2(0, 1) && fromID3v2(0, 2) && fromID3v2(0, 5));
        QCOMPARE(cell(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("ID3v2"));
        QCOMPARE(cell(1, 1).data().toString(), QStringLiteral("Own title"));
        QVERIFY(!fromID3v2(1, 1) && !fromID3v2(1, 2) && fromID3v2(1, 5));
        QVERIFY(cell(1, 1).data(Qt::ToolTipRole).isNull());
        QVERIFY(!fromID3v2(0, 3) && !fromID3v2(0, 4));  // time and path
        QVERIFY(!fromID3v2(3, 1) && fromID3v2(3, 2));
        QVERIFY(!dimmed(0, 1) && !dimmed(0, 2));  // no ID3v1 tag at all
        QVERIFY(dimmed(1, 5) && dimmed(2, 1) && dimmed(3, 2));

        for (int column : {1, 2, 5}) list->setColumnWidth(column, 160);
        QApplication::processEvents();
        const auto contrast = [](const QColor& a, const QColor& b) { return varnel::util::ContrastRatio(a, b); };
        const auto ink = [&](int row, int column) { return StrongestInk(*list, cell(row, column)); };
        // Dimmer than the row's path beside it, yet readable.
        const auto checkDim = [&](int row, int column, const QColor& background, const char* where) {
            const auto [dim, behind] = ink(row, column);
            const auto [normal, unused] = ink(row, 4);
            // (the style's faint focus frame may lie over a focused row)
            QVERIFY2(std::abs(behind.red() - background.red()) <= 16 &&
                         std::abs(behind.green() - background.green()) <= 16 &&
                         std::abs(behind.blue() - background.blue()) <= 16,
                     qPrintable(behind.name()));
            // Lightness runs from 0 to 255. Only the distance counts, since dimmed text is lighter
            // than usual on a light row and darker on a dark one.
            QVERIFY2(std::abs(dim.lightness() - normal.lightness()) >= 30, where);
            QVERIFY2(contrast(dim, background) >= 4.4,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(where, dim.name(), behind.name())));
        };
        // Row 2 is even and row 3 odd, which covers both row colours.
        checkDim(2, 1, list->palette().color(QPalette::Base), "on a white row");
        checkDim(3, 2, list->palette().color(QPalette::AlternateBase), "on a grey row");
        // The counterpart of checkDim, with the same limit of 30: without an ID3v1 tag the ID3v2
        // title must be as strong as a title from ID3v1.
        QVERIFY(std::abs(ink(0, 1).first.lightness() - ink(1, 1).first.lightness()) < 30);
        varnel::ui::test::SaveShot(*list, QStringLiteral("list-id3v2-cells"));

        list->setFocus();
        // Here the list keeps the focus, so the dimmed artist is measured on the active selection
        // colour.
        list->setCurrentIndex(cell(3, 1));
        QApplication::processEvents();
        checkDim(3, 2, TMp3ListDelegate::SelectionColour(list->palette(), QPalette::Active), "on the selected row");
        varnel::ui::test::SaveShot(*list, QStringLiteral("list-id3v2-cells-selected"));

        const auto tooltipAt = [&](const QModelIndex& index) {
            QHelpEvent help(QEvent::ToolTip, list->visualRect(index).center(),
                            list->viewport()->mapToGlobal(list->visualRect(index).center()));
            QApplication::sendEvent(list->viewport(), &help);
        };
        tooltipAt(cell(0, 1));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("ID3v2"));
        // At 40 pixels the title is cut off as well, so the tooltip has to give the whole text
        // first and its source on a second line.
        list->setColumnWidth(1, 40);
        QApplication::processEvents();
        tooltipAt(cell(0, 1));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Only an ID3v2 title\nID3v2"));
        // Widened again so that the next cell's title fits; otherwise that cell would rightly show
        // a tooltip for its cut-off text.
        list->setColumnWidth(1, 160);
        QApplication::processEvents();
        tooltipAt(cell(1, 1));
        QTRY_VERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
    }

    void aChangeOverManyRowsRepaintsEveryRowOnScreen_data() {
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("firstShown");
        // Each row gives the height of the view and the row to scroll to the top. The list holds
        // 500 rows for the low views.
        QTest::newRow("a few rows in the middle") << 120 << 250;
        // The last row cannot stand at the top of a view with room for several, so the scroll bar
        // stops at its end and the view shows the last rows.
        QTest::newRow("a few rows at the end") << 120 << 499;
        QTest::newRow("the whole list and room below") << 2000 << 0;
    }

    // The view narrows a long changed range down to the rows on screen; no
    // row on screen may be left showing its old check mark.
    void aChangeOverManyRowsRepaintsEveryRowOnScreen() {
        QFETCH(int, viewHeight);
        QFETCH(int, firstShown);
        // The high view must have blank room below the list. 80 rows leave some in 2000 pixels as
        // long as a row is less than about 25 pixels high; the check further down makes sure of
        // it.
        const int rows = viewHeight > 1000 ? 80 : 500;
        varnel::core::TTrackList tracks;
        for (int i = 0; i < rows; ++i) {
            varnel::tags::TMp3 record;
            record.SetFileName("/music/" + std::to_string(i) + ".mp3");
            record.SetTitle("Title " + std::to_string(i));
            tracks.AddMp3(record);
        }
        // The track list, the model and the view are declared in this order so that they go away
        // in reverse: setModel does not take ownership, and the model follows changes made to the
        // list.
        TMp3ListModel model(tracks);
        TMp3ListView list;
        list.setModel(&model);
        list.resize(400, viewHeight);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.scrollTo(model.index(firstShown, 0), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        const int top = list.indexAt(QPoint(0, 0)).row();
        const QModelIndex bottomIndex = list.indexAt(QPoint(0, list.viewport()->height() - 1));
        // No index at the bottom edge means that the rows end above it, so the last row of the
        // list is the last one on screen.
        const int bottom = bottomIndex.isValid() ? bottomIndex.row() : rows - 1;
        QVERIFY(top >= 0 && bottom > top);
        if (viewHeight > 1000) QVERIFY(!bottomIndex.isValid());

        // Installed only after the events of showing and scrolling are done, so that the first
        // full paint cannot hide a row missed later.
        TPaintedArea painted(*list.viewport());
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        tracks.CheckAll();
        QApplication::processEvents();
        // One signal has to span the whole list, row 0 to the last. Separate signals for each row
        // would not put the narrowing of a long range to the test.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.front().at(0).toModelIndex().row(), 0);
        QCOMPARE(changes.front().at(1).toModelIndex().row(), rows - 1);
        const QRegion area = painted.Take();
        for (int row = top; row <= bottom; ++row) {
            // The first and last rows may be partly outside the viewport; only their visible part
            // can have been painted.
            const QRect cell = list.visualRect(model.index(row, 0)) & list.viewport()->rect();
            // Subtracting the painted area leaves nothing exactly when the whole visible cell was
            // painted; a cell covered only in part fails.
            QVERIFY2((QRegion(cell) - area).isEmpty(), qPrintable(QStringLiteral("row %1").arg(row)));
        }
    }

    // The delegate keeps each text laid out for its width: a wider column or
    // a new text must look as a fresh view paints them, not as what was kept
    // for the old ones.
    void aCellShowsItsCurrentTextAtItsCurrentWidth() {
        varnel::core::TTrackList tracks;
        varnel::tags::TMp3 record;
        record.SetFileName("/music/1.mp3");
        const std::string longTitle = "A title far too long for its narrow column";
        record.SetTitle(longTitle);
        tracks.AddMp3(record);
        TMp3ListModel model(tracks);
        TMp3ListView list;
        // Without the focus no row is current: both views paint the cell alike.
        list.setFocusPolicy(Qt::NoFocus);
        list.setModel(&model);
        list.resize(1400, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The events are processed before the grab so that the new width has taken effect. Only
        // the cell is grabbed, which keeps the rest of the view out of the comparison.
        auto cellImage = [&model](TMp3ListView& view, int width) {
            view.setColumnWidth(1, width);
            QApplication::processEvents();
            return view.viewport()->grab(view.visualRect(model.index(0, 1))).toImage();
        };
        // What a view that paints the cell for the first time at that width shows.
        auto freshImage = [&](int width) {
            TMp3ListView fresh;
            fresh.setFocusPolicy(Qt::NoFocus);
            fresh.setModel(&model);
            fresh.setColumnWidth(1, width);
            fresh.resize(list.size());
            fresh.show();
            // An empty image never equals a painted cell, so a view that did not appear fails the
            // comparison instead of skipping it.
            if (!QTest::qWaitForWindowExposed(&fresh)) return QImage();
            return cellImage(fresh, width);
        };
        // The steps change one thing at a time: first the width from 60 to 600 with the same text,
        // then the text at the same width. The last step changes both back to the first pair,
        // where a layout kept from the start must still be right.
        QCOMPARE(cellImage(list, 60), freshImage(60));
        QVERIFY(list.IsCutOff(model.index(0, 1)));
        QCOMPARE(cellImage(list, 600), freshImage(600));
        QVERIFY(!list.IsCutOff(model.index(0, 1)));
        // Written to the track list, not to the view, so the change has to come through the
        // model's signal like one made elsewhere in the program.
        tracks.SetCellText(0, varnel::core::colTitle, "Other");
        QCOMPARE(cellImage(list, 600), freshImage(600));
        tracks.SetCellText(0, varnel::core::colTitle, longTitle);
        QCOMPARE(cellImage(list, 60), freshImage(60));
    }

    // Only a left press on the check column of a row changes that row's
    // check mark; the view decides it from its own geometry.
    void aPressTogglesACheckOnlyInTheCheckStrip_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("x");  // from the strip's right edge
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("toggles");
        // The offsets are signed: -10 lies inside the strip and 1 just past it. The list has two
        // rows, so row 2 stands for the blank space below the last one.
        QTest::newRow("LeftInStrip") << Qt::LeftButton << -10 << 0 << true;
        QTest::newRow("LeftOnStripEdge") << Qt::LeftButton << 0 << 1 << true;
        QTest::newRow("RightInStrip") << Qt::RightButton << -10 << 0 << false;
        QTest::newRow("LeftRightOfStrip") << Qt::LeftButton << 1 << 0 << false;
        QTest::newRow("LeftBelowLastRow") << Qt::LeftButton << -10 << 2 << false;
    }
    void aPressTogglesACheckOnlyInTheCheckStrip() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, x);
        QFETCH(int, row);
        QFETCH(bool, toggles);
        const std::unique_ptr<TWindow> shown = ShownWith(MakeFiles(2));
        TMainForm* form = &shown->Form();
        auto* list = form->findChild<TMp3ListView*>(QStringLiteral("Mp3List"));
        QAbstractItemModel& model = *list->model();
        const auto checks = [&] {
            QList<int> values;
            for (int r = 0; r < model.rowCount(); ++r) values << model.index(r, 0).data(Qt::CheckStateRole).toInt();
            return values;
        };
        const QList<int> before = checks();
        const QRect last = list->visualRect(model.index(1, 0));
        // For a row past the end, the point lies one row height below the last row's bottom. With
        // rows 20 high, the second covers 20 to 39 and the press lands at 59, where no row is.
        const int y =
            row < model.rowCount() ? list->visualRect(model.index(row, 0)).center().y() : last.bottom() + last.height();
        // The offset 0 is the first pixel after the column: with a column from 0 to 29 it gives
        // 30, which still counts as the strip, while 31 does not.
        const QPoint point(list->columnViewportPosition(0) + list->columnWidth(0) + x, y);
        // InCheckStrip judges the horizontal position alone. It is true for the press below the
        // last row too, yet that press must change nothing.
        QCOMPARE(list->InCheckStrip(point.x()), x <= 0);
        QTest::mouseClick(list->viewport(), button, {}, point);
        QList<int> expected = before;
        // Indexed only in the cases that toggle, so row 2 never reaches past the two entries.
        if (toggles) expected[row] = int(Qt::Checked);
        QCOMPARE(checks(), expected);
        // The form's count must agree with the check marks in the model, so a mark set without
        // being counted is noticed.
        QCOMPARE(form->CheckedCount(), toggles ? 1 : 0);
    }

    void gripFoldsThePagesAwayAndBack() {
        TWindow window;
        TMainForm& form = window.Form();
        auto* splitter = form.findChild<TCollapseSplitter*>(QStringLiteral("MainSplitter"));
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("MainPages"));
        TCollapseSplitterHandle* grip = splitter->Grip();
        QVERIFY(grip != nullptr);
        QCOMPARE(grip->height(), 8);
        // Remembered before folding, because the second click has to bring back this very height
        // and not a default one.
        const int before = pages->height();
        // The grip's rectangle is in the handle's own coordinates, as mouseClick expects. The
        // first click folds the second pane to 0, the next one unfolds it.
        QTest::mouseClick(grip, Qt::LeftButton, {}, grip->GripRect().center());
        QCOMPARE(splitter->sizes().at(1), 0);
        QTest::mouseClick(grip, Qt::LeftButton, {}, grip->GripRect().center());
        QCOMPARE(splitter->sizes().at(1), before);
        // A click beside the grip is no click on it.
        QTest::mouseClick(grip, Qt::LeftButton, {}, QPoint(2, 4));
        QCOMPARE(splitter->sizes().at(1), before);
    }
};

QTEST_MAIN(ListViewTest)
#include "ListViewTest.moc"
