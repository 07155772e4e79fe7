// The window's menus, toolbar and captions, and the binding of the
// commands, buttons and list signals to their handlers.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <string_view>

#include "Version.h"
#include "core/TagTypes.h"
#include "ui/list/ListFilterBar.h"
#include "ui/list/Mp3ListModel.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/CatalogueText.h"
#include "ui/main/CommandIcons.h"
#include "ui/main/LanguageMenu.h"
#include "ui/main/MainFrm.h"
#include "ui/main/MainStatusBar.h"
#include "ui/pages/BatchEditorPage.h"
#include "ui/pages/CoverPage.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/RenamerPage.h"
#include "ui/pages/TagEditorPage.h"

namespace varnel::ui {
namespace {

// Builds the window's actions, menus, toolbar and status bar, gives each named control its text,
// and ties signals to handlers. Controls are made without captions and carry an object name; the
// caption table and the field tables are then matched to them by that name, so a renamed control
// silently loses its text. The actions must exist before the bars that hold them, and the pages
// before captions are set and signals bound. Commands and most list events pass through RunGuarded
// on the way to their handlers, while changes of the list model drive the status counts and the
// name preview.
constexpr int kToolBarIconSize = 32;

// The texts set at start that do not belong to one tag field, by the name of
// the control that shows them, in the order SetMainCaptions sets them.
struct TCaption {
    // Must equal the object name given through Named. A name that matches no object is passed over
    // without a message, and a name that several objects share captions them all.
    const char* Name;
    // The source text, translated by tr at the time the captions are set, not here. Where no
    // translation is found, tr returns this text as it stands, which also serves the rows written
    // without the macro.
    const char* Text;
};
// The context in each macro has to be the full class name, because SetMainCaptions looks the texts
// up with the tr of TMainForm. Under another context a text would be collected for translation and
// yet never be found.
constexpr TCaption kCaptions[] = {
    {"FileMenu", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "文件(&F)")},
    {"EditMenu", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "编辑(&E)")},
    {"ExportMenu", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "导出(&X)")},
    {"HelpMenu", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "帮助(&H)")},
    {"AddFileAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "添加文件(&F)")},
    {"AddDirAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "添加目录(&D)")},
    {"AddListAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "添加Mp3列表文件&m3u")},
    {"RemoveFileAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "删除文件(&R)")},
    {"ClearListAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "清空(&C)")},
    {"ExitAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "退出(&X)")},
    {"CheckAllAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "全选(&A)")},
    {"CheckInvertAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "反选(&I)")},
    {"CheckCancelAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "全不选(&C)")},
    {"PlayAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "试听(&P)")},
    {"ExportListAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "导出成Mp3列表文件m3u (&E)")},
    {"HomePageAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "在线帮助(&P)")},
    {"SupportAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "支持与建议(&S)")},
    {"AboutAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "关于(&A)...")},
    {"UndoRenameAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "撤销上次重命名(&Z)")},
    {"grpFileName", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "文件名设置")},
    {"lblFileNameMask", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "文件名格式(&N)")},
    {"lblPreview", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "文件名预览(&P)")},
    {"lblTrackFormat", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "音轨格式化(&T)")},
    {"lblReplace", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "不可用字符（如： / \\ : * ? < > \" |）替换为(&B)")},
    {"btnRename", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "重命名(&R)")},
    {"rbTagsToName", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "标签 → 文件名")},
    {"rbNameToTags", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "文件名 → 标签")},
    {"grpNamePreview", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "从文件名读出的标签")},
    {"chkNameID3v1", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "写入ID3v1")},
    {"chkNameID3v2", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "写入ID3v2")},
    {"btnWriteTags", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "写入(&W)")},
    {"grpHint", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "提示")},
    {"lblHint",
     QT_TRANSLATE_NOOP(
         "varnel::ui::TMainForm",
         "%1 - 歌手                           %6 - 流派\r\r"
         "%2 - 歌名                           %7 - 音轨\r\r"
         "%3 - 专辑                           %8 - 比特率\r\r"
         "%4 - 年代                           %F - 原文件名\r\r"
         "%5 - 备注                           %T - 时长\r\r"
         "%D - 文件夹                         %P - 上级文件夹\r\r"
         "%X - 跳过的文字（文件名 → 标签）\r\r"
         "您可以在文件名格式列表框中选择一种默认格式,也可以使用上面的通配符和任意字符构成文件名格式，如：%1 - "
         "%2.\r"
         "如果您担心在文件名中输入了非法字符，还可设置替换字符或字符串")},
    {"grpMp3Info", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "MPEG信息")},
    {"grpID3v1", "ID3v1"},
    {"chkID3v1", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "ID3v&1标签")},
    {"btnUpdate", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "更新(&U)")},
    {"btnReset", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "取消更新")},
    {"grpID3v2", "ID3v2"},
    {"chkID3v2", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "ID3v&2标签")},
    {"btnCopyFrom", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "从ID3v1复制(&M)")},
    {"btnCopyTo", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "复制到ID3v1(&O)")},
    {"chkBID3v1", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "删除ID3v&1")},
    {"chkBID3v2", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "删除ID3v&2")},
    {"grpBID3v1", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "ID3v1标签")},
    {"grpBID3v2", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "ID3v2标签")},
    {"btnBatch", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "批处理(&B)")},
    {"chkAutoNumber", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "自动编号")},
    {"chkNumberTotal", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "加总数")},
    {"chkNumberPerFolder", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "每个文件夹重新编号")},
    // The tabs come last: where a tab and a control of the page shown share
    // an accelerator key ("&T", "&R", "&M"), the first press goes to the
    // control, the second to the tab, as Qt takes them in the order they
    // were set.
    {"FileRenamerPage", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "文件重命名(&R)")},
    {"Mp3TagEditorPage", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "单首歌曲信息(&M)")},
    {"UltraTagEditorPage", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "高级批处理(&T)")},
    // then the sub-pages' tabs (from the field table's sub-pages).
};

