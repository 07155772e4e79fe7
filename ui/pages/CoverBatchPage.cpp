/*
 * Holds the batch's cover choice as a ready-made picture edit and hands it out on request.
 * ChooseImage() turns an image file into that edit, and PictureEdits() later combines it with the
 * state of the two ticks. EnableEditors() remembers whether the tag is being removed, so a change
 * of the cover tick can be judged without asking the page around it.
 */
#include "ui/pages/CoverBatchPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/CoverCommands.h"
#include "ui/pages/CoverPage.h"
#include "ui/pages/PageParts.h"

namespace varnel::ui {

TCoverBatchPage::TCoverBatchPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BCoverPage"));
    chkBCover = Named(new QCheckBox(tr("封面"), this), "chkBCover");
    edtBCover = Named(new QLineEdit(this), "edtBCover");
    // Only ChooseImage() sets the text, so the path shown belongs to the stored image.
    edtBCover->setReadOnly(true);
    edtBCover->setPlaceholderText(tr("选择一个JPEG或PNG图片，作为每个选中文件的封面"));
    btnBCoverBrowse = Named(new QPushButton(tr("浏览…"), this), "btnBCoverBrowse");
    chkBRemoveCovers = Named(new QCheckBox(tr("删除全部封面"), this), "chkBRemoveCovers");
    auto* hint =
        Named(new QLabel(tr("两项都勾选时，先删除文件中的全部图片，再写入所选的封面。"), this), "lblBCoverHint");
    hint->setWordWrap(true);
    hint->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 8, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(chkBCover, 0, 0);
    grid->addWidget(edtBCover, 0, 1);
    grid->addWidget(btnBCoverBrowse, 0, 2);
    grid->addWidget(chkBRemoveCovers, 1, 0, 1, 3);
    grid->addWidget(hint, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    // Passes the remembered flag back in, so ticking the cover can't enable the editors while the
    // tag is being removed.
    connect(chkBCover, &QCheckBox::toggled, this, [this] { EnableEditors(Removing_); });
    connect(btnBCoverBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    EnableEditors(false);
}

std::vector<core::TPictureEdit> TCoverBatchPage::PictureEdits() const {
    std::vector<core::TPictureEdit> edits;
    // The order matters: with the removal second, the new cover would be deleted again. A cover
    // tick without a chosen image adds no edit.
    if (chkBRemoveCovers->isChecked()) edits.push_back({core::TPictureEdit::TKind::RemoveAll, 0, nullptr});
    if (chkBCover->isChecked() && Cover_) edits.push_back(*Cover_);
    return edits;
}

void TCoverBatchPage::ChooseImage(const QString& path) {
    try {
        // Comes first because it may throw; the earlier image, path and tick are then untouched.
        Cover_ = core::NewPicture(S(path), core::kFrontCover, "").Edit;
        edtBCover->setText(path);
        edtBCover->setCursorPosition(0);
        // For callers other than Browse(), whose button needs the tick already; the change also
        // enables the path and the button.
        chkBCover->setChecked(true);
    } catch (const std::exception& failure) {
        ShowImageRefusal(path, failure);
    }
}

void TCoverBatchPage::EnableEditors(bool removing) {
    Removing_ = removing;
    chkBCover->setEnabled(!removing);
    chkBRemoveCovers->setEnabled(!removing);
    edtBCover->setEnabled(!removing && chkBCover->isChecked());
    btnBCoverBrowse->setEnabled(!removing && chkBCover->isChecked());
}

void TCoverBatchPage::Browse() {
    const QString path = AskImageFile(this);
    // An empty path means the dialog was cancelled, and the earlier choice stays.
    if (!path.isEmpty()) ChooseImage(path);
}

}  // namespace varnel::ui
