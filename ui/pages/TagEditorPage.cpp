/*
 * Builds the single-file editor and moves a core::TTagEditorState between its controls and its
 * callers. The V1_ and V2_ arrays hold the editors in the order of core's value arrays, so reading
 * and filling go by index. Changes from the watched editors, the two tag boxes and the cover tab
 * meet in one handler that emits Edited. A fill sets Filling_ to silence that handler and emits
 * Edited itself once at the end.
 */
#include "ui/pages/TagEditorPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/ShownWords.h"
#include "ui/pages/CoverPage.h"
#include "ui/widgets/Id3v1RoomMark.h"
#include "ui/widgets/TagMemo.h"

namespace varnel::ui {
namespace {

// A tag group: its box on a line of its own above what it holds.
QVBoxLayout* TagGroupLayout(QGroupBox& group, QCheckBox& box, const QMargins& margins, int spacing,
                            const QMargins& boxMargins) {
    // Passing the group installs the layout on it. The caller adds the group's contents to the
    // returned layout, where they land below the tick box line.
    auto* layout = new QVBoxLayout(&group);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(boxMargins);
    line->addWidget(&box);
    layout->addLayout(line);
    return layout;
}

// Switches only the editors; the labels beside them keep their state.
template <std::size_t N>
void EnableEditors(const std::array<TFieldControls, N>& fields, bool enabled) {
    for (const TFieldControls& field : fields) field.Editor->Widget()->setEnabled(enabled);
}

// Index i must mean the same field in both arrays. The shared N makes the compiler refuse arrays
// of different lengths, but not a different order.
template <std::size_t N>
void ReadTexts(const std::array<TFieldControls, N>& fields, std::array<std::string, N>& texts) {
    for (std::size_t i = 0; i < N; ++i) texts[i] = fields[i].Editor->TagText();
}

// With onlyChanged, an editor that already shows the text is not touched, so its cursor stays
// where it is and it sends no change signal.
template <std::size_t N>
void ShowTexts(const std::array<TFieldControls, N>& fields, const std::array<std::string, N>& texts, bool onlyChanged) {
    for (std::size_t i = 0; i < N; ++i) {
        TTagValueEditor* editor = fields[i].Editor;
        if (!onlyChanged || editor->TagText() != texts[i]) editor->SetTagText(texts[i]);
    }
}

}  // namespace

TTagEditorPage::TTagEditorPage(QWidget* parent) : QWidget(parent) {
    // The MPEG facts are core's text, its words in the window's language.
    core::SetWordTranslator([](const char* context, std::string_view word) {
        // translate needs a null-terminated string, which a string_view does not promise, hence
        // the copy. The lambda captures nothing, so it does not depend on the page's lifetime.
        return QCoreApplication::translate(context, std::string(word).c_str()).toStdString();
    });
    setObjectName(QStringLiteral("Mp3TagEditorPage"));
    auto* pageLayout = new QHBoxLayout(this);
    pageLayout->setContentsMargins(6, 4, 6, 6);
    pageLayout->setSpacing(6);

    grpMp3Info = Named(new QGroupBox(this), "grpMp3Info");
    memMp3Info = Named(new QPlainTextEdit(grpMp3Info), "memMp3Info");
    memMp3Info->setReadOnly(true);
    memMp3Info->setFrameShape(QFrame::NoFrame);
    memMp3Info->setLineWrapMode(QPlainTextEdit::NoWrap);
    memMp3Info->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memMp3Info->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memMp3Info->viewport()->setAutoFillBackground(false);
    memMp3Info->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    auto* infoLayout = new QVBoxLayout(grpMp3Info);
    infoLayout->setContentsMargins(4, 2, 2, 2);
    infoLayout->addWidget(memMp3Info);

    auto* grpID3v1 = Named(new QGroupBox(this), "grpID3v1");
    chkID3v1 = Named(new QCheckBox(grpID3v1), "chkID3v1");
    V1_ = MakeV1Controls(TPageKind::Single, grpID3v1);
    QGridLayout* v1Grid = FieldGrid(V1_, 1, 3);
    TagGroupLayout(*grpID3v1, *chkID3v1, {2, 2, 2, 2}, 0, {6, 2, 6, 0})->addLayout(v1Grid, 1);
    {
        auto* label = Named(new QLabel(tr("音轨"), grpID3v1), "lblV1Track");
        edtV1Track = Named(new QLineEdit(grpID3v1), "edtV1Track");
        // The validator limits typing only: 300 is refused, but 0 can still be typed as the start
        // of a number, and setText is not checked. Readers of the text can't take 1 to 255 for
        // granted.
        edtV1Track->setValidator(new QIntValidator(1, 255, edtV1Track));
        edtV1Track->setToolTip(tr("ID3v1.1 标签的音轨号（1–255），留空表示没有音轨号"));
        edtV1Track->setMaximumWidth(60);
        label->setBuddy(edtV1Track);
        // In the grid's stretch row, which moves below it.
        const int row = v1Grid->rowCount() - 1;
        v1Grid->addWidget(label, row, 0);
        v1Grid->addWidget(edtV1Track, row, 1, Qt::AlignLeft);
        // If rowCount() was 7, the track stands in row 6 and the stretch passes to row 7. Were row
        // 6 still stretched, the track would drift away from the fields above it.
        v1Grid->setRowStretch(row, 0);
        v1Grid->setRowStretch(row + 1, 1);
    }
    for (std::size_t i = 0; i < V1_.size(); ++i) {
        auto* line = qobject_cast<QLineEdit*>(V1_[i].Editor->Widget());
        // The genre's editor is no line edit, so its place in V1Rooms_ stays null and loops over
        // the marks must test for that.
        if (line == nullptr) continue;
        V1Rooms_[i] = new TId3v1RoomMark(*line, static_cast<core::TId3v1Field>(i));
        // Reads Id3v1Held_ when the text changes, so a later SetId3v1Held counts without
        // connecting again. Filling_ plays no part here: the marks follow fills as well as typing.
        connect(line, &QLineEdit::textChanged, this, [this, i] { V1Rooms_[i]->Refresh(Id3v1Held_); });
        V1Rooms_[i]->Refresh(Id3v1Held_);
    }

    auto* grpID3v2 = Named(new QGroupBox(this), "grpID3v2");
    chkID3v2 = Named(new QCheckBox(grpID3v2), "chkID3v2");
    SinglePages = Named(new QTabWidget(grpID3v2), "SinglePages");
    // The copy buttons stand on the general sub-page, below its fields.
    V2_ = MakeV2Notebook(TPageKind::Single, *SinglePages, [this](QWidget& general, QGridLayout& grid) {
        btnCopyFrom = Named(new QPushButton(&general), "btnCopyFrom");
        btnCopyTo = Named(new QPushButton(&general), "btnCopyTo");
        auto* copyButtons = new QHBoxLayout;
        // The field change commands (both tags, like the copy buttons) lead the row.
        btnFixText = Named(new QPushButton(&general), "btnFixText");
        btnConvertChinese = Named(new QPushButton(&general), "btnConvertChinese");
        copyButtons->addWidget(btnFixText);
        copyButtons->addWidget(btnConvertChinese);
        copyButtons->addStretch(1);
        copyButtons->addWidget(btnCopyFrom);
        copyButtons->addWidget(btnCopyTo);
        // Row 3 and the span of 4 suit six general fields standing as two lead and editor pairs to
        // a row, in rows 0 to 2. A seventh general field in the table would need row 3, and the
        // buttons would have to move down.
        grid.addLayout(copyButtons, 3, 0, 1, 4);
        grid.setRowStretch(3, 0);
        grid.setRowStretch(4, 1);
    });
    // Added after MakeV2Notebook has made the five sub-pages, so the cover is the sixth tab.
    Cover = new TCoverPage(SinglePages);
    SinglePages->addTab(Cover, tr("封面(&A)"));
    CompactTabs(*SinglePages);
    TagGroupLayout(*grpID3v2, *chkID3v2, {4, 2, 4, 4}, 2, {4, 2, 4, 0})->addWidget(SinglePages, 1);

    // Update and Reset below the ID3v1 group.
    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    middle->addWidget(grpID3v1, 1);
    auto* buttons = new QHBoxLayout;
    btnUpdate = Named(new QPushButton(this), "btnUpdate");
    btnReset = Named(new QPushButton(this), "btnReset");
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnReset);
    middle->addLayout(buttons);

