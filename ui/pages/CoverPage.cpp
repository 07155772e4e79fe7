/*
 * Shows one picture out of a working list and records each change to that list as an edit. Button
 * and drop changes go through Apply(), which updates the list, appends the edit, picks the picture
 * to show next and then redraws. Pictures_ already reflects Edits_, so the two must change
 * together. Shown_ is an index into Pictures_, or -1, and has to be set again whenever the list
 * changes. ExportTo() is the only path that writes a picture to disk, and it leaves both lists
 * alone.
 */
#include "ui/pages/CoverPage.h"

#include "ui/main/CatalogueText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include "core/CoverCommands.h"
#include "core/Messages.h"
#include "ui/pages/PageParts.h"
#include "util/gui/Colours.h"
#include "util/gui/DialogUtils.h"

namespace varnel::ui {
namespace {

// The box the picture is fitted into.
constexpr int kImageBox = 160;

// The picture types of ID3v2 (APIC), by number.
constexpr std::array<const char*, 21> kPictureTypes = {
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "其他"),       QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "文件图标"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "其他图标"),   QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "封面"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "封底"),       QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "内页"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "光盘"),       QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "主唱"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "艺术家"),     QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "指挥"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "乐队"),       QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "作曲"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "作词"),       QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "录音地点"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "录音现场"),   QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "演出现场"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "视频截图"),   QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "鲜艳的鱼"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "插图"),       QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "乐队标志"),
    QT_TRANSLATE_NOOP("varnel::ui::TCoverPage", "发行商标志"),
};

// The number is the index into the table: 3 gives "封面". Numbers past its end, 21 and up, are shown
// as they are, so a tag with an odd type byte can't read outside the array.
QString TypeName(std::uint8_t type) {
    if (type < kPictureTypes.size()) return QCoreApplication::translate("varnel::ui::TCoverPage", kPictureTypes[type]);
    return QCoreApplication::translate("varnel::ui::TCoverPage", "类型 %1").arg(type);
}

QString ListEntry(const core::TPicture& picture) {
    QString entry = TypeName(picture.Type);
    if (!picture.Description.empty())
        entry += QCoreApplication::translate("varnel::ui::TCoverPage", "：") + Q(picture.Description);
    return entry;
}

// What stands in the box when no image can be shown.
QPixmap Placeholder(const QString& text, const QColor& paper) {
    QPixmap pixmap(kImageBox, kImageBox);
    pixmap.fill(paper);
    QPainter painter(&pixmap);
    painter.setPen(QPen(util::Legible(QColor(160, 160, 160), paper, 2.0), 1, Qt::DashLine));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so the last pixel is taken off to keep the right and bottom edges inside.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    painter.setPen(util::Legible(QColor(110, 110, 110), paper));
    painter.drawText(pixmap.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    return pixmap;
}

// An empty report means success and shows nothing, so callers can pass on a result without testing
// it.
void ShowReport(const core::TReport& report) {
    if (report.Empty()) return;
    util::ShowError(WindowReportText(report).trimmed());
}

}  // namespace

QString AskImageFile(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, TCoverPage::tr("选择图片"), QString(),
                                        TCoverPage::tr("图片文件 (*.jpg *.jpeg *.png);;所有文件 (*)"));
}

void ShowImageRefusal(const QString& path, const std::exception& failure) {
    core::TReport report;
    report.Add(S(path), failure);
    ShowReport(report);
}

TCoverPage::TCoverPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CoverPage"));
    setAcceptDrops(true);

    lblCoverImage = Named(new QLabel(this), "lblCoverImage");
    // Fixed, so that the layout does not jump between pictures of different shapes.
    lblCoverImage->setFixedSize(kImageBox, kImageBox);
    lblCoverImage->setAlignment(Qt::AlignCenter);
    lblCoverFacts = Named(new QLabel(this), "lblCoverFacts");
    lblCoverFacts->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCoverFacts->setWordWrap(true);
    lblCoverFacts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lstCoverPictures = Named(new QListWidget(this), "lstCoverPictures");
    lstCoverPictures->setMaximumHeight(72);
    btnCoverReplace = Named(new QPushButton(tr("添加/替换…"), this), "btnCoverReplace");
    btnCoverExport = Named(new QPushButton(tr("导出…"), this), "btnCoverExport");
    btnCoverRemove = Named(new QPushButton(tr("删除"), this), "btnCoverRemove");

    // The picture, what it is, the buttons: side by side, so that the tab is
    // no wider than the other sub-pages.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    layout->addWidget(lblCoverImage, 0, Qt::AlignTop);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(lblCoverFacts);
    facts->addWidget(lstCoverPictures);
    facts->addStretch(1);
    layout->addLayout(facts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(btnCoverReplace);
    buttons->addWidget(btnCoverExport);
    buttons->addWidget(btnCoverRemove);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(btnCoverReplace, &QPushButton::clicked, this, [this] { ChooseImage(); });
    connect(btnCoverExport, &QPushButton::clicked, this, [this] { ChooseExport(); });
    connect(btnCoverRemove, &QPushButton::clicked, this, [this] { RemoveShown(); });
    // Row -1 means the list has no current row, and the row already shown needs no redraw.
    connect(lstCoverPictures, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != Shown_) SetShown(row);
    });
    // Gives the empty page its placeholder and disabled buttons before any pictures arrive.
    Refresh();
}