// The order of the tests matters: menus, group boxes, labels and buttons are all widgets, so the
// plain QWidget test must stay last or it would take them for notebook pages. A null object, or
// one of no kind tested here, is left alone.
void SetCaption(QObject* object, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        // QAbstractButton covers push buttons, check boxes and radio buttons alike, so the ticks
        // of the batch page need no branch of their own.
        button->setText(text);
    } else if (auto* page = qobject_cast<QWidget*>(object)) {
        // A page of a notebook: its tab shows the caption.
        for (QWidget* up = page->parentWidget(); up != nullptr; up = up->parentWidget()) {
            // The search climbs because QTabWidget keeps its pages in an inner stacked widget, so
            // the direct parent of a page is not the notebook.
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
                // Only a page itself has an index; a widget lying deeper inside a page gets -1 and
                // its text is dropped. The climb ends at the nearest notebook, so the caption of a
                // sub-page never reaches the tab of the outer notebook around it.
                const int index = tabs->indexOf(page);
                if (index >= 0) tabs->setTabText(index, text);
                break;
            }
        }
    }
}

// The entries are in alphabetical order with a blank in front, so the position of an entry is not
// its position in core::GenreNames. Code that needs the genre's number has to look it up by name.
QStringList SortedGenreNames() {
    QStringList names;
    for (const std::string_view name : core::GenreNames) names << Q(name);
    // Names that differ only in case compare as 0 in the first step and are then ordered by the
    // case-sensitive comparison, so the order is the same on each run. Two equal names give false
    // both ways, as std::sort requires.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    // Added after the sort, so that the blank choice is at index 0 whatever the names are.
    names.prepend(QString());
    return names;
}

// The blank comes first, so index and number agree: index 0 is empty, index 1 is "1" and index 255
// is "255", which makes 256 entries.
QStringList TrackNumbers() {
    QStringList numbers{QString()};
    for (int n = 1; n <= 255; ++n) numbers << QString::number(n);
    return numbers;
}

// The hint as the label shows it: one paragraph per line, its runs of blanks
// kept, and the empty lines between the placeholder lines lower than a line
// of text, so that the whole hint fits its box.
QString HintRichText(const QString& plain) {
    // The text is cut at each carriage return, so a double one yields an empty piece: "a\r\rb"
    // gives "a", "" and "b", shown as a line, a low gap and a line. A translation has to keep the
    // carriage returns, as a line feed does not start a new paragraph here.
    QString html;
    for (const QString& line : plain.split(QLatin1Char('\r'))) {
        if (line.isEmpty()) {
            html += QStringLiteral("<p style=\"margin:0; font-size:5pt;\">&nbsp;</p>");
        } else {
            // The hint is plain text, so it is escaped before it goes between the tags; otherwise
            // a "<" or "&" in it would be read as markup. The pre-wrap style keeps the runs of
            // blanks that hold the right-hand column in place.
            html += QStringLiteral("<p style=\"margin:0; white-space:pre-wrap;\">") + line.toHtmlEscaped() +
                    QStringLiteral("</p>");
        }
    }
    return html;
}

}  // namespace

