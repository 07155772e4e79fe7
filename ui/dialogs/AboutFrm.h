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

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void btnOKClick();

private:
    // The places of the start's font; a larger font makes the maker's line
    // and the button taller, and the box with them.
    void PlaceControls();

    QLabel* imgLogo;
    QLabel* lblVersionInfo;
    QLabel* lblCopyrightInfo;
    QPushButton* btnOK;
};

}  // namespace varnel::ui
