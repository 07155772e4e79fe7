/*
 * Builds the page that either renames files from their tags or reads tags out of file names, and
 * gives callers the settings of both directions. The two radio buttons choose the direction, and
 * ShowDirection then swaps the hint for the preview table. RenameSettings and TagFromNameSettings
 * read the controls afresh at each call and share one mask box. Preview rows come in through
 * ShowNamePreview, which refills the table and then fits its columns; the fit is repeated when the
 * page is shown, because the table may have been filled while hidden.
 */
#include "ui/pages/RenamerPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <string_view>

#include "core/NameMask.h"
#include "ui/pages/PageParts.h"
#include "ui/widgets/WrappedLabel.h"
#include "util/FileUtils.h"
#include "util/gui/Colours.h"
#include "util/gui/FormUtils.h"

namespace varnel::ui {

namespace {

// The file name, whether it matches, and the values of %1 ... %7 (in the
// order of core::kNameCodes).
constexpr std::array<const char*, 9> kNamePreviewColumns = {
    QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "文件名"), QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "匹配"),
    QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "歌手"),   QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "歌名"),
    QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "专辑"),   QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "年代"),
    QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "备注"),   QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "流派"),
    QT_TRANSLATE_NOOP("varnel::ui::TRenamerPage", "音轨")};
// Columns 0 and 1 hold the file name and the match, so the value with index 3 in core::kNameCodes
// goes to column 5.
constexpr int kFirstValueColumn = 2;
// In pixels. Keeps one long file name from pushing the value columns out of view.
constexpr int kMaxNameColumnWidth = 220;

}  // namespace

TRenamerPage::TRenamerPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FileRenamerPage"));
    auto* pageLayout = new QHBoxLayout(this);
    pageLayout->setContentsMargins(8, 6, 8, 6);
    pageLayout->setSpacing(8);

    auto* grpFileName = Named(new QGroupBox(this), "grpFileName");
    // As wide as its fields need at the form's font; the hint beside it takes the rest.
    grpFileName->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* lblFileNameMask = Named(new QLabel(grpFileName), "lblFileNameMask");
    cbbFileNameMask = Named(new QComboBox(grpFileName), "cbbFileNameMask");
    cbbFileNameMask->setEditable(true);
    // Pressing Enter on a typed mask does not add it to the list; the settings read the current
    // text, so the typed mask still counts.
    cbbFileNameMask->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string_view mask : core::kDefaultMasks) cbbFileNameMask->addItem(Q(mask));
    auto* lblPreview = Named(new QLabel(grpFileName), "lblPreview");
    edtPreview = Named(new QLineEdit(grpFileName), "edtPreview");
    edtPreview->setReadOnly(true);
    auto* lblTrackFormat = Named(new QLabel(grpFileName), "lblTrackFormat");
    cbbTrackFormat = Named(new QComboBox(grpFileName), "cbbTrackFormat");
    for (const std::string_view format : core::kTrackFormats) cbbTrackFormat->addItem(Q(format));
    auto* lblReplace = Named(new TWrappedLabel(grpFileName), "lblReplace");
    edtReplace = Named(new QLineEdit(grpFileName), "edtReplace");
    btnRename = Named(new QPushButton(grpFileName), "btnRename");

    lblFileNameMask->setBuddy(cbbFileNameMask);
    lblPreview->setBuddy(edtPreview);
    lblTrackFormat->setBuddy(cbbTrackFormat);
    lblReplace->setBuddy(edtReplace);

    auto* grid = new QGridLayout(grpFileName);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblFileNameMask, 0, 0);
    grid->addWidget(cbbFileNameMask, 0, 1, 1, 2);
    grid->addWidget(lblPreview, 1, 0);
    grid->addWidget(edtPreview, 1, 1, 1, 2);
    grid->addWidget(lblTrackFormat, 2, 0);
    grid->addWidget(cbbTrackFormat, 2, 1, 1, 2);
    grid->addWidget(lblReplace, 3, 0, 1, 3);
    grid->addWidget(edtReplace, 4, 0, 1, 2);
    grid->addWidget(btnRename, 4, 2);
    grid->setColumnStretch(1, 1);
    // Row 5 holds nothing and takes the spare height, which keeps the direction buttons in row 6
    // at the bottom of the box.
    grid->setRowStretch(5, 1);
    rbTagsToName = Named(new QRadioButton(grpFileName), "rbTagsToName");
    rbNameToTags = Named(new QRadioButton(grpFileName), "rbNameToTags");
    // Radio buttons with the same parent exclude each other, so one of the two stays checked and
    // NameToTags needs to read only one.
    rbTagsToName->setChecked(true);
    auto* direction = new QHBoxLayout;
    direction->addWidget(rbTagsToName);
    direction->addWidget(rbNameToTags);
    direction->addStretch(1);
    grid->addLayout(direction, 6, 0, 1, 3);

    grpHint = Named(new QGroupBox(this), "grpHint");
    lblHint = Named(new TWrappedLabel(grpHint), "lblHint");
    lblHint->setTextFormat(Qt::RichText);
    lblHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHint->setFont(util::FixedPitchFormFont());
    auto* hintLayout = new QVBoxLayout(grpHint);
    hintLayout->setContentsMargins(8, 4, 8, 4);
    hintLayout->addWidget(lblHint, 1);

    grpNamePreview = Named(new QGroupBox(this), "grpNamePreview");
    tblNamePreview = Named(new QTableWidget(0, kNamePreviewColumns.size(), grpNamePreview), "tblNamePreview");
    QStringList headers;
    for (const char* header : kNamePreviewColumns) headers << tr(header);
    tblNamePreview->setHorizontalHeaderLabels(headers);
    tblNamePreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblNamePreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblNamePreview->verticalHeader()->setVisible(false);
    // Row height follows the table's font: a font 16 pixels high gives rows of 22.
    tblNamePreview->verticalHeader()->setDefaultSectionSize(tblNamePreview->fontMetrics().height() + 6);
    tblNamePreview->horizontalHeader()->setStretchLastSection(true);
    tblNamePreview->setWordWrap(false);
    chkNameID3v1 = Named(new QCheckBox(grpNamePreview), "chkNameID3v1");
    chkNameID3v2 = Named(new QCheckBox(grpNamePreview), "chkNameID3v2");
    chkNameID3v1->setChecked(true);
    chkNameID3v2->setChecked(true);
    btnWriteTags = Named(new QPushButton(grpNamePreview), "btnWriteTags");
    auto* previewLayout = new QVBoxLayout(grpNamePreview);
    previewLayout->setContentsMargins(8, 4, 8, 4);
    previewLayout->addWidget(tblNamePreview, 1);
    auto* writeRow = new QHBoxLayout;
    writeRow->addWidget(chkNameID3v1);
    writeRow->addWidget(chkNameID3v2);
    writeRow->addStretch(1);
    writeRow->addWidget(btnWriteTags);
    previewLayout->addLayout(writeRow);

    pageLayout->addWidget(grpFileName);
    // The hint and the preview have the same stretch, but ShowDirection shows only one of them at
    // a time, so the shown one gets all the width the fixed file name box leaves.
    pageLayout->addWidget(grpHint, 1);
    pageLayout->addWidget(grpNamePreview, 1);
    // Comes last because it uses the groups, the rename button and the radio buttons made above.
    ShowDirection();
}

