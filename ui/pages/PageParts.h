#pragma once

// What the pages of the window are built from: named controls, the editors
// and leads of the tag fields, the grids they stand in, and the ID3v2
// notebook both editor pages share.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "ui/pages/TagFields.h"
#include "ui/widgets/TagValueEditor.h"

class QGridLayout;
class QTabWidget;
class QWidget;

namespace varnel::ui {

inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline QString Q(const char* text) { return QString::fromUtf8(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Which of the two editor pages a field's controls are made for.
enum class TPageKind { Single, Batch };

// One field on a page: its lead (a label on the single-file page, a tick box
// on the batch page) and its editor.
struct TFieldControls {
    QWidget* Lead = nullptr;
    TTagValueEditor* Editor = nullptr;
    TEditorKind Kind = TEditorKind::Line;
};

// The six ID3v1 fields, all in `parent`.
std::array<TFieldControls, core::kId3v1FieldCount> MakeV1Controls(TPageKind page, QWidget* parent);

// Rows of (lead, editor) in `columns` columns, filled column by column.
QGridLayout* FieldGrid(std::span<const TFieldControls> fields, int columns, int rowSpacing = 4);

// The ID3v2 fields on the five sub-pages of `notebook`. `extendGeneral`
// may add to the general sub-page's grid once its fields stand in it.
using TExtendGeneral = std::function<void(QWidget& general, QGridLayout& grid)>;
std::array<TFieldControls, core::kEditorId3v2Count> MakeV2Notebook(TPageKind page, QTabWidget& notebook,
                                                                   const TExtendGeneral& extendGeneral = {});

// Less room beside each tab's caption, so that the ID3v2 notebooks' six
// tabs fit their width at the window's start size.
void CompactTabs(QTabWidget& notebook);

// Gives the genre and track selectors among `fields` their entries.
void SetSelectorEntries(std::span<const TFieldControls> fields, const QStringList& genres, const QStringList& tracks);

}  // namespace varnel::ui
