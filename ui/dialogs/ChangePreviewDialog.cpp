/*
 * Lists proposed field changes, one per table row, and hands back those whose rows are still
 * ticked. The constructor takes over the changes, marks which belong to files hidden by the
 * filter, and builds the table from both. Table row, Changes_ and Hidden_ share one index, so
 * sorting the table or removing rows would break the link between a tick and its change. The check
 * states are the only record of the user's choice, and Confirmed reads them.
 */
#include "ui/dialogs/ChangePreviewDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "ui/pages/PageParts.h"
#include "ui/pages/TagFields.h"

namespace varnel::ui {

namespace {

// The order must match the header labels, and the number of columns the 5 given to the table.
enum TPreviewColumn : int { colFile = 0, colField, colOld, colNew, colFrom };

// A value on one line of the table; the whole text in its tool tip.
QTableWidgetItem* ValueItem(const std::string& text) {
    // The pair is replaced before the single characters, so "a\r\nb" becomes "a b" with one space;
    // the other way round it would get two.
    QString shown = Q(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    auto* item = new QTableWidgetItem(shown);
    item->setToolTip(Q(text));
    // Leaves out the checkable flag, so the file column is the one place to tick a row.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// How a value was found, as core words it ("gbk", "utf-8 read as cp1252",
// "s2t"), with the words in Chinese.
// The rules' words for where a value came from, as a user reads them: code
// pages by their usual names, the conversions by their direction.
QString SourceCaption(const std::string& from) {
    // Entries in QT_TRANSLATE_NOOP are only marked for translation here; the lookup in word
    // translates them at each call, so the static table does not fix a language.
    static const std::pair<const char*, const char*> kWords[] = {
        {"gbk", "GBK"},
        {"gb18030", "GB18030"},
        {"big5", "Big5"},
        {"shift_jis", "Shift_JIS"},
        {"cp949", QT_TRANSLATE_NOOP("varnel::ui::TChangePreviewDialog", "CP949（韩文）")},
        {"cp1252", "Windows-1252"},
        {"latin1", "Latin-1"},
        {"utf-8", "UTF-8"},
        {"t2s", QT_TRANSLATE_NOOP("varnel::ui::TChangePreviewDialog", "繁→简")},
        {"s2t", QT_TRANSLATE_NOOP("varnel::ui::TChangePreviewDialog", "简→繁")},
        {"s2twp", QT_TRANSLATE_NOOP("varnel::ui::TChangePreviewDialog", "简→繁（台湾用词）")},
        {"s2hk", QT_TRANSLATE_NOOP("varnel::ui::TChangePreviewDialog", "简→繁（香港）")},
    };
    // A name that is not in the table is shown as it came, so a new source still gets a caption.
    const auto word = [](const std::string& name) {
        for (const auto& [own, shown] : kWords)
            if (name == own) return QCoreApplication::translate("varnel::ui::TChangePreviewDialog", shown);
        return Q(name);
    };
    // For "utf-8 read as cp1252" the phrase is found at 5 and is 9 long, so the parts are "utf-8"
    // and, from 14 on, "cp1252", shown as "UTF-8 被误读为 Windows-1252". Without the phrase the whole
    // text is looked up as one name.
    const std::string misread = " read as ";
    const std::size_t at = from.find(misread);
    if (at == std::string::npos) return word(from);
    return word(from.substr(0, at)) + QCoreApplication::translate("varnel::ui::TChangePreviewDialog", " 被误读为 ") +
           word(from.substr(at + misread.size()));
}

}  // namespace

// An ID3v1 field indexes its caption table directly and so must lie within it. An ID3v2 field may
// have no editor row; its own name then stands in for the caption.
QString FieldCaption(const core::TFieldRef& field) {
    if (field.Tag == core::TChangeTag::ID3v1)
        return QStringLiteral("ID3v1 ") + TableCaption(rows::kV1Fields[static_cast<std::size_t>(field.V1)].Caption);
    const auto index = core::EditorIndex(field.V2);
    return QStringLiteral("ID3v2 ") + (index ? TableCaption(rows::kV2Fields[*index].Caption) : Q(field.Name()));
}

TChangePreviewDialog::TChangePreviewDialog(const QString& title, std::vector<core::TFieldChange> changes,
                                           const core::TTrackList& list, QWidget* parent)
    : QDialog(parent), Changes_(std::move(changes)) {
    setObjectName(QStringLiteral("ChangePreviewDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);

    std::vector<std::size_t> hiddenRows;
    for (const core::TFieldChange& change : Changes_) {
        // Hidden means that a filter is on, the row exists in the list and it has no shown index.
        // The range test comes before the lookup, and a row past the end counts as not hidden.
        Hidden_.push_back(list.Filtered() && change.Row < list.RowCount() && !list.ShownIndexOf(change.Row));
        // Counts files, not changes: hidden rows 4, 4, 7 give two entries. Just the last entry is
        // compared, so the changes of one file must follow each other; 4, 7, 4 would count as
        // three.
        if (Hidden_.back() && (hiddenRows.empty() || hiddenRows.back() != change.Row)) hiddenRows.push_back(change.Row);
    }
    auto* hint = Named(new QLabel(this), "lblChangesHint");
    QString hintText = tr("以下字段将被修改，取消勾选的行不会写入");
    if (!hiddenRows.empty()) hintText += tr("；其中 %1 个文件被筛选隐藏，已标出").arg(hiddenRows.size());
    hint->setText(hintText + tr("："));
    layout->addWidget(hint);

    tblChanges = Named(new QTableWidget(static_cast<int>(Changes_.size()), 5, this), "tblChanges");
    tblChanges->setHorizontalHeaderLabels({tr("文件"), tr("字段"), tr("当前"), tr("修改后"), tr("来源")});
    tblChanges->verticalHeader()->hide();
    tblChanges->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblChanges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblChanges->setWordWrap(false);
    for (int row = 0; row < static_cast<int>(Changes_.size()); ++row) {
        const core::TFieldChange& change = Changes_[static_cast<std::size_t>(row)];
        const QString path = Q(change.FileName);
        const bool hidden = Hidden_[static_cast<std::size_t>(row)];
        auto* file = new QTableWidgetItem(QFileInfo(path).fileName() + (hidden ? tr("（被筛选隐藏）") : QString()));
        file->setToolTip(path);
        file->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Every row starts ticked, hidden ones too, so confirming without touching anything
        // returns all changes.
        file->setCheckState(Qt::Checked);
        tblChanges->setItem(row, colFile, file);
        auto* field = new QTableWidgetItem(FieldCaption(change.Field));
        field->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tblChanges->setItem(row, colField, field);
        tblChanges->setItem(row, colOld, ValueItem(change.Old));
        tblChanges->setItem(row, colNew, ValueItem(change.New));
        // The caption goes back to a std::string because ValueItem takes one.
        tblChanges->setItem(row, colFrom, ValueItem(S(SourceCaption(change.From))));
    }
    // The values take the room; the file names stay readable, up to a width.
    QHeaderView* header = tblChanges->horizontalHeader();
    // Measures the filled cells, so it has to come after the loop. A file column of 400 pixels is
    // cut to 220, one of 150 stays, and the user can still drag it wider.
    tblChanges->resizeColumnsToContents();
    tblChanges->setColumnWidth(colFile, std::min(tblChanges->columnWidth(colFile), 220));
    header->setSectionResizeMode(colFile, QHeaderView::Interactive);
    header->setSectionResizeMode(colField, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(colOld, QHeaderView::Stretch);
    header->setSectionResizeMode(colNew, QHeaderView::Stretch);
    header->setSectionResizeMode(colFrom, QHeaderView::ResizeToContents);
    layout->addWidget(tblChanges, 1);
    if (!hiddenRows.empty()) {
        chkShownOnly =
            Named(new QCheckBox(tr("只修改显示的文件，不修改被筛选隐藏的 %1 个文件").arg(hiddenRows.size()), this),
                  "chkShownOnly");
        // The tick unticks the rows of the hidden files; taken off, it ticks
        // them again.
        connect(chkShownOnly, &QCheckBox::toggled, this, [this](bool shownOnly) {
            // Rows of shown files keep their ticks, while single choices made on hidden rows are
            // overwritten. A hidden row ticked by hand afterwards counts again, since Confirmed
            // looks at the rows and not at this box.
            for (int row = 0; row < tblChanges->rowCount(); ++row)
                if (Hidden_[static_cast<std::size_t>(row)])
                    tblChanges->item(row, colFile)->setCheckState(shownOnly ? Qt::Unchecked : Qt::Checked);
        });
        layout->addWidget(chkShownOnly);
    }

    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "btnsChanges");
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, 420);
}

// Returns copies in the original order and leaves Changes_ as it is, so it can be called more than
// once. With nothing ticked the result is empty, which OK does not prevent. It does not look at
// whether the dialog was accepted; that is up to the caller.
std::vector<core::TFieldChange> TChangePreviewDialog::Confirmed() const {
    std::vector<core::TFieldChange> confirmed;
    for (int row = 0; row < tblChanges->rowCount(); ++row)
        if (tblChanges->item(row, colFile)->checkState() == Qt::Checked)
            confirmed.push_back(Changes_[static_cast<std::size_t>(row)]);
    return confirmed;
}

}  // namespace varnel::ui