bool TRenamerPage::NameToTags() const { return rbNameToTags->isChecked(); }

// Brings the page in line with the radio buttons. The page connects no signal to it, so a changed
// direction shows only once this is called.
void TRenamerPage::ShowDirection() {
    const bool nameToTags = NameToTags();
    grpHint->setVisible(!nameToTags);
    grpNamePreview->setVisible(nameToTags);
    btnRename->setEnabled(!nameToTags);
    // Runs after the group is made visible, so that the table is measured as it is shown. On a
    // hidden page, as during construction, the fit is left to showEvent.
    if (nameToTags && isVisible()) FitPreviewColumns();
}

// The mask is the same box that RenameSettings reads; here it is used to take names apart instead
// of building them.
core::TTagFromNameSettings TRenamerPage::TagFromNameSettings() const {
    return {S(cbbFileNameMask->currentText()), chkNameID3v1->isChecked(), chkNameID3v2->isChecked()};
}

void TRenamerPage::ShowNamePreview(const std::vector<core::TNamePreviewRow>& rows) {
    // Also drops surplus rows with their items, so an empty list clears the table.
    tblNamePreview->setRowCount(static_cast<int>(rows.size()));
    // Worked out at each fill from the table's present background, so a changed palette counts
    // from the next fill on.
    const QBrush unmatched(util::Legible(QColor(0xB0, 0x20, 0x20), tblNamePreview->palette().color(QPalette::Base)));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const core::TNamePreviewRow& preview = rows[static_cast<std::size_t>(row)];
        auto* name = new QTableWidgetItem(Q(util::ExtractFileName(preview.Path)));
        // The column shows only the file name and may be cut at the width limit; the tooltip gives
        // the full path.
        name->setToolTip(Q(preview.Path));
        tblNamePreview->setItem(row, 0, name);
        for (std::size_t code = 0; code < core::kNameCodes.size(); ++code) {
            QString text;
            // Values is unset when the name does not match, and a single value may be unset within
            // a match. Both must be tested before the text is read; either way the cell stays
            // blank.
            if (preview.Values && preview.Values->Values[code]) text = Q(*preview.Values->Values[code]);
            // A blank item is set too, since it replaces, and the table deletes, the item an
            // earlier fill left in that cell.
            tblNamePreview->setItem(row, static_cast<int>(code) + kFirstValueColumn, new QTableWidgetItem(text));
        }
        auto* match = new QTableWidgetItem(preview.Values ? tr("是") : tr("不匹配，不写入"));
        if (!preview.Values) match->setForeground(unmatched);
        tblNamePreview->setItem(row, 1, match);
    }
    FitPreviewColumns();
}

// Fits the columns to their contents, then caps only the name column: 300 pixels become 220, while
// 180 stay 180. The last column goes on stretching to the table's edge.
void TRenamerPage::FitPreviewColumns() {
    tblNamePreview->resizeColumnsToContents();
    if (tblNamePreview->columnWidth(0) > kMaxNameColumnWidth) tblNamePreview->setColumnWidth(0, kMaxNameColumnWidth);
}

void TRenamerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Makes up for the fit that ShowDirection skips while the page is hidden. In the other
    // direction the table is not on view and needs none.
    if (NameToTags()) FitPreviewColumns();
}

core::TRenameSettings TRenamerPage::RenameSettings() const {
    core::TRenameSettings settings;
    settings.Mask = S(cbbFileNameMask->currentText());
    // This selector is not editable, so its text is one of core::kTrackFormats, or empty if that
    // list is; core turns the text into a width.
    settings.TrackWidth = core::TrackWidth(S(cbbTrackFormat->currentText()));
    settings.Replacement = S(edtReplace->text());
    return settings;
}

}  // namespace varnel::ui
