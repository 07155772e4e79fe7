#pragma once

// The preview of the field changes a command proposes (修复乱码, 简繁转换):
// one row a change, ticked at first, with the file, the field, its value now
// and after, and how the new value was found. The user unticks what must stay;
// Confirmed() then holds the changes still ticked, in their order.

#include <QDialog>

#include <vector>

#include "core/Application.h"

class QTableWidget;

namespace varnel::ui {

class TChangePreviewDialog : public QDialog {
public:
    TChangePreviewDialog(const QString& title, std::vector<core::TFieldChange> changes, QWidget* parent = nullptr);

    std::vector<core::TFieldChange> Confirmed() const;
    // The table: column 0 holds each row's tick.
    QTableWidget* Table() const { return tblChanges; }

private:
    std::vector<core::TFieldChange> Changes_;
    QTableWidget* tblChanges = nullptr;
};

// "ID3v2 歌名": the tag and the caption its editors have.
QString FieldCaption(const core::TFieldRef& field);

}  // namespace varnel::ui