// Takes over the page's whole state. The edits are stored, not applied: the pictures passed in
// must already include them. OnEdited is not called, since nothing was edited by the user.
void TCoverPage::ShowPictures(std::vector<core::TPicture> pictures, std::vector<core::TPictureEdit> edits) {
    Pictures_ = std::move(pictures);
    Edits_ = std::move(edits);
    const core::TPicture* cover = core::CoverOf(Pictures_);
    // CoverOf() points into Pictures_, so the distance from its start is the index. A null result
    // means there is nothing to show.
    Shown_ = cover ? static_cast<int>(cover - Pictures_.data()) : -1;
    Refresh();
}

void TCoverPage::SetEditable(bool editable) {
    Editable_ = editable;
    // Only the buttons depend on this flag, so the picture is not decoded again.
    EnableButtons();
}

void TCoverPage::SetShown(int index) {
    // An index out of range is ignored and the present picture stays; -1 is allowed and shows
    // none.
    if (index < -1 || index >= static_cast<int>(Pictures_.size())) return;
    Shown_ = index;
    Refresh();
}

void TCoverPage::Apply(const core::TPictureEdit& edit) {
    // Read before the edit is applied, because afterwards Shown_ may point at another picture or
    // past the end.
    const std::uint8_t shownType = Shown_ >= 0 ? Pictures_[static_cast<std::size_t>(Shown_)].Type : edit.Type;
    core::ApplyPictureEdit(Pictures_, edit);
    // Edits are appended in order and not merged: replacing a picture and then removing it leaves
    // two entries.
    Edits_.push_back(edit);
    // The picture set stays shown; after a removal the cover takes its place.
    const auto it = std::find_if(Pictures_.begin(), Pictures_.end(), [&](const core::TPicture& p) {
        return p.Type == (edit.Kind == core::TPictureEdit::TKind::Set ? edit.Type : shownType);
    });
    // With types 3 and 4 in the list and 4 shown, removing 4 leaves no match, so the front cover
    // is shown. Setting type 4 finds it and shows it. If nothing is left, Shown_ becomes -1.
    if (it != Pictures_.end()) {
        Shown_ = static_cast<int>(it - Pictures_.begin());
    } else {
        const core::TPicture* cover = core::CoverOf(Pictures_);
        Shown_ = cover ? static_cast<int>(cover - Pictures_.data()) : -1;
    }
    Refresh();
    // Last, so that the listener already sees the new pictures, edits and shown index.
    if (OnEdited) OnEdited();
}

void TCoverPage::ReplaceFromFile(const QString& path, std::optional<std::uint8_t> type) {
    // An explicit type wins, then the type of the shown picture, then the front cover. With a back
    // cover shown, the button replaces the back cover, while a drop passes the front cover type.
    const std::uint8_t target = type          ? *type
                                : Shown_ >= 0 ? Pictures_[static_cast<std::size_t>(Shown_)].Type
                                              : core::kFrontCover;
    try {
        // NewPicture() runs before Apply(), so a refused file adds no edit and leaves the list as
        // it was.
        Apply(core::NewPicture(S(path), target, "").Edit);
    } catch (const std::exception& failure) {
        ShowImageRefusal(path, failure);
    }
}

void TCoverPage::ExportTo(const QString& path) {
    if (Shown_ < 0) return;
    const core::TPicture& picture = Pictures_[static_cast<std::size_t>(Shown_)];
    // The path to write is decided from the picture as well as from the chosen name, so
    // target.Path, not path, is what gets written and reported.
    const core::TExportPath target = core::ExportPathFor(picture, S(path));
    if (target.Refusal.Empty()) {
        const core::TReport report = core::WritePicture(picture, target.Path);
        ShowReport(report);
        // A failed write has already been shown by ShowReport(), and the listener hears only of
        // files that were written.
        if (report.Empty() && OnExported) OnExported(Q(target.Path));
        return;
    }
    core::TReport refused;
    refused.Add(S(path), target.Refusal);
    ShowReport(refused);
}

void TCoverPage::RemoveShown() {
    if (Shown_ < 0) return;
    // The edit names a type, not an index, so the picture's position plays no part in it.
    Apply({core::TPictureEdit::TKind::Remove, Pictures_[static_cast<std::size_t>(Shown_)].Type, nullptr});
}

void TCoverPage::ChooseImage() {
    const QString path = AskImageFile(this);
    if (!path.isEmpty()) ReplaceFromFile(path);
}

