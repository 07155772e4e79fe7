/*
 * Builds the field controls for both the single-file and the batch page from shared tables.
 * MakeFieldControls() turns a table row into a lead and an editor, and FieldGrid() or MemoLayout()
 * places them. The returned arrays keep table order whatever sub-page a field lands on, so callers
 * can use the same index for control and row. The widgets belong to their Qt parents; the arrays
 * only point at them.
 */
#include "ui/pages/PageParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

#include "ui/widgets/TagComboBox.h"
#include "ui/widgets/TagEdit.h"
#include "ui/widgets/TagMemo.h"

namespace varnel::ui {
namespace {

// Genre and Track must share the combo box class, because SetSelectorEntries() casts by kind
// alone. Line leaves the switch and gets the plain editor at the end.
TTagValueEditor* MakeEditor(TEditorKind kind, const char* name, QWidget* parent) {
    switch (kind) {
        case TEditorKind::Memo: return Named(new TTagMemo(parent), name);
        case TEditorKind::Genre:
        case TEditorKind::Track: return Named(new TTagComboBox(parent), name);
        case TEditorKind::Line: break;
    }
    return Named(new TTagEdit(parent), name);
}

// A notebook page of one multi-line field: the lead above the memo.
QVBoxLayout* MemoLayout(const TFieldControls& field) {
    auto* box = new QVBoxLayout;
    box->setContentsMargins(6, 4, 6, 6);
    box->setSpacing(3);
    box->addWidget(field.Lead);
    box->addWidget(field.Editor->Widget(), 1);
    // A batch tick is no QLabel, so the cast gives null and no buddy is set; a label needs one for
    // its shortcut to focus the editor.
    if (auto* label = qobject_cast<QLabel*>(field.Lead)) label->setBuddy(field.Editor->Widget());
    return box;
}

// By default Qt tabs through widgets in the order they were created, so on the batch page the tick
// is made before its editor and takes the focus first.
template <class TField>
TFieldControls MakeFieldControls(const TFieldRow<TField>& row, TPageKind page, QWidget* parent) {
    TFieldControls field;
    field.Kind = row.Kind;
    if (page == TPageKind::Single) {
        field.Editor = MakeEditor(row.Kind, row.Editor, parent);
        field.Lead = Named(new QLabel(parent), row.Label);
    } else {
        field.Lead = Named(new QCheckBox(parent), row.BatchTick);
        field.Editor = MakeEditor(row.Kind, row.BatchEditor, parent);
    }
    return field;
}

class TCompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Integer halving, so 24 becomes 12 and 25 also 12. Every other metric passes through
        // unchanged.
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

}  // namespace

void CompactTabs(QTabWidget& notebook) {
    auto* style = new TCompactTabStyle;
    // setStyle() does not take ownership, so the tab bar is made the parent and deletes the style
    // with itself.
    style->setParent(notebook.tabBar());
    notebook.tabBar()->setStyle(style);
}

std::array<TFieldControls, core::kId3v1FieldCount> MakeV1Controls(TPageKind page, QWidget* parent) {
    std::array<TFieldControls, core::kId3v1FieldCount> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = MakeFieldControls(kV1Fields[i], page, parent);
    return fields;
}

// Fills column by column and returns a grid without a parent, which the caller must set on a
// widget. columns must be at least 1.
QGridLayout* FieldGrid(std::span<const TFieldControls> fields, int columns, int rowSpacing) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(rowSpacing);
    const int count = static_cast<int>(fields.size());
    // Rounds up: 7 fields in 2 columns give 4 rows, so field 4 goes to column 1, row 0 and field 6
    // to column 1, row 2. With no fields rows is 0, but the loop that divides by it never runs.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        const TFieldControls& field = fields[static_cast<std::size_t>(i)];
        QWidget* editor = field.Editor->Widget();
        // Each field takes two grid columns, lead and editor, and only the editor's one stretches.
        grid->addWidget(field.Lead, row, column * 2);
        grid->addWidget(editor, row, column * 2 + 1);
        grid->setColumnStretch(column * 2 + 1, 1);
        if (auto* label = qobject_cast<QLabel*>(field.Lead)) label->setBuddy(editor);
    }
    // An empty row below the fields takes the spare height and keeps them together at the top.
    grid->setRowStretch(rows, 1);
    return grid;
}

std::array<TFieldControls, core::kEditorId3v2Count> MakeV2Notebook(TPageKind page, QTabWidget& notebook,
                                                                   const TExtendGeneral& extendGeneral) {
    std::array<QWidget*, kSubPageCount> subPages{};
    for (std::size_t p = 0; p < subPages.size(); ++p) {
        const TSubPageRow& sub = kSubPages[p];
        // Made without a parent; addTab() below hands each page to the notebook.
        subPages[p] = Named(new QWidget, page == TPageKind::Single ? sub.Single : sub.Batch);
    }
    std::array<TFieldControls, core::kEditorId3v2Count> fields;
    std::array<std::vector<TFieldControls>, kSubPageCount> onPage;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto p = static_cast<std::size_t>(kV2Fields[i].Page);
        fields[i] = MakeFieldControls(kV2Fields[i], page, subPages[p]);
        // A second grouping by page for the layouts; fields itself stays in table order.
        onPage[p].push_back(fields[i]);
    }
    for (std::size_t p = 0; p < subPages.size(); ++p) {
        const std::vector<TFieldControls>& shown = onPage[p];
        // A lone memo fills its whole page instead of sharing a grid row with its lead.
        if (shown.size() == 1 && shown.front().Kind == TEditorKind::Memo) {
            subPages[p]->setLayout(MemoLayout(shown.front()));
            continue;
        }
        QGridLayout* grid = FieldGrid(shown, 2);
        // Runs after the fields are placed, so an extension can count the rows already in use, and
        // before the grid is set on the page.
        if (p == static_cast<std::size_t>(TSubPage::General) && extendGeneral) extendGeneral(*subPages[p], *grid);
        subPages[p]->setLayout(grid);
    }
    // Tabs are added in sub-page order, so the tab index equals the sub-page number. Captions
    // start empty and are for the caller to set.
    for (QWidget* sub : subPages) notebook.addTab(sub, QString());
    return fields;
}

void SetSelectorEntries(std::span<const TFieldControls> fields, const QStringList& genres, const QStringList& tracks) {
    for (const TFieldControls& field : fields) {
        if (field.Kind != TEditorKind::Genre && field.Kind != TEditorKind::Track) continue;
        // The cast is sound because MakeEditor() creates a TTagComboBox for exactly the two kinds
        // that pass the test above.
        static_cast<TTagComboBox*>(field.Editor)->SetEntries(field.Kind == TEditorKind::Genre ? genres : tracks);
    }
}

}  // namespace varnel::ui
