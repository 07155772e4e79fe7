#pragma once

// The batch tag editor page: the two remove boxes, the ID3v1 group and the
// ID3v2 notebook, each field a tick box beside an editor, built from the same
// field table as the single-file page. It reads the batch settings; running
// the batch is the window's.

#include <QWidget>

#include <array>

#include "core/BatchEditor.h"
#include "core/TagTypes.h"
#include "ui/pages/PageParts.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace varnel::ui {

class TCoverBatchPage;

class TBatchEditorPage : public QWidget {
    Q_OBJECT

public:
    explicit TBatchEditorPage(QWidget* parent = nullptr);

    core::TBatchSettings BatchSettings() const;
    // A removed tag's ticks are off; an editor is on only while its tick is.
    void EnableBatchID3v1Editors();
    void EnableBatchID3v2Editors();
    void SetSelectorEntries(const QStringList& genres, const QStringList& tracks);
    // A sub-page holding a ticked row shows " ●" after its caption, so that
    // a tick left on a page not in view is seen before the batch runs.
    // Called whenever a tick changes, and once the captions are set.
    void MarkTickedPages();

    QCheckBox* chkBID3v1 = nullptr;
    QCheckBox* chkBID3v2 = nullptr;
    QTabWidget* BatchPages = nullptr;
    QPushButton* btnBatch = nullptr;
    TCoverBatchPage* Cover = nullptr;
    // The batch also repairs the checked files' mojibake (TBatchSettings::FixText).
    QCheckBox* chkBFixText = nullptr;
    // Automatic track numbers under the track row: 1, 2, 3 ... in list order.
    QCheckBox* chkAutoNumber = nullptr;
    QCheckBox* chkNumberTotal = nullptr;
    QCheckBox* chkNumberPerFolder = nullptr;
    // The ID3v1.1 track byte every checked file with an ID3v1 tag gets.
    QCheckBox* chkV1Track = nullptr;
    QLineEdit* edtBV1Track = nullptr;

private:
    std::array<TFieldControls, core::kId3v1FieldCount> V1_{};
    std::array<TFieldControls, core::kEditorId3v2Count> V2_{};
};

}  // namespace varnel::ui
