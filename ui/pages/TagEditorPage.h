#pragma once

// The single-file tag editor page: the MPEG information, the ID3v1 group with
// its six editors and the ID3v2 group with its notebook of editors, built
// from the field table, and the cover tab after them. It shows and reads the
// editor state; what the buttons do is the window's. It tells when what its
// editors show changes (Edited); whether that is an unsaved edit is core's to
// say, and the page only shows the answer (ShowChanged).

#include <QWidget>

#include <array>
#include <string>

#include "core/Id3v1Stored.h"
#include "core/TagEditor.h"
#include "core/TagTypes.h"
#include "ui/pages/PageParts.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace varnel::ui {

class TId3v1RoomMark;
class TCoverPage;

class TTagEditorPage : public QWidget {
    Q_OBJECT

public:
    explicit TTagEditorPage(QWidget* parent = nullptr);

    core::TTagEditorState EditorState() const;
    void ShowEditorState(const core::TTagEditorState& state);
    // Gives only the editors whose text differs a new text.
    void ShowEditorTexts(const core::TTagEditorState& state);
    void ShowMp3Info(const std::string& info);
    void EnableID3v1Editors();
    void EnableID3v2Editors();
    void SetSelectorEntries(const QStringList& genres, const QStringList& tracks);
    // How the shown file's ID3v1 block takes text, for the room marks of the
    // ID3v1 line editors (ui/Id3v1RoomMark.h).
    void SetId3v1Held(const core::TId3v1Held& held);

    // For an editor of the page whose value the editor state does not hold
    // (a picture, say): its edit counts as unsaved until the page is filled
    // again or Update succeeds.
    void MarkChanged() { emit ChangeMarked(); }
    // Update's caption shows whether the editors hold unsaved edits.
    void ShowChanged(bool changed);
    bool ShowsChanged() const { return ShowsChanged_; }

signals:
    // A text or a box of the editors changed, by the user or by a fill (once
    // per fill).
    void Edited();
    void ChangeMarked();

public:
    QCheckBox* chkID3v1 = nullptr;
    QCheckBox* chkID3v2 = nullptr;
    QTabWidget* SinglePages = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnCopyFrom = nullptr;
    QPushButton* btnCopyTo = nullptr;
    TCoverPage* Cover = nullptr;
    // The field change commands on the focused file (the window binds them).
    QPushButton* btnFixText = nullptr;
    QPushButton* btnConvertChinese = nullptr;
    // The ID3v1.1 track byte (1 to 255, empty for none), below the six fields.
    QLineEdit* edtV1Track = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void WatchEditors();
    void ShowFilled(const core::TTagEditorState& state);
    // The MPEG box's width for the page's font.
    void FitInfoWidth();

    QGroupBox* grpMp3Info = nullptr;
    QPlainTextEdit* memMp3Info = nullptr;
    bool Filling_ = false;  // a fill emits Edited once, at its end
    bool ShowsChanged_ = false;
    QString UpdateCaption_;  // btnUpdate's own caption, while it shows a change
    std::array<TFieldControls, core::kId3v1FieldCount> V1_{};
    std::array<TFieldControls, core::kEditorId3v2Count> V2_{};
    std::array<TId3v1RoomMark*, core::kId3v1FieldCount> V1Rooms_{};  // none for the genre
    core::TId3v1Held Id3v1Held_;
};

}  // namespace varnel::ui