    pageLayout->addWidget(grpMp3Info, 0);
    pageLayout->addLayout(middle, 0);
    pageLayout->addWidget(grpID3v2, 1);
    FitInfoWidth();
    grpID3v1->setFixedWidth(190);
    // Comes last because it connects editors from all groups and the cover tab, which must exist
    // by then.
    WatchEditors();
}

// Needs the text box and the group's layout to exist already, since it adds up their margins.
void TTagEditorPage::FitInfoWidth() {
    // Wide enough for the longest line of a usual file: the size in bytes of
    // a file of up to 100 MB.
    const int sizeLine = memMp3Info->fontMetrics().horizontalAdvance(
        QCoreApplication::translate("Mp3Info", core::kMp3InfoSizeLine).arg(99999999));
    const int documentMargins = 2 * static_cast<int>(memMp3Info->document()->documentMargin());
    const QMargins frame = grpMp3Info->contentsMargins();
    const QMargins inner = grpMp3Info->layout()->contentsMargins();
    const int cursor = 2;
    // With a size line of 160 pixels, document margins of 8, a group frame of 2, layout margins of
    // 6 and no text frame, the width is 160 + 8 + 2 + 6 + 0 + 2 = 178. A size line of 120 would
    // give 138, so the minimum of 150 applies.
    grpMp3Info->setFixedWidth(std::max(150, sizeLine + documentMargins + frame.left() + frame.right() + inner.left() +
                                                inner.right() + memMp3Info->frameWidth() * 2 + cursor));
}

void TTagEditorPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The null test covers a font change that arrives before the constructor has made the box.
    if (event->type() == QEvent::FontChange && grpMp3Info != nullptr) FitInfoWidth();
}

void TTagEditorPage::WatchEditors() {
    const auto edited = [this] {
        // Silent during a fill, which would otherwise report once for nearly every editor it sets.
        if (!Filling_) emit Edited();
    };
    const auto watch = [&](const TFieldControls& field) {
        QWidget* widget = field.Editor->Widget();
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            connect(line, &QLineEdit::textChanged, this, edited);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            connect(memo, &QPlainTextEdit::textChanged, this, edited);
        } else if (auto* selector = qobject_cast<QComboBox*>(widget)) {
            // A widget of any other class falls through unwatched, so a new kind of editor needs
            // its own branch here for its edits to be noticed.
            connect(selector, &QComboBox::currentIndexChanged, this, edited);
        }
    };
    for (const TFieldControls& field : V1_) watch(field);
    connect(edtV1Track, &QLineEdit::textChanged, this, edited);
    for (const TFieldControls& field : V2_) watch(field);
    connect(chkID3v1, &QCheckBox::toggled, this, edited);
    connect(chkID3v2, &QCheckBox::toggled, this, edited);
    // The cover tab reports through a callback instead of a signal, but runs the same handler and
    // so keeps quiet during fills too.
    Cover->OnEdited = edited;
}

