#pragma once

// The renamer page: the file name settings and the hint of the mask's
// placeholders. Previewing and renaming are the window's.

#include <QWidget>

#include "core/Renamer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varnel::ui {

class TRenamerPage : public QWidget {
public:
    explicit TRenamerPage(QWidget* parent = nullptr);

    core::TRenameSettings RenameSettings() const;

    QComboBox* cbbFileNameMask = nullptr;
    QLineEdit* edtPreview = nullptr;
    QComboBox* cbbTrackFormat = nullptr;
    QLineEdit* edtReplace = nullptr;
    QPushButton* btnRename = nullptr;
    QLabel* lblHint = nullptr;
};

}  // namespace varnel::ui
