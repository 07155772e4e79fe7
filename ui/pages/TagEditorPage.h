#pragma once

// The single-file tag editor page: the MPEG information, the ID3v1 group with
// its six editors and the ID3v2 group with its notebook of 22 editors, built
// from the field table. It shows and reads the editor state; what the buttons
// do is the window's.

#include <QWidget>

#include <array>
#include <string>

#include "core/LegacyText.h"
#include "core/TagEditor.h"
#include "ui/pages/PageParts.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace varnel::ui {

class TId3v1RoomMark;

class TTagEditorPage : public QWidget {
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
    void SetId3v1Shape(const core::TId3v1Shape& shape);

    QCheckBox* chkID3v1 = nullptr;
    QCheckBox* chkID3v2 = nullptr;
    QTabWidget* SinglePages = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnCopyFrom = nullptr;
    QPushButton* btnCopyTo = nullptr;
    // The field change commands on the focused file (the window binds them).
    QPushButton* btnFixText = nullptr;
    QPushButton* btnConvertChinese = nullptr;

private:
    QPlainTextEdit* memMp3Info = nullptr;
    std::array<TFieldControls, tags::kId3v1FieldCount> V1_{};
    std::array<TFieldControls, core::kEditorId3v2Count> V2_{};
    std::array<TId3v1RoomMark*, tags::kId3v1FieldCount> V1Rooms_{};  // none for the genre
    core::TId3v1Shape Id3v1Shape_;
};

}  // namespace varnel::ui
