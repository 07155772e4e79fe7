#pragma once

// What the window's tests share: settings kept in a temporary folder, small
// valid MP3 files made on the spot, and an answerer for the modal boxes.

#include "tests/support/TestFiles.h"
#include "util/gui/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnel::ui::test {

// Points the per-user settings, and the rename journals, at a fresh folder;
// call before any window. The window speaks Chinese, or the language
// VARNEL_TEST_LANG names (a test run again in English); a user's VARNEL_LANG
// is not the tests' business.
inline QTemporaryDir& IsolateSettings() {
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    qputenv("XDG_STATE_HOME", QDir(folder.path()).filePath(QStringLiteral("state")).toLocal8Bit());
    varnel::util::UseLanguage(varnel::util::ParseLanguage(qEnvironmentVariable("VARNEL_TEST_LANG"))
                                  .value_or(varnel::util::TLanguage::Chinese));
    return folder;
}

inline QSettings StoredSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvaneSoft"),
                     QStringLiteral("Varnel"));
}

// Files made on the spot with the shared fixture library, at Qt paths.
using TV1 = varnel::testing::TV1;  // UTF-8 values, stored in CP936

// `frames` plain MPEG frames, with a 2.3 tag of the text frames (ID, UTF-8
// value) in front and an ID3v1 block at the end when asked for.
inline QString WriteMp3(const QDir& folder, const QString& name, int frames,
                        const std::optional<TV1>& v1 = std::nullopt, const varnel::testing::TTextFrames& v2 = {}) {
    const QString path = folder.filePath(name);
    varnel::testing::WriteMp3(path.toStdString(), {frames, v1.has_value(), v1.value_or(TV1{}), v2});
    return path;
}

inline std::string ReadBytes(const QString& path) { return varnel::testing::ReadBytes(path.toStdString()); }

// The control of `form` named `name`; the test stops when there is none.
template <class T>
T* Child(const QObject& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("no control named %s", name);
    return child;
}

// Saves what `widget` shows as NAME.png in the folder named by
// VARNEL_SHOT_DIR, so that a person can look at it; nothing without it. A
// run in another language (VARNEL_TEST_LANG) puts its name in front, so that
// it keeps the pictures of the run in Chinese.
inline void SaveShot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VARNEL_SHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    const QString language = qEnvironmentVariable("VARNEL_TEST_LANG");
    const QString file = language.isEmpty() ? name : language + QLatin1Char('-') + name;
    widget.grab().save(QDir(folder).filePath(file + QStringLiteral(".png")));
}

// What a message box showed.
struct TSeenBox {
    QString Title;
    QString Text;
    QString Details;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
    QStringList Buttons;  // the buttons' texts, in the box's order
};

// Answers every message box that opens while it lives: records it and
// presses `answer` (or the box's default button when NoButton).
class TBoxAnswerer {
public:
    explicit TBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::NoButton) : Answer_(answer) {
        Timer_.setInterval(5);
        QObject::connect(&Timer_, &QTimer::timeout, [this] { Poll(); });
        Timer_.start();
    }
    const std::vector<TSeenBox>& Seen() const { return Seen_; }
    void SetAnswer(QMessageBox::StandardButton answer) { Answer_ = answer; }
    // The answers to the next boxes, one each, before `answer` again.
    void AnswerInTurn(std::vector<QMessageBox::StandardButton> answers) { InTurn_ = std::move(answers); }
    // Saves the next box as NAME.png (SaveShot) before answering it.
    void ShootNext(const QString& name) { ShotName_ = name; }

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box == Last_) return;
        Last_ = box;
        TSeenBox seen;
        seen.Title = box->windowTitle();
        seen.Text = box->text();
        seen.Details = box->detailedText();
        seen.Icon = box->icon();
        if (QPushButton* def = box->defaultButton()) seen.Default = box->standardButton(def);
        for (QAbstractButton* button : box->buttons()) seen.Buttons << button->text();
        Seen_.push_back(seen);
        if (!ShotName_.isEmpty()) {
            SaveShot(*box, ShotName_);
            ShotName_.clear();
        }
        QMessageBox::StandardButton answer = Answer_;
        if (!InTurn_.empty()) {
            answer = InTurn_.front();
            InTurn_.erase(InTurn_.begin());
        }
        QAbstractButton* press = answer != QMessageBox::NoButton ? box->button(answer) : nullptr;
        if (press == nullptr) press = box->defaultButton();
        if (press != nullptr) {
            press->click();
        } else {
            box->reject();
        }
    }

    QMessageBox::StandardButton Answer_;
    std::vector<QMessageBox::StandardButton> InTurn_;
    QString ShotName_;
    QTimer Timer_;
    QPointer<QMessageBox> Last_;
    std::vector<TSeenBox> Seen_;
};

// Answers every modal dialog named `name` that opens while it lives: hands
// it to `look` (which may take a screenshot), then accepts or rejects it.
class TDialogAnswerer {
public:
    explicit TDialogAnswerer(const char* name, bool accept = true, std::function<void(QDialog&)> look = {})
        : Name_(QString::fromLatin1(name)), Accept_(accept), Look_(std::move(look)) {
        Timer_.setInterval(5);
        QObject::connect(&Timer_, &QTimer::timeout, [this] { Poll(); });
        Timer_.start();
    }
    int Seen() const { return Seen_; }
    void SetAccept(bool accept) { Accept_ = accept; }

private:
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == Last_ || dialog->objectName() != Name_) return;
        Last_ = dialog;
        ++Seen_;
        if (Look_) Look_(*dialog);
        if (Accept_)
            dialog->accept();
        else
            dialog->reject();
        // A dialog that refuses the answer (a file dialog with nothing
        // chosen) would wait for ever: it is answered once only.
        if (dialog->isVisible()) qFatal("dialog %s stayed open after the answer", qPrintable(Name_));
    }

    QString Name_;
    bool Accept_;
    std::function<void(QDialog&)> Look_;
    QTimer Timer_;
    QPointer<QDialog> Last_;
    int Seen_ = 0;
};

}  // namespace varnel::ui::test
