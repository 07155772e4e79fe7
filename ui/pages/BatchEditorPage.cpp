/*
 * Builds the batch page and turns its ticks and editors into one settings object. The constructor
 * makes every control, then wires each field's tick to the methods that enable editors and, for
 * the notebook, mark tab captions. Those methods work out the whole state afresh from the ticks,
 * so they can run at any time after construction. The field arrays keep the order of the shared
 * field tables, and the index-based loops depend on that. BatchSettings() only reads the controls
 * and changes nothing.
 */
#include "ui/pages/BatchEditorPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/pages/CoverBatchPage.h"

namespace varnel::ui {
namespace {

// Only marked for translation here; tr() looks it up at each use. The context string must match
// the class, or the lookup finds no translation.
const char* const kCoverCaption = QT_TRANSLATE_NOOP("varnel::ui::TBatchEditorPage", "封面(&A)");
const QString kTickedMark = QStringLiteral(" ●");

// The cast is unchecked. It holds because MakeFieldControls creates a QCheckBox as the lead for
// TPageKind::Batch, while the single-file page has a QLabel there.
QCheckBox* TickOf(const TFieldControls& field) { return static_cast<QCheckBox*>(field.Lead); }

// Removal wins over the tick: with removing set, tick and editor are both off. The tick keeps its
// checked state, so clearing the removal brings back the editors that were on before.
template <std::size_t N>
void EnableEditors(const std::array<TFieldControls, N>& fields, bool removing) {
    for (const TFieldControls& field : fields) {
        TickOf(field)->setEnabled(!removing);
        field.Editor->Widget()->setEnabled(!removing && TickOf(field)->isChecked());
    }
}

// Entry i of the settings comes from control i, and the shared N makes a size mismatch a compile
// error. The text is copied even for an unticked field; the flag beside it tells the two cases
// apart.
template <std::size_t N>
void ReadFields(const std::array<TFieldControls, N>& fields, std::array<core::TBatchField, N>& settings) {
    for (std::size_t i = 0; i < N; ++i) settings[i] = {TickOf(fields[i])->isChecked(), fields[i].Editor->TagText()};
}

core::TBatchTagAction ActionOf(const QCheckBox& remove) {
    return remove.isChecked() ? core::TBatchTagAction::Remove : core::TBatchTagAction::Save;
}

}  // namespace

TBatchEditorPage::TBatchEditorPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UltraTagEditorPage"));
    auto* pageLayout = new QGridLayout(this);
    pageLayout->setContentsMargins(6, 4, 6, 6);
    pageLayout->setHorizontalSpacing(6);
    pageLayout->setVerticalSpacing(3);

    chkBID3v1 = Named(new QCheckBox(this), "chkBID3v1");
    chkBID3v2 = Named(new QCheckBox(this), "chkBID3v2");

    auto* grpBID3v1 = Named(new QGroupBox(this), "grpBID3v1");
    V1_ = MakeV1Controls(TPageKind::Batch, grpBID3v1);
    QGridLayout* v1Grid = FieldGrid(V1_, 1);
    grpBID3v1->setLayout(v1Grid);
    chkV1Track = Named(new QCheckBox(tr("音轨"), grpBID3v1), "chkV1Track");
    edtBV1Track = Named(new QLineEdit(grpBID3v1), "edtBV1Track");
    // A validator lets unfinished input stand, an empty field for one, so BatchSettings() checks
    // the text again.
    edtBV1Track->setValidator(new QIntValidator(1, 255, edtBV1Track));
    edtBV1Track->setToolTip(tr("ID3v1.1 标签的音轨号（1–255），留空则清除音轨号"));
    edtBV1Track->setMaximumWidth(60);
    {
        // In the grid's stretch row, which moves below it.
        const int row = v1Grid->rowCount() - 1;
        v1Grid->addWidget(chkV1Track, row, 0);
        v1Grid->addWidget(edtBV1Track, row, 1, Qt::AlignLeft);
        // FieldGrid left the stretch on its spare last row. With six fields, say, they fill rows 0
        // to 5, the track goes into row 6 and the stretch moves to row 7; otherwise the track row
        // would take up the spare height.
        v1Grid->setRowStretch(row, 0);
        v1Grid->setRowStretch(row + 1, 1);
    }