// Has to run before CreateBars and BindCommands, which use the action pointers set here. The
// actions have no text until SetMainCaptions finds them by the names passed to make.
void TMainForm::CreateActions() {
    auto make = [this](const char* name, const char* themeIcon, const char* ownIcon) {
        auto* action = Named(new QAction(this), name);
        if (ownIcon != nullptr) action->setIcon(ThemedIcon(themeIcon, ownIcon));
        addAction(action);  // its shortcut works wherever the focus is in the window
        return action;
    };
    AddFileAction = make("AddFileAction", "list-add", "add-file.svg");
    AddDirAction = make("AddDirAction", nullptr, "add-dir.svg");
    AddListAction = make("AddListAction", "document-open", "add-list.svg");
    RemoveFileAction = make("RemoveFileAction", "list-remove", "remove-file.svg");
    ClearListAction = make("ClearListAction", "edit-clear", "clear-list.svg");
    ExitAction = make("ExitAction", nullptr, nullptr);
    CheckAllAction = make("CheckAllAction", "edit-select-all", "check-all.svg");
    CheckInvertAction = make("CheckInvertAction", nullptr, "check-invert.svg");
    CheckCancelAction = make("CheckCancelAction", nullptr, "check-cancel.svg");
    PlayAction = make("PlayAction", nullptr, nullptr);
    PlayAction->setIcon(PlayIcon(false));
    ExportListAction = make("ExportListAction", "document-save-as", "export-list.svg");
    HomePageAction = make("HomePageAction", nullptr, nullptr);
    SupportAction = make("SupportAction", nullptr, nullptr);
    AboutAction = make("AboutAction", nullptr, nullptr);
    UndoRenameAction = make("UndoRenameAction", "edit-undo", nullptr);
    HomePageAction->setShortcut(QKeySequence(Qt::Key_F1));
    HomePageAction->setShortcutContext(Qt::WindowShortcut);
    // The roles tell Qt which actions belong in the application menu on macOS. Without them Qt
    // guesses from the caption, which fails for captions it does not know. They must be set before
    // the actions enter the menu bar, so they belong here and not in CreateBars.
    ExitAction->setMenuRole(QAction::QuitRole);
    AboutAction->setMenuRole(QAction::AboutRole);
}