void TCoverPage::ChooseExport() {
    if (Shown_ < 0) return;
    // Without a known kind the dialog offers plain "cover" and no filter, and the picture can
    // still be exported.
    const std::optional<core::TPictureKind> kind = core::PictureKindOf(Pictures_[static_cast<std::size_t>(Shown_)]);
    QString name = Q("cover");
    QString filter;
    if (kind) {
        name += Q(kind->Extensions.front());
        QStringList patterns;
        // Extensions carry their dot: ".jpg" and ".jpeg" would give the patterns "*.jpg *.jpeg",
        // and the first one completes the suggested name.
        for (const std::string& extension : kind->Extensions) patterns << Q("*" + extension);
        filter = tr("%1图片 (%2)").arg(Q(kind->Name), patterns.join(QLatin1Char(' ')));
    }
    const QString path = QFileDialog::getSaveFileName(this, tr("导出图片"), name, filter);
    if (!path.isEmpty()) ExportTo(path);
}

void TCoverPage::Refresh() {
    // Clearing and refilling moves the current row. Its signal would reach SetShown() and start
    // another Refresh() in the middle of this one.
    lstCoverPictures->blockSignals(true);
    lstCoverPictures->clear();
    for (const core::TPicture& picture : Pictures_) lstCoverPictures->addItem(ListEntry(picture));
    lstCoverPictures->setCurrentRow(Shown_);
    lstCoverPictures->blockSignals(false);
    // With one picture or none there is nothing to pick from.
    lstCoverPictures->setVisible(Pictures_.size() > 1);
    EnableButtons();
    ShowImage();
}

void TCoverPage::EnableButtons() {
    const bool shown = Shown_ >= 0;
    btnCoverReplace->setEnabled(Editable_);
    // Export changes nothing in the tag, so it needs a shown picture but not the editable state.
    btnCoverExport->setEnabled(shown);
    btnCoverRemove->setEnabled(Editable_ && shown);
}

void TCoverPage::ShowImage() {
    // Taken from the palette at each redraw, so the placeholder follows the colours in use at that
    // time.
    const QColor paper = palette().color(QPalette::Base);
    if (Shown_ < 0) {
        lblCoverImage->setPixmap(Placeholder(tr("无封面"), paper));
        // Until Update the file still holds what is to be removed.
        const bool removing = std::any_of(Edits_.begin(), Edits_.end(), [](const core::TPictureEdit& edit) {
            return edit.Kind != core::TPictureEdit::TKind::Set;
        });
        lblCoverFacts->setText(removing ? tr("将删除（更新后生效）")
                                        : tr("文件中没有图片。可拖入JPEG或PNG图片作为封面。"));
        return;
    }
    const core::TPicture& picture = Pictures_[static_cast<std::size_t>(Shown_)];
    // Wraps the picture's bytes without copying them. They must stay in place while the reader
    // works, which holds because Pictures_ is not changed in this method.
    QByteArray bytes = QByteArray::fromRawData(picture.Data.data(), static_cast<qsizetype>(picture.Data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size from the header; the decoder then works at the box's size
    // (a JPEG decodes at a fraction of its size, much faster).
    const QSize full = reader.size();
    QImage image;
    // A damaged picture or one without a usable size is never decoded; image stays null and the
    // placeholder below takes over.
    if (!picture.Damaged && full.isValid() && !full.isEmpty()) {
        // A 1000 × 600 picture is read at 160 × 96. A 4000 × 10 one would come to 160 × 0, so each
        // side is raised to at least 1. Small pictures are enlarged to the box.
        reader.setScaledSize(full.scaled(kImageBox, kImageBox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        image = reader.read();
    }
    const QLocale locale;
    QString facts;
    if (image.isNull()) {
        lblCoverImage->setPixmap(Placeholder(tr("图片已损坏，无法显示"), paper));
        facts = tr("图片无法显示");
    } else {
        lblCoverImage->setPixmap(QPixmap::fromImage(image));
        // The size comes from the header, since image itself has only the scaled one.
        facts = tr("%1 × %2 像素").arg(full.width()).arg(full.height());
    }
    // Size in bytes, type and description are added even when the picture can't be shown, so the
    // user can still tell which one it is.
    facts += tr("\n%1 字节").arg(locale.toString(static_cast<qulonglong>(picture.Data.size())));
    facts += Q("\n%1  %2").arg(TypeName(picture.Type), Q(picture.Mime));
    if (!picture.Description.empty()) facts += Q("\n") + Q(picture.Description);
    lblCoverFacts->setText(facts);
}

void TCoverPage::dragEnterEvent(QDragEnterEvent* event) {
    // An event left unaccepted makes Qt refuse the drag, so web links and drops on a locked page
    // are turned away here.
    if (!Editable_ || !event->mimeData()->hasUrls()) return;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TCoverPage::dropEvent(QDropEvent* event) {
    if (!Editable_) return;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        // Only the first local file is used; the rest of the drop is ignored.
        ReplaceFromFile(url.toLocalFile(), core::kFrontCover);
        return;
    }
}

}  // namespace varnel::ui