    auto* grpBID3v2 = Named(new QGroupBox(this), "grpBID3v2");
    BatchPages = Named(new QTabWidget(grpBID3v2), "BatchPages");
    V2_ = MakeV2Notebook(TPageKind::Batch, *BatchPages);
    // Added after the field sub-pages, so that sub-page p remains tab p, as MarkTickedPages()
    // assumes.
    Cover = new TCoverBatchPage(BatchPages);
    BatchPages->addTab(Cover, tr(kCoverCaption));
    CompactTabs(*BatchPages);
    auto* v2Layout = new QVBoxLayout(grpBID3v2);
    v2Layout->setContentsMargins(4, 4, 4, 4);
    v2Layout->addWidget(BatchPages);

    btnBatch = Named(new QPushButton(this), "btnBatch");
    chkBFixText = Named(new QCheckBox(this), "chkBFixText");

    // Automatic numbering, on the track's sub-page below its rows, in a box
    // of its own beside the fields' grid.
    if (auto* general = qobject_cast<QGridLayout*>(BatchPages->widget(0)->layout())) {
        // Made only if the first sub-page has a grid; a page with a single memo gets a box layout
        // instead. chkAutoNumber then stays null, which is why later uses test it.
        auto* box = Named(new QWidget(BatchPages->widget(0)), "wgtAutoNumber");
        chkAutoNumber = Named(new QCheckBox(box), "chkAutoNumber");
        chkNumberTotal = Named(new QCheckBox(box), "chkNumberTotal");
        chkNumberPerFolder = Named(new QCheckBox(box), "chkNumberPerFolder");
        auto* numbering = new QHBoxLayout(box);
        numbering->setContentsMargins(0, 0, 0, 0);
        numbering->addWidget(chkAutoNumber);
        numbering->addWidget(chkNumberTotal);
        numbering->addWidget(chkNumberPerFolder);
        numbering->addStretch(1);
        // rowCount() is the first row not yet in use, below the stretch row, so the box sits at
        // the bottom. Spanning every column keeps it from widening the tick column.
        general->addWidget(box, general->rowCount(), 0, 1, general->columnCount());
        const auto enableOptions = [this] {
            chkNumberTotal->setEnabled(chkAutoNumber->isChecked());
            chkNumberPerFolder->setEnabled(chkAutoNumber->isChecked());
        };
        connect(chkAutoNumber, &QCheckBox::toggled, this, enableOptions);
        // The signal fires only on a change, so the starting state has to be set by hand.
        enableOptions();
    }

    pageLayout->addWidget(chkBID3v1, 0, 0);
    pageLayout->addWidget(chkBID3v2, 0, 1);
    pageLayout->addWidget(grpBID3v1, 1, 0);
    pageLayout->addWidget(grpBID3v2, 1, 1);
    pageLayout->addWidget(btnBatch, 1, 2, Qt::AlignBottom);
    pageLayout->addWidget(chkBFixText, 0, 2);
    pageLayout->setColumnStretch(1, 1);
    pageLayout->setRowStretch(1, 1);
    grpBID3v1->setFixedWidth(230);

    for (const TFieldControls& field : V1_) {
        connect(TickOf(field), &QCheckBox::toggled, this, [this] { EnableBatchID3v1Editors(); });
    }
    connect(chkV1Track, &QCheckBox::toggled, this, [this] { EnableBatchID3v1Editors(); });
    for (const TFieldControls& field : V2_) {
        connect(TickOf(field), &QCheckBox::toggled, this, [this] {
            EnableBatchID3v2Editors();
            MarkTickedPages();
        });
    }
    // The list copies the pointers as they are now, so this must come after the numbering box is
    // made.
    for (QCheckBox* tick : {Cover->chkBCover, Cover->chkBRemoveCovers, chkAutoNumber})
        if (tick != nullptr) connect(tick, &QCheckBox::toggled, this, [this] { MarkTickedPages(); });
    MarkTickedPages();
}

