#pragma once

// A splitter of two panes whose handle carries a collapse grip
// (TCollapseSplitterHandle).

#include <QSplitter>

namespace varnel::ui {

class TCollapseSplitterHandle;

class TCollapseSplitter : public QSplitter {
    Q_OBJECT

public:
    explicit TCollapseSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The handle between the two panes, once both are added.
    TCollapseSplitterHandle* Grip() const;

protected:
    QSplitterHandle* createHandle() override;
};

}  // namespace varnel::ui