// Needs the actions from CreateActions. The menus are made with empty titles and are captioned
// later by name, while the reload action and the encoding menu take their texts here, since the
// caption table has no rows for them.
void TMainForm::CreateBars() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // PreventContextMenu, unlike NoContextMenu, does not pass the right click on to the parent, so
    // the main window does not open its own popup of toolbars here.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Menus and toolbar keep the system's menu font.
    bar->setFont(QApplication::font("QMenuBar"));
    auto menu = [bar](const char* name) { return Named(bar->addMenu(QString()), name); };
    QMenu* file = menu("FileMenu");
    file->addActions({AddFileAction, AddDirAction, AddListAction});
    file->addSeparator();
    file->addActions({RemoveFileAction, ClearListAction});
    file->addSeparator();
    // Created here so that the reload keeps to one place of the menu code.
    ReloadAction = Named(new QAction(tr("刷新(&L)"), this), "ReloadAction");
    ReloadAction->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    ReloadAction->setShortcut(QKeySequence(Qt::Key_F5));
    ReloadAction->setToolTip(tr("从磁盘重新读取列表中的每个文件"));
    // This action does not come from make, so it has to be added to the window by hand for its
    // shortcut to work in the same way as the others.
    addAction(ReloadAction);
    // Bound here in the same form as Bind uses. A further row for it in BindCommands would run the
    // reload twice for each press.
    connect(ReloadAction, &QAction::triggered, this, [this] { RunGuarded([this] { ReloadActionExecute(); }); });
    file->addAction(ReloadAction);
    file->addSeparator();
    file->addAction(ExitAction);
    QMenu* edit = menu("EditMenu");
    edit->addActions({CheckAllAction, CheckInvertAction, CheckCancelAction});
    edit->addSeparator();
    edit->addAction(PlayAction);
    edit->addSeparator();
    edit->addAction(UndoRenameAction);
    CreateLegacyEncodingMenu(*edit);
    menu("ExportMenu")->addAction(ExportListAction);
    QMenu* help = menu("HelpMenu");
    help->addActions({HomePageAction, SupportAction});
    help->addSeparator();
    AddLanguageMenu(*help);
    help->addSeparator();
    help->addAction(AboutAction);

    auto* tools = Named(new QToolBar(this), "MainToolBar");
    tools->setFont(QApplication::font("QMenuBar"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setAllowedAreas(Qt::TopToolBarArea);
    tools->setContextMenuPolicy(Qt::PreventContextMenu);
    // The toggle action is how Qt's own popup would hide the toolbar. Disabled and invisible, it
    // leaves no such entry in any menu that lists it.
    tools->toggleViewAction()->setEnabled(false);
    tools->toggleViewAction()->setVisible(false);
    tools->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->layout()->setContentsMargins(2, 1, 2, 1);
    addToolBar(Qt::TopToolBarArea, tools);

    AddFileButton = Named(new QToolButton(tools), "AddFileButton");
    // The button takes its icon, tooltip and enabled state from the action and triggers it when
    // pressed. When SetListCommandsEnabled turns AddFileAction off during a run, the button goes
    // off with it and needs no call of its own.
    AddFileButton->setDefaultAction(AddFileAction);
    auto* addMenu = Named(new QMenu(AddFileButton), "AddFileMenu");
    addMenu->addActions({AddDirAction, AddListAction});
    AddFileButton->setMenu(addMenu);
    // The main part of the button runs the default action; only the arrow beside it opens the menu
    // with the other two ways to add.
    AddFileButton->setPopupMode(QToolButton::MenuButtonPopup);
    AddFileButton->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
    // Set on the button itself, because a tool button put in with addWidget does not follow the
    // toolbar's button style.
    AddFileButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->addWidget(AddFileButton);
    tools->addSeparator();
    tools->addActions({RemoveFileAction, ClearListAction});
    tools->addSeparator();
    tools->addActions({CheckAllAction, CheckInvertAction, CheckCancelAction});
    tools->addSeparator();
    tools->addAction(PlayAction);
    tools->addSeparator();
    tools->addAction(ExportListAction);

    MainStatusBar = new TMainStatusBar(this);
    // CreateTreeAddProgress puts its widget into statusBar(), so it must run after this line.
    // Called earlier, statusBar() would make a default bar, which is then discarded together with
    // the progress widget when this one replaces it.
    setStatusBar(MainStatusBar);
}

// Run after the bars and pages are built, since a control that does not exist yet is skipped and
// FileRenamerPage is used directly. Calling it again just sets the texts anew in the language then
// in force.
void TMainForm::SetMainCaptions() {
    setWindowTitle(Q(varnel::kApplicationTitle));
    auto set = [this](const char* name, const QString& text) {
        const QString objectName = QString::fromLatin1(name);
        // The search covers the whole tree under the window, pages included. The name must not be
        // null, because findChildren takes a null name as a match for every child.
        for (QObject* object : findChildren<QObject*>(objectName)) {
            // The hint is the one label whose text needs turning into paragraphs first; through
            // SetCaption its carriage returns and blanks would not be laid out.
            if (object == FileRenamerPage->lblHint) {
                FileRenamerPage->lblHint->setText(HintRichText(text));
            } else {
                SetCaption(object, text);
            }
        }
    };
    for (const TCaption& caption : kCaptions) {
        set(caption.Name, tr(caption.Text));
    }
    // Two loops and not one, as the order of setting decides which tab answers a shared
    // accelerator key first. With sub-pages A and B the order is single A, single B, batch A,
    // batch B.
    for (const TSubPageRow& sub : kSubPages) set(sub.Single, TableCaption(sub.Caption));
    for (const TSubPageRow& sub : kSubPages) set(sub.Batch, TableCaption(sub.Caption));
    // One row captions two controls, the field's label and its tick for the batch, so both change
    // together when the table's caption does.
    for (const TV1Row& row : kV1Fields) {
        set(row.Label, TableCaption(row.Caption));
        set(row.BatchTick, TableCaption(row.Caption));
    }
    for (const TV2Row& row : kV2Fields) {
        set(row.Label, TableCaption(row.Caption));
        set(row.BatchTick, TableCaption(row.Caption));
    }
}

// Both pages get the same two lists, so an entry has the same position in the selectors of either
// page.
void TMainForm::FillGenreLists() {
    const QStringList genres = SortedGenreNames();
    const QStringList tracks = TrackNumbers();
    Mp3TagEditorPage->SetSelectorEntries(genres, tracks);
    UltraTagEditorPage->SetSelectorEntries(genres, tracks);
}

// Leaves every entry unchecked; the mark for the encoding in force has to be set elsewhere. The
// entries follow the order of core::LegacyEncodingChoices, and the object names are built from the
// choices' names, not from the translated captions.
void TMainForm::CreateLegacyEncodingMenu(QMenu& edit) {
    LegacyEncodingMenu = Named(edit.addMenu(tr("旧式标签编码(&L)")), "LegacyEncodingMenu");
    auto* group = new QActionGroup(LegacyEncodingMenu);
    group->setExclusive(true);
    const auto choices = core::LegacyEncodingChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        QAction* action = LegacyEncodingMenu->addAction(LegacyCaption(choices[i].Caption));
        action->setObjectName(QStringLiteral("LegacyEncodingAction_") + Q(choices[i].Name));
        action->setCheckable(true);
        group->addAction(action);
        // The handler gets the position in the choices, so it must read the same list in the same
        // order. A pick of the entry already checked also arrives here, because an exclusive group
        // keeps the mark but still sends triggered. A setChecked from code does not.
        connect(action, &QAction::triggered, this, [this, i] { LegacyEncodingChosen(static_cast<int>(i)); });
    }
}

