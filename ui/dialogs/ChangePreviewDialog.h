#pragma once

// The preview of the field changes a command proposes (修复乱码, 简繁转换):
// one row a change, ticked at first, with the file, the field, its value now
// and after, and how the new value was found. The user unticks what must stay;
// Confirmed() then holds the changes still ticked, in their order. Changes of
// files the filter of `list` hides are marked, and one tick leaves them all
// out.

#include <QDialog>

#include <vector>

#include "core/Application.h"

class QCheckBox;
class QTableWidget;

namespace varnel::ui {

class TChangePreviewDialog : public QDialog {
    Q_OBJECT

public:
    TChangePreviewDialog(const QString& title, std::vector<core::TFieldChange> changes, const core::TTrackList& list,
                         QWidget* parent = nullptr);

    std::vector<core::TFieldChange> Confirmed() const;
    // The table: column 0 holds each row's tick.
    QTableWidget* Table() const { return tblChanges; }

private:
    std::vector<core::TFieldChange> Changes_;
    std::vector<bool> Hidden_;  // by change: its file is hidden by the filter
    QTableWidget* tblChanges = nullptr;
    QCheckBox* chkShownOnly = nullptr;  // only while some change is hidden
};

// "ID3v2 歌名": the tag and the caption its editors have.
QString FieldCaption(const core::TFieldRef& field);

}  // namespace varnel::ui
