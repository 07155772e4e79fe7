#pragma once

// The choice before 简繁转换: the direction and the fields converted. The
// changes themselves are shown next, in the preview.

#include <QDialog>

#include <array>

#include "core/Application.h"
#include "core/ChineseConvert.h"

class QCheckBox;
class QComboBox;

namespace varnel::ui {

class TChineseConvertDialog : public QDialog {
    Q_OBJECT

public:
    explicit TChineseConvertDialog(QWidget* parent = nullptr);

    core::TChineseTarget Target() const;
    // The fields of both tags that the ticked boxes name.
    core::TFieldSelection Fields() const;

    QComboBox* cbbChineseTarget = nullptr;
    // 歌名, 歌手, 专辑, 备注, 流派, 歌词, then 其他 (every other text field).
    std::array<QCheckBox*, 7> FieldTicks{};
};

}  // namespace varnel::ui