void TTagEditorPage::ShowChanged(bool changed) {
    // Repeated calls must stop here: a second call with true would save the marked caption as the
    // plain one, and "X *" would grow to "X * *".
    if (changed == ShowsChanged_) return;
    if (changed) UpdateCaption_ = btnUpdate->text();
    ShowsChanged_ = changed;
    QFont font = btnUpdate->font();
    font.setBold(changed);
    btnUpdate->setFont(font);
    btnUpdate->setText(changed ? UpdateCaption_ + QStringLiteral(" *") : UpdateCaption_);
}

void TTagEditorPage::EnableID3v1Editors() {
    EnableEditors(V1_, chkID3v1->isChecked());
    // The track box is not part of V1_, so the loop over the fields does not reach it.
    edtV1Track->setEnabled(chkID3v1->isChecked());
}

void TTagEditorPage::EnableID3v2Editors() {
    EnableEditors(V2_, chkID3v2->isChecked());
    Cover->SetEditable(chkID3v2->isChecked());
}

// Reads the editors whether or not their tag's box is ticked, so texts in disabled editors are
// kept in the state.
core::TTagEditorState TTagEditorPage::EditorState() const {
    core::TTagEditorState state;
    state.ID3v1 = chkID3v1->isChecked();
    state.ID3v2 = chkID3v2->isChecked();
    ReadTexts(V1_, state.V1);
    state.V1Track = S(edtV1Track->text());
    ReadTexts(V2_, state.V2);
    state.Pictures = Cover->Pictures();
    state.PictureEdits = Cover->Edits();
    return state;
}

void TTagEditorPage::ShowEditorState(const core::TTagEditorState& state) {
    {
        const QScopedValueRollback filling(Filling_, true);
        // The inner block ends before the signal, so Filling_ has its old value again when the
        // slots run, and an edit made by a slot is reported.
        ShowFilled(state);
    }
    emit Edited();
}

void TTagEditorPage::ShowFilled(const core::TTagEditorState& state) {
    chkID3v1->setChecked(state.ID3v1);
    chkID3v2->setChecked(state.ID3v2);
    Cover->ShowPictures(state.Pictures, state.PictureEdits);
    // Must follow the two setChecked calls, because both enabling methods read the boxes. They are
    // called outright since this page does not connect them to the boxes' toggled signal.
    EnableID3v1Editors();
    EnableID3v2Editors();
    ShowTexts(V1_, state.V1, false);
    edtV1Track->setText(Q(state.V1Track));
    ShowTexts(V2_, state.V2, false);
}

// Leaves the tag boxes, the enabled states and the pictures as they are; only texts are taken from
// the state. Edited is emitted even when no text differed.
void TTagEditorPage::ShowEditorTexts(const core::TTagEditorState& state) {
    {
        const QScopedValueRollback filling(Filling_, true);
        ShowTexts(V1_, state.V1, true);
        if (edtV1Track->text() != Q(state.V1Track)) edtV1Track->setText(Q(state.V1Track));
        ShowTexts(V2_, state.V2, true);
    }
    emit Edited();
}

void TTagEditorPage::ShowMp3Info(const std::string& info) {
    // The information text ends every line with CR, the last one too.
    QString shown = WithLineFeeds(info);
    // Takes off one line feed only, so that the box does not end in an empty line: "a\nb\n" is
    // shown as "a\nb".
    if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    memMp3Info->setPlainText(shown);
}

void TTagEditorPage::SetId3v1Held(const core::TId3v1Held& held) {
    // Stored before the marks are refreshed, because later text changes refresh them from this
    // copy.
    Id3v1Held_ = held;
    for (TId3v1RoomMark* room : V1Rooms_)
        if (room != nullptr) room->Refresh(Id3v1Held_);
}

void TTagEditorPage::SetSelectorEntries(const QStringList& genres, const QStringList& tracks) {
    // The ui:: is needed: inside the class the bare name finds this method and hides the free
    // function that takes the fields.
    ui::SetSelectorEntries(V1_, genres, tracks);
    ui::SetSelectorEntries(V2_, genres, tracks);
}

}  // namespace varnel::ui
