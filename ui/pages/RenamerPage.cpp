#include "ui/pages/RenamerPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

#include "core/NameMask.h"
#include "ui/pages/PageParts.h"
#include "util/gui/FormUtils.h"

namespace varnel::ui {

TRenamerPage::TRenamerPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FileRenamerPage"));
    auto* pageLayout = new QHBoxLayout(this);
    pageLayout->setContentsMargins(8, 6, 8, 6);
    pageLayout->setSpacing(8);

    auto* grpFileName = Named(new QGroupBox(this), "grpFileName");
    grpFileName->setFixedWidth(305);
    auto* lblFileNameMask = Named(new QLabel(grpFileName), "lblFileNameMask");
    cbbFileNameMask = Named(new QComboBox(grpFileName), "cbbFileNameMask");
    cbbFileNameMask->setEditable(true);
    cbbFileNameMask->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string_view mask : core::kDefaultMasks) cbbFileNameMask->addItem(Q(mask));
    auto* lblPreview = Named(new QLabel(grpFileName), "lblPreview");
    edtPreview = Named(new QLineEdit(grpFileName), "edtPreview");
    edtPreview->setReadOnly(true);
    auto* lblTrackFormat = Named(new QLabel(grpFileName), "lblTrackFormat");
    cbbTrackFormat = Named(new QComboBox(grpFileName), "cbbTrackFormat");
    for (const std::string_view format : core::kTrackFormats) cbbTrackFormat->addItem(Q(format));
    auto* lblReplace = Named(new QLabel(grpFileName), "lblReplace");
    lblReplace->setWordWrap(true);
    edtReplace = Named(new QLineEdit(grpFileName), "edtReplace");
    btnRename = Named(new QPushButton(grpFileName), "btnRename");

    lblFileNameMask->setBuddy(cbbFileNameMask);
    lblPreview->setBuddy(edtPreview);
    lblTrackFormat->setBuddy(cbbTrackFormat);
    lblReplace->setBuddy(edtReplace);

    auto* grid = new QGridLayout(grpFileName);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblFileNameMask, 0, 0);
    grid->addWidget(cbbFileNameMask, 0, 1, 1, 2);
    grid->addWidget(lblPreview, 1, 0);
    grid->addWidget(edtPreview, 1, 1, 1, 2);
    grid->addWidget(lblTrackFormat, 2, 0);
    grid->addWidget(cbbTrackFormat, 2, 1, 1, 2);
    grid->addWidget(lblReplace, 3, 0, 1, 3);
    grid->addWidget(edtReplace, 4, 0, 1, 2);
    grid->addWidget(btnRename, 4, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    auto* grpHint = Named(new QGroupBox(this), "grpHint");
    lblHint = Named(new QLabel(grpHint), "lblHint");
    lblHint->setWordWrap(true);
    lblHint->setTextFormat(Qt::RichText);
    lblHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHint->setFont(util::FixedPitchFormFont());
    auto* hintLayout = new QVBoxLayout(grpHint);
    hintLayout->setContentsMargins(8, 4, 8, 4);
    hintLayout->addWidget(lblHint, 1);

    pageLayout->addWidget(grpFileName);
    pageLayout->addWidget(grpHint, 1);
}

core::TRenameSettings TRenamerPage::RenameSettings() const {
    core::TRenameSettings settings;
    settings.Mask = S(cbbFileNameMask->currentText());
    settings.TrackWidth = core::TrackWidth(S(cbbTrackFormat->currentText()));
    settings.Replacement = S(edtReplace->text());
    return settings;
}

}  // namespace varnel::ui
