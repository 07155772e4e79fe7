#pragma once

// The main window as the window tests drive it: built and shown on the
// offscreen screen, with a temporary folder of its own for the songs the
// test makes, and its controls handed out by objectName.

#include "UiTestSupport.h"
#include "ui/main/MainFrm.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QSize>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <optional>

namespace varnel::ui::test {

class TWindow {
public:
    // `size`, when given, is the window's size before it is shown. The test
    // stops when the window is never shown: nothing after it would mean
    // anything.
    explicit TWindow(QSize size = {}) {
        if (size.isValid()) Form_.resize(size);
        Form_.show();
        if (!QTest::qWaitForWindowExposed(&Form_)) qFatal("the main window was never shown");
    }
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    TMainForm& Form() { return Form_; }

    // The window's own folder, and a place in it.
    QDir Folder() const { return QDir(Folder_.path()); }
    QString PathOf(const QString& name) const { return Folder().filePath(name); }

    // A song made in the window's folder (see WriteMp3); not added yet.
    QString Song(const QString& name, int frames, const std::optional<TV1>& v1 = std::nullopt,
                 const varnel::testing::TTextFrames& v2 = {}) const {
        return WriteMp3(Folder(), name, frames, v1, v2);
    }
    // Adds the files to the list and hands them back.
    QStringList Add(const QStringList& paths) {
        Form_.AddFiles(paths);
        return paths;
    }

    template <class T>
    T* Get(const char* name) const {
        return Child<T>(Form_, name);
    }
    QTreeView* List() const { return Get<QTreeView>("Mp3List"); }
    QAbstractItemModel* Model() const { return List()->model(); }
    QLineEdit* Filter() const { return Get<QLineEdit>("edtFilter"); }

    QString Cell(int row, int column) const { return Model()->index(row, column).data().toString(); }

    // Focuses the list's row (the editors follow it) and lets the pages fill.
    void FocusRow(int row) const {
        List()->setCurrentIndex(Model()->index(row, 1));
        QApplication::processEvents();
    }
    // Checks a row the way the user does: a left click on the check strip.
    void ClickCheckStrip(int row) const {
        const QRect cell = List()->visualRect(Model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(4, cell.center().y()));
    }
    // Brings the page named `page` to the front of the main tabs.
    void ShowPage(const char* page) const { Get<QTabWidget>("MainPages")->setCurrentWidget(Get<QWidget>(page)); }

private:
    QTemporaryDir Folder_;  // outlives the form, which holds its files
    TMainForm Form_;
};

}  // namespace varnel::ui::test
