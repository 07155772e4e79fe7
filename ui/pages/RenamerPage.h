#pragma once

// The renamer page: the file name settings and the hint of the mask's
// placeholders. Previewing and renaming are the window's.

#include <QWidget>

#include <vector>

#include "core/Renamer.h"
#include "core/TagFromName.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace varnel::ui {

class TRenamerPage : public QWidget {
    Q_OBJECT

public:
    explicit TRenamerPage(QWidget* parent = nullptr);

    core::TRenameSettings RenameSettings() const;

    // The direction "文件名 → 标签": the mask reads the names, the preview
    // of the values stands where the hint does, and 写入 writes them.
    bool NameToTags() const;
    void ShowDirection();
    core::TTagFromNameSettings TagFromNameSettings() const;
    void ShowNamePreview(const std::vector<core::TNamePreviewRow>& rows);

    QComboBox* cbbFileNameMask = nullptr;
    QLineEdit* edtPreview = nullptr;
    QComboBox* cbbTrackFormat = nullptr;
    QLineEdit* edtReplace = nullptr;
    QPushButton* btnRename = nullptr;
    QLabel* lblHint = nullptr;
    QRadioButton* rbTagsToName = nullptr;
    QRadioButton* rbNameToTags = nullptr;
    QGroupBox* grpHint = nullptr;
    QGroupBox* grpNamePreview = nullptr;
    QTableWidget* tblNamePreview = nullptr;
    QCheckBox* chkNameID3v1 = nullptr;
    QCheckBox* chkNameID3v2 = nullptr;
    QPushButton* btnWriteTags = nullptr;

protected:
    // A preview filled while the page was out of view was sized without its
    // rows: it is sized again when it shows.
    void showEvent(QShowEvent* event) override;

private:
    void FitPreviewColumns();
};

}  // namespace varnel::ui
