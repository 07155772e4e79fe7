#pragma once

// The batch page's cover tab: a tick with an image file chosen by a file
// dialog, whose image becomes the front cover of every checked file, and a
// tick that removes every picture first. The image is read when it is
// chosen, so that a refused file is named at once and every file of the
// batch gets the same bytes.

#include <QWidget>

#include <optional>
#include <vector>

#include "core/BatchEditor.h"
#include "core/TagTypes.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace varnel::ui {

class TCoverBatchPage : public QWidget {
    Q_OBJECT

public:
    explicit TCoverBatchPage(QWidget* parent = nullptr);

    // The picture edits of the batch: all removed, then the chosen front cover.
    std::vector<core::TPictureEdit> PictureEdits() const;
    // The image file becomes the one the batch sets, or is refused with a
    // message naming it (the choice before it stays).
    void ChooseImage(const QString& path);
    // With the ID3v2 tag removed nothing here applies.
    void EnableEditors(bool removing);

    QCheckBox* chkBCover = nullptr;
    QLineEdit* edtBCover = nullptr;
    QPushButton* btnBCoverBrowse = nullptr;
    QCheckBox* chkBRemoveCovers = nullptr;

private:
    void Browse();

    std::optional<core::TPictureEdit> Cover_;
    bool Removing_ = false;
};

}  // namespace varnel::ui