void TBatchEditorPage::MarkTickedPages() {
    // One flag per sub-page, so several ticks on a page still give a single mark.
    std::array<bool, kSubPageCount> ticked{};
    for (std::size_t i = 0; i < V2_.size(); ++i)
        if (TickOf(V2_[i])->isChecked()) ticked[static_cast<std::size_t>(kV2Fields[i].Page)] = true;
    if (chkAutoNumber != nullptr && chkAutoNumber->isChecked())
        ticked[static_cast<std::size_t>(TSubPage::General)] = true;
    // Each caption is built again from its table entry, not from the tab's present text, so marks
    // can't pile up and an unticked page loses its own.
    for (std::size_t p = 0; p < kSubPageCount; ++p)
        BatchPages->setTabText(static_cast<int>(p),
                               TableCaption(kSubPages[p].Caption) + (ticked[p] ? kTickedMark : QString()));
    const bool cover = Cover->chkBCover->isChecked() || Cover->chkBRemoveCovers->isChecked();
    BatchPages->setTabText(BatchPages->indexOf(Cover), tr(kCoverCaption) + (cover ? kTickedMark : QString()));
}

void TBatchEditorPage::EnableBatchID3v1Editors() {
    EnableEditors(V1_, chkBID3v1->isChecked());
    // The track pair is not part of V1_, so the same rule is applied to it separately.
    chkV1Track->setEnabled(!chkBID3v1->isChecked());
    edtBV1Track->setEnabled(!chkBID3v1->isChecked() && chkV1Track->isChecked());
}

void TBatchEditorPage::EnableBatchID3v2Editors() {
    EnableEditors(V2_, chkBID3v2->isChecked());
    // The cover tab stores this flag and uses it again when its own tick changes.
    Cover->EnableEditors(chkBID3v2->isChecked());
}

core::TBatchSettings TBatchEditorPage::BatchSettings() const {
    core::TBatchSettings settings;
    settings.ID3v1 = ActionOf(*chkBID3v1);
    settings.ID3v2 = ActionOf(*chkBID3v2);
    ReadFields(V1_, settings.V1);
    ReadFields(V2_, settings.V2);
    // With the numbering each file's own number goes there instead. Empty
    // clears the files' track bytes; a text that is no number of 1 to 255
    // writes none.
    if (chkV1Track->isChecked() && !chkBID3v1->isChecked()) {
        const std::string typed = S(edtBV1Track->text());
        const std::uint8_t track = core::Id3v1TrackByte(typed);
        // An empty text passes whatever byte came back, while any other text passes only with a
        // nonzero one: "7" sets 7, "300" leaves the setting as it was constructed.
        if (typed.empty() || track != 0) settings.Id3v1Track = track;
    }
    settings.Pictures = Cover->PictureEdits();
    settings.FixText = chkBFixText->isChecked();
    // The two options keep their ticks while disabled; they are read only when numbering itself is
    // on.
    if (chkAutoNumber != nullptr && chkAutoNumber->isChecked())
        settings.Numbering = core::TTrackNumbering{1, chkNumberTotal->isChecked(), chkNumberPerFolder->isChecked()};
    return settings;
}

void TBatchEditorPage::SetSelectorEntries(const QStringList& genres, const QStringList& tracks) {
    // The ui:: is needed: inside the class the plain name finds this method, which hides the free
    // function.
    ui::SetSelectorEntries(V1_, genres, tracks);
    ui::SetSelectorEntries(V2_, genres, tracks);
}

}  // namespace varnel::ui
