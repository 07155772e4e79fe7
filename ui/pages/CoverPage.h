#pragma once

// The single-file page's cover tab: the front cover (else the first picture)
// scaled to fit its box, its size, bytes and type below it, the buttons that
// replace, export and remove it, and a list to pick from when the tag holds
// several pictures. An image file dropped onto the tab becomes the front
// cover. Its changes are edits that Update saves with the other fields.
//
// Only the shown picture is decoded, when it is shown, and at the size of its
// box: a large cover costs little more than a small one.

#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "core/TagEditor.h"
#include "core/TagTypes.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace varnel::ui {

// What both cover tabs share: the file dialog that picks an image (empty
// when cancelled), and the message that names a refused image file.
QString AskImageFile(QWidget* parent);
void ShowImageRefusal(const QString& path, const std::exception& failure);

class TCoverPage : public QWidget {
    Q_OBJECT

public:
    explicit TCoverPage(QWidget* parent = nullptr);

    // The pictures of the page's state and their edits.
    void ShowPictures(std::vector<core::TPicture> pictures, std::vector<core::TPictureEdit> edits);
    const std::vector<core::TPicture>& Pictures() const { return Pictures_; }
    const std::vector<core::TPictureEdit>& Edits() const { return Edits_; }
    // With the ID3v2 tick, as the other ID3v2 editors.
    void SetEditable(bool editable);

    // What the buttons do after their file dialogs: the image file becomes
    // the shown picture (with none, the front cover), or is refused with a
    // message naming it; the shown picture is written to a file; the shown
    // picture's type is removed.
    void ReplaceFromFile(const QString& path, std::optional<std::uint8_t> type = std::nullopt);
    void ExportTo(const QString& path);
    void RemoveShown();

    // Called after each edit the user makes (not after ShowPictures).
    std::function<void()> OnEdited;
    // Called with the file a picture was exported to.
    std::function<void(const QString& path)> OnExported;

    // The index in Pictures() of the picture shown; -1 for none.
    int Shown() const { return Shown_; }
    void SetShown(int index);

    QLabel* lblCoverImage = nullptr;
    QLabel* lblCoverFacts = nullptr;
    QListWidget* lstCoverPictures = nullptr;
    QPushButton* btnCoverReplace = nullptr;
    QPushButton* btnCoverExport = nullptr;
    QPushButton* btnCoverRemove = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The list, the buttons and the picture; the buttons alone.
    void Refresh();
    void EnableButtons();
    void ShowImage();
    void ChooseImage();
    void ChooseExport();
    void Apply(const core::TPictureEdit& edit);

    std::vector<core::TPicture> Pictures_;
    std::vector<core::TPictureEdit> Edits_;
    int Shown_ = -1;
    bool Editable_ = false;
};

}  // namespace varnel::ui
