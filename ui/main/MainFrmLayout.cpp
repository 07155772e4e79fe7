// The window's geometry: the sizes it starts with, and its size, place,
// splitter and sort order, kept from one run to the next.

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <optional>

#include "ui/main/MainFrm.h"
#include "ui/pages/PageParts.h"
#include "ui/widgets/CollapseSplitter.h"
#include "util/gui/Settings.h"

namespace varnel::ui {
namespace {

constexpr int kFormWidth = 1024;
constexpr int kFormHeight = 720;
// The heights of the start: the bars 64 together, the status bar 24, the
// pages 309 (what their controls need), the splitter 8, and the list with its
// filter field the rest of the window's 720.
constexpr int kBarsHeight = 64;
constexpr int kStatusBarHeight = 24;
constexpr int kPagesHeight = 309;
constexpr int kSplitterHeight = 8;
constexpr int kListHeight = kFormHeight - kBarsHeight - kStatusBarHeight - kPagesHeight - kSplitterHeight;

}  // namespace

void TMainForm::ApplyStartSizes() {
    statusBar()->setMinimumHeight(kStatusBarHeight);
    MainSplitter->setHandleWidth(kSplitterHeight);
    // A larger desktop font needs taller pages than the start's; the list
    // gives up what they need.
    const int pagesHeight = std::max(kPagesHeight, MainPages->sizeHint().height());
    MainSplitter->setSizes({kListHeight + kPagesHeight - pagesHeight, pagesHeight});
}

void TMainForm::LoadWindowLayout() {
    using util::TSetting;
    const auto stored = [](TSetting setting) { return util::ReadInteger(setting); };
    const QRect desk = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, kFormWidth, kFormHeight);
    // The start size where the desk has room for it.
    QSize size(std::min(kFormWidth, desk.width()), std::min(kFormHeight, desk.height()));
    const std::optional<int> width = stored(TSetting::WindowWidth);
    const std::optional<int> height = stored(TSetting::WindowHeight);
    if (width && height && *width >= 200 && *height >= 200) size = QSize(*width, *height).boundedTo(desk.size());
    const std::optional<int> x = stored(TSetting::WindowX);
    const std::optional<int> y = stored(TSetting::WindowY);
    // A place on no screen (one unplugged since) gives way to the centre.
    if (x && y && QGuiApplication::screenAt(QPoint(*x, *y) + QPoint(size.width() / 2, 16)) != nullptr) {
        setGeometry(*x, *y, size.width(), size.height());
    } else {
        resize(size);
        move(desk.x() + (desk.width() - size.width()) / 2, desk.y() + (desk.height() - size.height()) / 2);
    }
    // The pages keep their height when the window grows (the list takes the
    // rest), so their height is what is kept.
    if (const std::optional<int> pages = stored(TSetting::PagesHeight); pages && *pages >= 0) {
        MainSplitter->setSizes(
            {std::max(1, size.height() - kBarsHeight - kStatusBarHeight - kSplitterHeight - *pages), *pages});
    }
    if (stored(TSetting::WindowMaximized) == 1) setWindowState(windowState() | Qt::WindowMaximized);

    const std::optional<int> column = stored(TSetting::SortColumn);
    const std::optional<int> order = stored(TSetting::SortOrder);
    if (column && order && (*order == 1 || *order == 2)) {
        App_.Sort({*column, *order == 1 ? core::TSortOrder::Ascending : core::TSortOrder::Descending});
    }
    ShowSortIndicator();
}

void TMainForm::SaveWindowLayout() const {
    using util::TSetting;
    const auto store = [](TSetting setting, int value) { util::WriteInteger(setting, value); };
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    if (normal.isValid()) {
        store(TSetting::WindowX, normal.x());
        store(TSetting::WindowY, normal.y());
        store(TSetting::WindowWidth, normal.width());
        store(TSetting::WindowHeight, normal.height());
    }
    store(TSetting::WindowMaximized, isMaximized() ? 1 : 0);
    store(TSetting::PagesHeight, MainSplitter->sizes().value(1));
    const core::TListSort& sort = App_.List().SortState();
    store(TSetting::SortColumn, sort.Column);
    store(TSetting::SortOrder, static_cast<int>(sort.Order));
}

}  // namespace varnel::ui