// The slot takes no argument, so the checked flag of triggered is dropped. The connection ends
// with the window, as this is its context object. Each call adds a connection, so an action bound
// twice would run its handler twice.
void TMainForm::Bind(QAction* action, void (TMainForm::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
}

// To be called once, after the actions, the pages, the list with its model and the filter bar
// exist. Connections to lambdas cannot be told apart as duplicates, so a second call would double
// each handler.
void TMainForm::BindCommands() {
    Bind(AddFileAction, &TMainForm::AddFileActionExecute);
    Bind(AddDirAction, &TMainForm::AddDirActionExecute);
    Bind(AddListAction, &TMainForm::AddListActionExecute);
    Bind(RemoveFileAction, &TMainForm::RemoveFileActionExecute);
    Bind(ClearListAction, &TMainForm::ClearListActionExecute);
    Bind(ExitAction, &TMainForm::ExitActionExecute);
    Bind(CheckAllAction, &TMainForm::CheckAllActionExecute);
    Bind(CheckInvertAction, &TMainForm::CheckInvertActionExecute);
    Bind(CheckCancelAction, &TMainForm::CheckCancelActionExecute);
    Bind(PlayAction, &TMainForm::PlayActionExecute);
    Bind(ExportListAction, &TMainForm::ExportListActionExecute);
    Bind(HomePageAction, &TMainForm::HomePageActionExecute);
    Bind(SupportAction, &TMainForm::SupportActionExecute);
    Bind(AboutAction, &TMainForm::AboutActionExecute);
    Bind(UndoRenameAction, &TMainForm::UndoRenameActionExecute);

    auto click = [this](QPushButton* button, void (TMainForm::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    click(FileRenamerPage->btnRename, &TMainForm::btnRenameClick);
    click(Mp3TagEditorPage->btnUpdate, &TMainForm::btnUpdateClick);
    click(Mp3TagEditorPage->btnReset, &TMainForm::btnResetClick);
    click(Mp3TagEditorPage->btnCopyFrom, &TMainForm::btnCopyFromClick);
    click(Mp3TagEditorPage->btnCopyTo, &TMainForm::btnCopyToClick);
    click(UltraTagEditorPage->btnBatch, &TMainForm::btnBatchClick);

    // The inner lambdas of the list signals hold their argument by reference. This relies on
    // RunGuarded running the lambda before it returns; kept for later, it would refer to a
    // variable that is gone.
    connect(Mp3List, &TMp3ListView::CheckStripPressed, this,
            [this](int row) { RunGuarded([&] { Mp3ListMouseDown(row); }); });
    // The connection belongs to the selection model the view has now. The list model must be set
    // on the view before this, because setModel gives the view a new selection model that nothing
    // here listens to.
    connect(Mp3List->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // No current row is passed on as -1, the same sign for "none" that the slot for
                // FocusedRowChanged below accepts.
                RunGuarded([&] { Mp3ListCurrentRowChanged(current.isValid() ? current.row() : -1); });
            });
    connect(Mp3ListModel, &TMp3ListModel::FocusedRowChanged, this, [this](int row) {
        // The list changed its focused row: the view follows, then the page.
        const QModelIndex target = row >= 0 ? Mp3ListModel->index(row, core::colTitle) : QModelIndex();
        if (target.isValid()) {
            // Setting the current index sends currentRowChanged and so enters the slot above
            // again; this test ends the circle. It also spares a selection of several rows: when
            // the user has already made the row current in the view, ClearAndSelect would reduce
            // the selection to that row.
            if (Mp3List->currentIndex().row() != row) {
                Mp3List->selectionModel()->setCurrentIndex(
                    target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                Mp3List->scrollTo(target);
            }
        } else {
            // Clears the current index as well as the selection, so if a row was current, the slot
            // above runs with -1.
            Mp3List->selectionModel()->clear();
        }
        // Last, so that the view already stands on the new row when the page is filled. It runs
        // even when the view had nothing to change, since the page still has to follow the list.
        RunGuarded([this] { Mp3ListFocusedNodeChanged(); });
    });
    // Despite the handler's name, this signal comes after the notebook has switched, with the
    // index of the new page.
    connect(MainPages, &QTabWidget::currentChanged, this, [this](int index) { MainPagesPageChanging(index); });
    connect(Mp3List->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunGuarded([&] { Mp3ListHeaderClicked(column); }); });
    connect(ListFilterBar, &TListFilterBar::FilterChanged, this,
            [this](const QString& text) { RunGuarded([&] { FilterChanged(text); }); });
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(Mp3ListModel, signal, this, [this] { UpdateStatusCounts(); });
    }
    connect(Mp3ListModel, &QAbstractItemModel::layoutChanged, this, [this] { UpdateStatusCounts(); });
    connect(Mp3ListModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // An empty list of roles means that anything may have changed, so it counts as a
                // change of the check marks. A change that names only Qt::DisplayRole leaves the
                // counts alone.
                if (roles.isEmpty() || roles.contains(Qt::CheckStateRole)) UpdateStatusCounts();
            });
    // Sent for typing as well as for a mask picked from the drop-down, since a pick also changes
    // the edit text.
    connect(FileRenamerPage->cbbFileNameMask, &QComboBox::editTextChanged, this,
            [this] { RunGuarded([this] { cbbFileNameMaskPropertiesChange(); }); });
    // Sent when the button goes off as well as on, so this one connection serves both directions
    // of the choice. The page is switched to the direction first, then the preview is made.
    connect(FileRenamerPage->rbNameToTags, &QRadioButton::toggled, this, [this] {
        FileRenamerPage->ShowDirection();
        ShowNamePreview();
    });
    // The preview follows the check marks and the paths of the rows.
    connect(Mp3ListModel, &QAbstractItemModel::dataChanged, this, [this] { ShowNamePreview(); });
    connect(Mp3ListModel, &QAbstractItemModel::rowsInserted, this, [this] { ShowNamePreview(); });
    connect(Mp3ListModel, &QAbstractItemModel::rowsRemoved, this, [this] { ShowNamePreview(); });
    connect(Mp3ListModel, &QAbstractItemModel::modelReset, this, [this] { ShowNamePreview(); });
    click(FileRenamerPage->btnWriteTags, &TMainForm::btnWriteTagsClick);

    connect(Mp3TagEditorPage, &TTagEditorPage::Edited, this, [this] { RefreshEditedMarks(); });
    // A callback field and not a signal: a new assignment replaces this one, and nothing
    // disconnects it when the window goes, so it must not be called after that. The status bar
    // shows the file name only, "front.jpg" for "/music/a/front.jpg".
    Mp3TagEditorPage->Cover->OnExported = [this](const QString& path) {
        MainStatusBar->ShowOutcome(
            WindowMessage(core::TMessage::OutcomePictureExported, {S(QFileInfo(path).fileName())}));
    };
    // The change is recorded first, so that the marks are refreshed with it already known. The
    // Edited signal above only refreshes the marks.
    connect(Mp3TagEditorPage, &TTagEditorPage::ChangeMarked, this, [this] {
        App_.MarkEditorChanged();
        RefreshEditedMarks();
    });
    // toggled also comes when code changes a box with setChecked, so these four handlers can run
    // while a page is being filled and not just on a click.
    connect(Mp3TagEditorPage->chkID3v1, &QCheckBox::toggled, this, [this] { chkID3v1PropertiesChange(); });
    connect(Mp3TagEditorPage->chkID3v2, &QCheckBox::toggled, this, [this] { chkID3v2PropertiesChange(); });
    connect(UltraTagEditorPage->chkBID3v1, &QCheckBox::toggled, this, [this] { chkBID3v1PropertiesChange(); });
    connect(UltraTagEditorPage->chkBID3v2, &QCheckBox::toggled, this, [this] { chkBID3v2PropertiesChange(); });
}

}  // namespace varnel::ui
