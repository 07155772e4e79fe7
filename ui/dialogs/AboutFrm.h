#pragma once

// The About box: the program's logo, the application title and the maker's
// line, closed by its one button, Enter or Esc.

#include <QDialog>

class QLabel;
class QPushButton;

namespace varnel::ui {

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

private slots:
    void btnOKClick();

private:
    QLabel* imgLogo;
    QLabel* lblVersionInfo;
    QLabel* lblCopyrightInfo;
    QPushButton* btnOK;
};

}  // namespace varnel::ui
