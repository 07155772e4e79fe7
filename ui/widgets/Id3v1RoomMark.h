#pragma once

// The small "12/30" inside an ID3v1 line editor of the single-file page: how
// many of the field's bytes its text takes in the code page the file will be
// written in. Red when the text will be cut or lose characters; the editor's
// tooltip then says what the file will hold.

#include <QLabel>

#include "core/Id3v1Stored.h"
#include "core/TagTypes.h"

class QLineEdit;

namespace varnel::ui {

class TId3v1RoomMark : public QLabel {
    Q_OBJECT

public:
    // Stands at the right end inside `editor`, which keeps room for it.
    TId3v1RoomMark(QLineEdit& editor, core::TId3v1Field field);

    // Shows the room of the editor's current text in `shape`.
    // Red when the text will not be stored as typed; grey, as every count
    // is, for a file without an ID3v1 tag.
    void Refresh(const core::TId3v1Held& held);
    bool Marked() const { return Marked_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Place();

    QLineEdit& Editor_;
    core::TId3v1Field Field_;
    bool Marked_ = false;
};

}  // namespace varnel::ui
