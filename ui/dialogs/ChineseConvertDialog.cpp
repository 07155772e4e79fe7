/*
 * Asks for a conversion direction and for groups of fields, and turns the answers into core
 * values. Two constant tables drive both halves: the constructor builds the combo box and the tick
 * boxes from them in table order, and Target() and Fields() read the widgets back by the same
 * index. The choice lives in the widgets alone, so a caller must read both getters while the
 * dialog still exists.
 */
#include "ui/dialogs/ChineseConvertDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/pages/PageParts.h"

namespace varnel::ui {

namespace {

// A null Fields marks the catch-all row, which is matched by exclusion. Captions are just marked
// for translation here; tr() looks them up when the dialog is built.
struct TTickRow {
    const char* Name;     // objectName
    const char* Caption;  // as the editors' captions
    const char* Fields;   // core's names of the fields; none for the rest
};
// Row i belongs to FieldTicks[i], so a row added here needs the array in the header to grow with
// it.
constexpr std::array<TTickRow, 7> kTicks = {{
    {"chkConvertTitle", QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "歌名"), "title"},
    {"chkConvertArtist", QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "歌手"), "artist"},
    {"chkConvertAlbum", QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "专辑"), "album"},
    {"chkConvertComment", QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "备注"), "comment"},
    {"chkConvertGenre", QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "流派"), "genre"},
    {"chkConvertLyric", QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "歌词"), "lyric"},
    {"chkConvertOthers", QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "其他字段"), nullptr},
}};

struct TTargetRow {
    core::TChineseTarget Target;
    const char* Caption;
};
constexpr std::array<TTargetRow, 4> kTargetRows = {{
    {core::TChineseTarget::Simplified, QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "繁體 → 简体")},
    {core::TChineseTarget::Traditional, QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "简体 → 繁體")},
    {core::TChineseTarget::Taiwan, QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "简体 → 繁體 (台灣用詞)")},
    {core::TChineseTarget::HongKong, QT_TRANSLATE_NOOP("varnel::ui::TChineseConvertDialog", "简体 → 繁體 (香港)")},
}};

}  // namespace

TChineseConvertDialog::TChineseConvertDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ChineseConvertDialog"));
    setWindowTitle(tr("简繁转换"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    cbbChineseTarget = Named(new QComboBox(this), "cbbChineseTarget");
    for (const TTargetRow& row : kTargetRows) cbbChineseTarget->addItem(tr(row.Caption));
    // Index 1 is the Traditional row; reordering kTargetRows would change the default direction.
    cbbChineseTarget->setCurrentIndex(1);
    form->addRow(tr("转换方向(&D)"), cbbChineseTarget);
    layout->addLayout(form);

    auto* group = Named(new QGroupBox(tr("转换的字段"), this), "grpConvertFields");
    auto* grid = new QGridLayout(group);
    for (std::size_t i = 0; i < kTicks.size(); ++i) {
        FieldTicks[i] = Named(new QCheckBox(tr(kTicks[i].Caption), group), kTicks[i].Name);
        FieldTicks[i]->setChecked(true);
        // Three boxes a line: i = 4 lands in row 1, column 1, and the last, i = 6, in row 2,
        // column 0.
        grid->addWidget(FieldTicks[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    layout->addWidget(group);

    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "btnsConvert");
    buttons->button(QDialogButtonBox::Ok)->setText(tr("预览(&P)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

core::TChineseTarget TChineseConvertDialog::Target() const {
    // A combo box with nothing selected has index -1, which max() turns into the first row.
    return kTargetRows[static_cast<std::size_t>(std::max(cbbChineseTarget->currentIndex(), 0))].Target;
}

// Tests each changeable field against the ticked rows. With no box ticked the selection comes back
// empty.
core::TFieldSelection TChineseConvertDialog::Fields() const {
    std::string names;
    for (const TTickRow& row : kTicks)
        if (row.Fields) names += (names.empty() ? "" : ",") + std::string(row.Fields);
    // Holds what the named rows cover together, ticked or not, parsed from
    // "title,artist,album,comment,genre,lyric". The result is dereferenced unchecked, so kTicks
    // may hold only names that Parse accepts.
    const core::TFieldSelection named = *core::TFieldSelection::Parse(names);
    core::TFieldSelection chosen;
    for (const core::TFieldRef& field : core::ChangeableFields()) {
        for (std::size_t i = 0; i < kTicks.size(); ++i) {
            if (!FieldTicks[i]->isChecked()) continue;
            // The catch-all row takes what no named row covers. Unticking 歌名 therefore does not
            // move the title into 其他字段, because `named` still has it.
            const bool matches =
                kTicks[i].Fields ? core::TFieldSelection::Parse(kTicks[i].Fields)->Has(field) : !named.Has(field);
            if (matches) chosen.Add(field);
        }
    }
    return chosen;
}

}  // namespace varnel::ui
