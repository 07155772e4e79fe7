#include "ui/main/MainFrm.h"

#include "Version.h"
#include "core/Messages.h"
#include "core/NameMask.h"
#include "core/OpenPaths.h"
#include "core/TagTypes.h"
#include "ui/dialogs/AboutFrm.h"
#include "ui/dialogs/BatchPlanDialog.h"
#include "ui/dialogs/RenamePlanDialog.h"
#include "ui/list/ListFilterBar.h"
#include "ui/list/Mp3ListModel.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/MainStatusBar.h"
#include "ui/main/MakerInfo.h"
#include "ui/main/TreeWalkThread.h"
#include "ui/pages/BatchEditorPage.h"
#include "ui/pages/CoverBatchPage.h"
#include "ui/pages/CoverPage.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/RenamerPage.h"
#include "ui/pages/TagEditorPage.h"
#include "ui/widgets/CollapseSplitter.h"
#include "util/gui/ConfigManagerClasses.h"
#include "util/gui/DialogUtils.h"
#include "util/gui/FormUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPluginLoader>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

// Resources of a static library are registered by name, outside any namespace.
static void InitVarnelResources() { Q_INIT_RESOURCE(icons); }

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
// The window's size, place, splitter and sort order, a group of their own.
const char* const kWindowLayoutName = "MainWindow";
constexpr int kToolBarIconSize = 32;
const QPoint kWaitingPanelPos(231, 165);
const QSize kWaitingPanelSize(316, 150);

const char* const kLayoutName = "Mp3List";
const char* const kLegacyEncodingSetting = "LegacyEncoding";
const char* const kKeepFileTimeSetting = "KeepFileTime";
const char* const kMp3Filter = "MP3 文件 (*.mp3)";
const char* const kM3uFilter = "MP3 列表文件 (*.m3u *.m3u8)";
// The export's two kinds, each giving its suffix to a name typed without one.
const char* const kM3uExportFilters[] = {"MP3 列表文件 (*.m3u)", "MP3 列表文件，UTF-8 (*.m3u8)"};
const char* const kM3uExportSuffixes[] = {"m3u", "m3u8"};

// The texts set at start that do not belong to one tag field, by the name of
// the control that shows them, in the order SetMainCaptions sets them.
struct TCaption {
    const char* Name;
    const char* Text;
};
constexpr TCaption kCaptions[] = {
    {"FileMenu", "文件(&F)"},
    {"EditMenu", "编辑(&E)"},
    {"ExportMenu", "导出(&X)"},
    {"HelpMenu", "帮助(&H)"},
    {"AddFileAction", "添加文件(&F)"},
    {"AddDirAction", "添加目录(&D)"},
    {"AddListAction", "添加Mp3列表文件&m3u"},
    {"RemoveFileAction", "删除文件(&R)"},
    {"ClearListAction", "清空(&C)"},
    {"ExitAction", "退出(&X)"},
    {"CheckAllAction", "全选(&A)"},
    {"CheckInvertAction", "反选(&I)"},
    {"CheckCancelAction", "全不选(&C)"},
    {"PlayAction", "试听(&P)"},
    {"ExportListAction", "导出成Mp3列表文件m3u (&E)"},
    {"HomePageAction", "在线帮助(&P)"},
    {"SupportAction", "支持与建议(&S)"},
    {"AboutAction", "关于(&A)..."},
    {"UndoRenameAction", "撤销上次重命名(&Z)"},
    {"grpFileName", "文件名设置"},
    {"lblFileNameMask", "文件名格式(&N)"},
    {"lblPreview", "文件名预览(&P)"},
    {"lblTrackFormat", "音轨格式化(&T)"},
    {"lblReplace", "不可用字符（如： / \\ : * ? < > \" |）替换为(&B)"},
    {"btnRename", "重命名(&R)"},
    {"rbTagsToName", "标签 → 文件名"},
    {"rbNameToTags", "文件名 → 标签"},
    {"grpNamePreview", "从文件名读出的标签"},
    {"chkNameID3v1", "写入ID3v1"},
    {"chkNameID3v2", "写入ID3v2"},
    {"btnWriteTags", "写入(&W)"},
    {"grpHint", "提示"},
    {"lblHint",
     "%1 - 歌手                           %6 - 流派\r\r"
     "%2 - 歌名                           %7 - 音轨\r\r"
     "%3 - 专辑                           %8 - 比特率\r\r"
     "%4 - 年代                           %F - 原文件名\r\r"
     "%5 - 备注                           %T - 时长\r\r"
     "%D - 文件夹                         %P - 上级文件夹\r\r"
     "%X - 跳过的文字（文件名 → 标签）\r\r"
     "您可以在文件名格式列表框中选择一种默认格式,也可以使用上面的通配符和任意字符构成文件名格式，如：%1 - "
     "%2.\r"
     "如果您担心在文件名中输入了非法字符，还可设置替换字符或字符串"},
    {"grpMp3Info", "MPEG信息"},
    {"grpID3v1", "ID3v1"},
    {"chkID3v1", "ID3v&1标签"},
    {"btnUpdate", "更新(&U)"},
    {"btnReset", "取消更新"},
    {"grpID3v2", "ID3v2"},
    {"chkID3v2", "ID3v&2标签"},
    {"btnCopyFrom", "从ID3v1复制(&M)"},
    {"btnCopyTo", "复制到ID3v1(&O)"},
    {"chkBID3v1", "删除ID3v&1"},
    {"chkBID3v2", "删除ID3v&2"},
    {"grpBID3v1", "ID3v1标签"},
    {"grpBID3v2", "ID3v2标签"},
    {"btnBatch", "批处理(&B)"},
    {"chkAutoNumber", "自动编号"},
    {"chkNumberTotal", "加总数"},
    {"chkNumberPerFolder", "每个文件夹重新编号"},
    // The tabs come last: where a tab and a control of the page shown share
    // an accelerator key ("&T", "&R", "&M"), the first press goes to the
    // control, the second to the tab, as Qt takes them in the order they
    // were set.
    {"FileRenamerPage", "文件重命名(&R)"},
    {"Mp3TagEditorPage", "单首歌曲信息(&M)"},
    {"UltraTagEditorPage", "高级批处理(&T)"},
    // then the sub-pages' tabs (from the field table's sub-pages).
};

// The icon of the desktop's theme under its freedesktop name, else the
// program's own (always the own one for commands the naming scheme lacks).
QIcon ThemedIcon(const char* themeName, const char* ownName) {
    const QIcon own(QStringLiteral(":/icons/") + QString::fromLatin1(ownName));
    if (themeName == nullptr) return own;
    return QIcon::fromTheme(QString::fromLatin1(themeName), own);
}

// The listen command's icon: a stop button while a file plays, so that the
// second press's meaning shows.
QIcon PlayIcon(bool playing) {
    return playing ? ThemedIcon("media-playback-stop", "stop.svg") : ThemedIcon("media-playback-start", "play.svg");
}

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
        button->setText(text);
    } else if (auto* page = qobject_cast<QWidget*>(object)) {
        // A page of a notebook: its tab shows the caption.
        for (QWidget* up = page->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
                const int index = tabs->indexOf(page);
                if (index >= 0) tabs->setTabText(index, text);
                break;
            }
        }
    }
}

QStringList SortedGenreNames() {
    QStringList names;
    for (const std::string_view name : core::GenreNames) names << Q(name);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    names.prepend(QString());
    return names;
}

QStringList TrackNumbers() {
    QStringList numbers{QString()};
    for (int n = 1; n <= 255; ++n) numbers << QString::number(n);
    return numbers;
}

// The hint as the label shows it: one paragraph per line, its runs of blanks
// kept, and the empty lines between the placeholder lines lower than a line
// of text, so that the whole hint fits its box.
QString HintRichText(const QString& plain) {
    QString html;
    for (const QString& line : plain.split(QLatin1Char('\r'))) {
        if (line.isEmpty()) {
            html += QStringLiteral("<p style=\"margin:0; font-size:5pt;\">&nbsp;</p>");
        } else {
            html += QStringLiteral("<p style=\"margin:0; white-space:pre-wrap;\">") + line.toHtmlEscaped() +
                    QStringLiteral("</p>");
        }
    }
    return html;
}

// Whether Qt Multimedia has a back end to play with: Qt aborts the program
// at the first player when it finds none, so the window asks first. A back
// end named by QT_MEDIA_BACKEND must be the one found.
bool MediaBackendInstalled() {
    const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
    for (const QString& root : QCoreApplication::libraryPaths()) {
        const QDir folder(root + QStringLiteral("/multimedia"));
        for (const QString& name : folder.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(name)) continue;
            QPluginLoader plugin(folder.filePath(name));
            const QJsonObject meta = plugin.metaData();
            if (meta.value(QStringLiteral("IID")).toString() !=
                QStringLiteral("org.qt-project.Qt.QPlatformMediaPlugin")) {
                continue;
            }
            bool named = wanted.isEmpty();
            for (const QJsonValue key :
                 meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray()) {
                named = named || key.toString() == wanted;
            }
            if (named && plugin.load()) return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// FormCreate

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    InitVarnelResources();
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/varnel.svg")));
    util::SetFormFont(*this);

    CreateActions();
    CreateBars();

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);

    // The list with its filter field above it, one pane of the splitter.
    auto* listPane = Named(new QWidget(area), "ListPane");
    auto* listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    ListFilterBar = new TListFilterBar(listPane);
    addAction(ListFilterBar->FocusAction());
    Mp3List = Named(new TMp3ListView(listPane), "Mp3List");
    Mp3ListModel = new TMp3ListModel(App_.List(), this);
    Mp3List->setModel(Mp3ListModel);
    listLayout->addWidget(ListFilterBar);
    listLayout->addWidget(Mp3List, 1);

    MainPages = Named(new QTabWidget(area), "MainPages");
    FileRenamerPage = new TRenamerPage;
    Mp3TagEditorPage = new TTagEditorPage;
    UltraTagEditorPage = new TBatchEditorPage;
    MainPages->addTab(FileRenamerPage, QString());
    MainPages->addTab(Mp3TagEditorPage, QString());
    MainPages->addTab(UltraTagEditorPage, QString());

    MainSplitter = Named(new TCollapseSplitter(Qt::Vertical, area), "MainSplitter");
    MainSplitter->setHandleWidth(kSplitterHeight);
    MainSplitter->addWidget(listPane);
    MainSplitter->addWidget(MainPages);
    MainSplitter->setCollapsible(0, false);
    MainSplitter->setCollapsible(1, true);
    MainSplitter->setStretchFactor(0, 1);
    MainSplitter->setStretchFactor(1, 0);
    MainSplitter->setSizes({kListHeight, kPagesHeight});
    areaLayout->addWidget(MainSplitter);
    setCentralWidget(area);
    CreateWaitingPanel(area);

    SetMainCaptions();
    // A larger desktop font needs taller pages than the start's; the list
    // gives up what they need.
    const int pagesHeight = std::max(kPagesHeight, MainPages->sizeHint().height());
    MainSplitter->setSizes({kListHeight + kPagesHeight - pagesHeight, pagesHeight});
    UltraTagEditorPage->MarkTickedPages();
    CreateMediaPlayer();
    FillGenreLists();

    ConfigManager_ = std::make_unique<util::TConfigManager>();
    ConfigManager_->LoadColumnWidths(Q(kLayoutName), *Mp3List);
    {
        const auto choices = core::LegacyEncodingChoices();
        QStringList names;
        for (const core::TLegacyEncodingChoice& choice : choices) names << Q(choice.Name);
        const int chosen = ConfigManager_->LoadNamedChoice(Q(kLegacyEncodingSetting), names);
        App_.SetLegacyEncoding(choices[static_cast<std::size_t>(chosen)].Name);
        LegacyEncodingMenu->actions().at(chosen)->setChecked(true);
    }
    {
        // Off unless chosen: a save then gives the file the time of the save.
        QAction* keepTime = Named(
            findChild<QMenu*>(QStringLiteral("EditMenu"))->addAction(QStringLiteral("保存时保留文件修改时间(&K)")),
            "KeepFileTimeAction");
        keepTime->setCheckable(true);
        keepTime->setChecked(ConfigManager_->LoadChoice(Q(kKeepFileTimeSetting), 2) == 1);
        core::SetKeepFileTime(keepTime->isChecked());
        connect(keepTime, &QAction::toggled, this, [this](bool on) {
            core::SetKeepFileTime(on);
            if (ConfigManager_) ConfigManager_->SaveChoice(Q(kKeepFileTimeSetting), on ? 1 : 0);
        });
    }
    SetRenamerDefaults();

    BindCommands();
    CreateOpenCommands();
    CreateChangeCommands();
    CreateHistoryCommands();
    Mp3TagEditorPage->EnableID3v1Editors();
    Mp3TagEditorPage->EnableID3v2Editors();
    UltraTagEditorPage->EnableBatchID3v1Editors();
    UltraTagEditorPage->EnableBatchID3v2Editors();

    MainPages->setCurrentWidget(Mp3TagEditorPage);
    MainPagesPageChanging(MainPages->currentIndex());

    LoadWindowLayout();
    UpdateStatusCounts();
}

// FormDestroy
TMainForm::~TMainForm() {
    TreeWalk_.reset();  // stops the walk's thread before anything it feeds goes
    // Nothing of the window may react any more while it is taken apart.
    Mp3List->selectionModel()->disconnect(this);
    Mp3ListModel->disconnect(this);
    if (MediaPlayer != nullptr) MediaPlayer->disconnect(this);

    if (ConfigManager_) ConfigManager_->SaveColumnWidths(Q(kLayoutName), *Mp3List);
    if (ConfigManager_) SaveWindowLayout();
    if (MediaPlayer != nullptr) {
        MediaPlayer->stop();
        delete MediaPlayer;
        MediaPlayer = nullptr;
    }
    // The model listens to the list, which is a member and goes first.
    Mp3List->setModel(nullptr);
    delete Mp3ListModel;
    Mp3ListModel = nullptr;
    ConfigManager_.reset();
}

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
    ExitAction->setMenuRole(QAction::QuitRole);
    AboutAction->setMenuRole(QAction::AboutRole);
}

void TMainForm::CreateBars() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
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
    ReloadAction = Named(new QAction(QStringLiteral("刷新(&L)"), this), "ReloadAction");
    ReloadAction->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    ReloadAction->setShortcut(QKeySequence(Qt::Key_F5));
    ReloadAction->setToolTip(QStringLiteral("从磁盘重新读取列表中的每个文件"));
    addAction(ReloadAction);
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
    help->addAction(AboutAction);

    auto* tools = Named(new QToolBar(this), "MainToolBar");
    tools->setFont(QApplication::font("QMenuBar"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setAllowedAreas(Qt::TopToolBarArea);
    tools->setContextMenuPolicy(Qt::PreventContextMenu);
    tools->toggleViewAction()->setEnabled(false);
    tools->toggleViewAction()->setVisible(false);
    tools->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->layout()->setContentsMargins(2, 1, 2, 1);
    addToolBar(Qt::TopToolBarArea, tools);

    AddFileButton = Named(new QToolButton(tools), "AddFileButton");
    AddFileButton->setDefaultAction(AddFileAction);
    auto* addMenu = Named(new QMenu(AddFileButton), "AddFileMenu");
    addMenu->addActions({AddDirAction, AddListAction});
    AddFileButton->setMenu(addMenu);
    AddFileButton->setPopupMode(QToolButton::MenuButtonPopup);
    AddFileButton->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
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
    setStatusBar(MainStatusBar);
    QStatusBar* status = statusBar();
    status->setFixedHeight(kStatusBarHeight);
}

void TMainForm::CreateWaitingPanel(QWidget* area) {
    WaitingPanel = Named(new QFrame(area), "WaitingPanel");
    WaitingPanel->setFrameShape(QFrame::Panel);
    WaitingPanel->setFrameShadow(QFrame::Raised);
    WaitingPanel->setLineWidth(2);
    WaitingPanel->setAutoFillBackground(true);
    WaitingPanel->setGeometry(QRect(kWaitingPanelPos, kWaitingPanelSize));
    auto* group = Named(new QGroupBox(QStringLiteral("请稍候"), WaitingPanel), "grpWaiting");
    group->setGeometry(13, 13, 291, 124);
    lblWaitingInfo = Named(new QLabel(group), "lblWaitingInfo");
    QFont bold = lblWaitingInfo->font();
    bold.setBold(true);
    lblWaitingInfo->setFont(bold);
    lblWaitingInfo->setAlignment(Qt::AlignCenter);
    lblWaitingInfo->setGeometry(9, 22, 272, 24);
    pbWaiting = Named(new QProgressBar(group), "pbWaiting");
    pbWaiting->setTextVisible(false);
    pbWaiting->setGeometry(19, 52, 252, 14);
    btnCancelRun = Named(new QPushButton(QStringLiteral("取消"), group), "btnCancelRun");
    btnCancelRun->setGeometry(105, 80, 81, 28);
    // Pressed while the run lets events through between files: the run
    // stops before the next file.
    connect(btnCancelRun, &QPushButton::clicked, this, [this] {
        App_.StopRequest().Request();
        btnCancelRun->setEnabled(false);
    });
    WaitingPanel->hide();
}

void TMainForm::SetMainCaptions() {
    setWindowTitle(Q(varnel::kApplicationTitle));
    auto set = [this](const char* name, const char* text) {
        const QString objectName = QString::fromLatin1(name);
        for (QObject* object : findChildren<QObject*>(objectName)) {
            if (object == FileRenamerPage->lblHint) {
                FileRenamerPage->lblHint->setText(HintRichText(Q(text)));
            } else {
                SetCaption(object, Q(text));
            }
        }
    };
    for (const TCaption& caption : kCaptions) {
        set(caption.Name, caption.Text);
    }
    for (const TSubPageRow& sub : kSubPages) set(sub.Single, sub.Caption);
    for (const TSubPageRow& sub : kSubPages) set(sub.Batch, sub.Caption);
    for (const TV1Row& row : kV1Fields) {
        set(row.Label, row.Caption);
        set(row.BatchTick, row.Caption);
    }
    for (const TV2Row& row : kV2Fields) {
        set(row.Label, row.Caption);
        set(row.BatchTick, row.Caption);
    }
}

void TMainForm::CreateMediaPlayer() {
    // Without a player the rest of the window still starts; the command is
    // then simply unavailable.
    if (MediaBackendInstalled()) {
        try {
            auto player = std::make_unique<QMediaPlayer>(this);
            auto output = std::make_unique<QAudioOutput>(player.get());
            player->setAudioOutput(output.get());
            if (player->isAvailable()) {
                AudioOutput = output.release();
                MediaPlayer = player.release();
                connect(MediaPlayer, &QMediaPlayer::errorOccurred, this,
                        [this] { RunGuarded([this] { MediaPlayerError(); }); });
                connect(MediaPlayer, &QMediaPlayer::playbackStateChanged, this,
                        [this] { RunGuarded([this] { MediaPlayerStateChanged(); }); });
            }
        } catch (const std::exception&) {
            MediaPlayer = nullptr;
            AudioOutput = nullptr;
        }
    }
    if (MediaPlayer == nullptr) {
        PlayAction->setEnabled(false);
        PlayAction->setToolTip(Q(core::Filled(core::MessageChinese(core::TMessage::CannotPlay),
                                              {core::MessageChinese(core::TMessage::NoMediaBackend)})));
    }
}

void TMainForm::FillGenreLists() {
    const QStringList genres = SortedGenreNames();
    const QStringList tracks = TrackNumbers();
    Mp3TagEditorPage->SetSelectorEntries(genres, tracks);
    UltraTagEditorPage->SetSelectorEntries(genres, tracks);
}

void TMainForm::SetRenamerDefaults() {
    FileRenamerPage->cbbFileNameMask->setCurrentIndex(0);
    FileRenamerPage->cbbTrackFormat->setCurrentIndex(1);
    cbbFileNameMaskPropertiesChange();
}

void TMainForm::CreateLegacyEncodingMenu(QMenu& edit) {
    LegacyEncodingMenu = Named(edit.addMenu(QStringLiteral("旧式标签编码(&L)")), "LegacyEncodingMenu");
    auto* group = new QActionGroup(LegacyEncodingMenu);
    group->setExclusive(true);
    const auto choices = core::LegacyEncodingChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        QAction* action = LegacyEncodingMenu->addAction(Q(choices[i].Caption));
        action->setObjectName(QStringLiteral("LegacyEncodingAction_") + Q(choices[i].Name));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { LegacyEncodingChosen(static_cast<int>(i)); });
    }
}

void TMainForm::LegacyEncodingChosen(int index) {
    const auto choices = core::LegacyEncodingChoices();
    // Refused, or left for the edits of the page: the menu keeps showing the setting in use.
    const auto showInUse = [this, &choices] {
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].Name == core::LegacyEncodingInUse())
                LegacyEncodingMenu->actions().at(static_cast<int>(i))->setChecked(true);
    };
    // Reading the list again refills the page, which would drop its edits.
    if (!LeaveEditsForCommand()) {
        showInUse();
        return;
    }
    const core::TReport report = App_.SetLegacyEncoding(choices[static_cast<std::size_t>(index)].Name);
    if (report.Info.Empty()) {
        if (ConfigManager_)
            ConfigManager_->SaveNamedChoice(Q(kLegacyEncodingSetting),
                                            Q(choices[static_cast<std::size_t>(index)].Name));
        FillTagEditors();
    } else {
        showInUse();
    }
    ShowReport(report);
}

void TMainForm::Bind(QAction* action, void (TMainForm::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
}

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

    connect(Mp3List, &TMp3ListView::CheckStripPressed, this,
            [this](int row) { RunGuarded([&] { Mp3ListMouseDown(row); }); });
    connect(Mp3List->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                RunGuarded([&] { Mp3ListCurrentRowChanged(current.isValid() ? current.row() : -1); });
            });
    connect(Mp3ListModel, &TMp3ListModel::FocusedRowChanged, this, [this](int row) {
        // The list changed its focused row: the view follows, then the page.
        const QModelIndex target = row >= 0 ? Mp3ListModel->index(row, core::colTitle) : QModelIndex();
        if (target.isValid()) {
            if (Mp3List->currentIndex().row() != row) {
                Mp3List->selectionModel()->setCurrentIndex(
                    target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                Mp3List->scrollTo(target);
            }
        } else {
            Mp3List->selectionModel()->clear();
        }
        RunGuarded([this] { Mp3ListFocusedNodeChanged(); });
    });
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
                if (roles.isEmpty() || roles.contains(Qt::CheckStateRole)) UpdateStatusCounts();
            });
    connect(FileRenamerPage->cbbFileNameMask, &QComboBox::editTextChanged, this,
            [this] { RunGuarded([this] { cbbFileNameMaskPropertiesChange(); }); });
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
    Mp3TagEditorPage->Cover->OnExported = [this](const QString& path) {
        MainStatusBar->ShowOutcome(Q(core::Filled(core::MessageChinese(core::TMessage::OutcomePictureExported),
                                                  {S(QFileInfo(path).fileName())})));
    };
    connect(Mp3TagEditorPage, &TTagEditorPage::ChangeMarked, this, [this] {
        App_.MarkEditorChanged();
        RefreshEditedMarks();
    });
    connect(Mp3TagEditorPage->chkID3v1, &QCheckBox::toggled, this, [this] { chkID3v1PropertiesChange(); });
    connect(Mp3TagEditorPage->chkID3v2, &QCheckBox::toggled, this, [this] { chkID3v2PropertiesChange(); });
    connect(UltraTagEditorPage->chkBID3v1, &QCheckBox::toggled, this, [this] { chkBID3v1PropertiesChange(); });
    connect(UltraTagEditorPage->chkBID3v2, &QCheckBox::toggled, this, [this] { chkBID3v2PropertiesChange(); });
}

// ---------------------------------------------------------------------------
// Reports and failures

void TMainForm::RunGuarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& failure) {
        util::ShowError(Q(core::Worded(core::NamedCauseOf(failure), core::TLanguage::Chinese)));
    } catch (...) {
        util::ShowError(Q(core::MessageChinese(core::TMessage::UnknownError)));
    }
}

namespace {

// A header and the files below it, one a line; a long list shows its first
// files and the number of the others.
QString FileListing(const QString& header, const std::vector<std::string>& files) {
    constexpr std::size_t kShownFiles = 12;
    QString text = header;
    for (std::size_t i = 0; i < std::min(files.size(), kShownFiles); ++i)
        text += QLatin1Char('\n') + QString::fromStdString(files[i]);
    if (files.size() > kShownFiles)
        text += QLatin1Char('\n') + Q(core::MessageChinese(core::TMessage::MoreFiles)).arg(files.size() - kShownFiles);
    return text;
}

}  // namespace

void TMainForm::ShowReport(const core::TReport& report) {
    if (!report.Empty()) {
        // A long report shows its first lines; the whole of it unfolds below.
        constexpr qsizetype kShownLines = 12;
        const QString text = Q(report.Text(core::TLanguage::Chinese)).trimmed();
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() <= kShownLines) {
            util::ShowError(text);
        } else {
            util::ShowError(lines.first(kShownLines).join(QLatin1Char('\n')) + QLatin1Char('\n') +
                                Q(core::MessageChinese(core::TMessage::MoreLines)).arg(lines.size() - kShownLines),
                            text);
        }
    }
    if (!report.SavedInPlace().empty()) {
        // Saved, but without the safety of a new file: the user should know
        // that a crash during such a save could have damaged the file.
        util::ShowInfo(FileListing(Q(core::MessageChinese(core::TMessage::SavedInPlace)), report.SavedInPlace()));
    }
    if (report.Cancelled) {
        util::ShowInfo(FileListing(Q(core::TReport::CancelledHeader(*report.Cancelled, core::TLanguage::Chinese)),
                                   report.Cancelled->NotDone));
    }
    if (!report.Id3v1Cut().empty())
        util::ShowInfo(FileListing(Q(core::MessageChinese(core::TMessage::Id3v1Cut)), report.Id3v1Cut()));
    if (!report.Info.Empty()) util::ShowInfo(Q(core::Worded(report.Info, core::TLanguage::Chinese)));
}

// ---------------------------------------------------------------------------
// Commands

void TMainForm::AddFiles(const QStringList& paths) {
    if (!LeaveEditsForCommand()) return;
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) files.push_back(S(path));
    const std::size_t before = App_.List().RowCount();
    const core::TReport report = App_.AddFiles(files);
    ShowAddOutcome(before, report);
    ShowReport(report);
}

void TMainForm::AddDir(const QString& folder) {
    if (!LeaveEditsForCommand()) return;
    const std::size_t before = App_.List().RowCount();
    const core::TReport report = App_.AddFolder(S(folder));
    ShowAddOutcome(before, report);
    ShowReport(report);
}

void TMainForm::AddLists(const QStringList& playlistPaths) {
    if (!LeaveEditsForCommand()) return;
    std::vector<std::string> files;
    for (const QString& path : playlistPaths) files.push_back(S(path));
    const std::size_t before = App_.List().RowCount();
    const core::TReport report = App_.ImportLists(files);
    // Said also when every entry was listed already.
    MainStatusBar->ShowOutcome(core::TMessage::OutcomeAdded, static_cast<int>(App_.List().RowCount() - before),
                               TMainStatusBar::FailedFiles(report));
    ShowReport(report);
}

std::optional<bool> TMainForm::AskExportShownOnly() {
    const core::TTrackList& list = App_.List();
    const std::size_t hidden = list.RowCount() - list.ShownCount();
    if (hidden == 0) return false;
    // The hidden files are named, a few of them, so that the user sees what
    // a whole export would add to what the list shows.
    constexpr std::size_t kNamed = 10;
    QString names;
    std::size_t named = 0;
    for (std::size_t row = 0; row < list.RowCount() && named < kNamed; ++row) {
        if (list.ShownIndexOf(row)) continue;
        names += QLatin1Char('\n') + QFileInfo(QString::fromStdString(list.Path(row))).fileName();
        ++named;
    }
    if (hidden > named) names += QStringLiteral("\n……");
    QMessageBox box(QMessageBox::Question, Q(varnel::kApplicationTitle),
                    QStringLiteral("筛选隐藏了 %1 个文件：").arg(hidden) + names +
                        QStringLiteral("\n\n只导出显示的 %1 个文件，还是导出全部 %2 个文件？")
                            .arg(list.ShownCount())
                            .arg(list.RowCount()),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("ExportHiddenQuestion"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("只导出显示的文件"));
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("全部导出"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes: return true;
        case QMessageBox::YesToAll: return false;
        default: return std::nullopt;
    }
}

void TMainForm::ExportList(const QString& playlistPath) {
    const std::optional<bool> shownOnly = AskExportShownOnly();
    if (!shownOnly) return;
    const core::TReport report = App_.ExportList(S(playlistPath), *shownOnly);
    // Rows whose files could not be read are written from their cells; only
    // a playlist that could not be written is no export.
    const bool written = report.ReasonsByPath().count(S(playlistPath)) == 0;
    if (written) {
        const std::size_t count = *shownOnly ? App_.List().ShownCount() : App_.List().RowCount();
        MainStatusBar->ShowOutcome(Q(core::Filled(core::MessageChinese(core::TMessage::OutcomeExported),
                                                  {std::to_string(count), S(QFileInfo(playlistPath).fileName())})));
    }
    ShowReport(report);
}

void TMainForm::AddFileActionExecute() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, QString(), QString(), Q(kMp3Filter));
    if (paths.isEmpty()) return;
    AddFiles(paths);
}

void TMainForm::AddDirActionExecute() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("选择目录"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return;
    AddDir(folder);
}

void TMainForm::AddListActionExecute() {
    QFileDialog dialog(this, QString(), QString(), Q(kM3uFilter));
    dialog.setObjectName(QStringLiteral("AddListDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    AddLists(dialog.selectedFiles());
}

void TMainForm::RemoveFileActionExecute() {
    if (!LeaveEditsForCommand()) return;
    ShowReport(App_.RemoveFocused());
}

void TMainForm::ClearListActionExecute() {
    if (!LeaveEditsForCommand()) return;
    ShowReport(App_.Clear());
}

void TMainForm::ExitActionExecute() { close(); }

void TMainForm::CheckAllActionExecute() { App_.CheckAll(); }

void TMainForm::CheckInvertActionExecute() { App_.CheckInvert(); }

void TMainForm::CheckCancelActionExecute() { App_.CheckCancel(); }

void TMainForm::PlayActionExecute() {
    if (MediaPlayer == nullptr) return;
    // The player's own state decides, so that a file that has played to its
    // end plays again at the next use.
    if (MediaPlayer->playbackState() == QMediaPlayer::PlayingState) {
        MediaPlayer->stop();
        MediaPlayer->setSource(QUrl());
        return;
    }
    const std::optional<std::size_t> row = App_.List().FocusedRow();
    if (!row) return;
    if (!HasAudioOutput()) {
        // The player would play to no device and the bar would say it plays.
        const std::string reason(core::MessageChinese(core::TMessage::NoAudioOutput));
        MainStatusBar->ShowPlayFailed(Q(reason));
        util::ShowError(Q(core::Filled(core::MessageChinese(core::TMessage::CannotPlay), {reason})));
        return;
    }
    const std::string& path = App_.List().Path(*row);
    std::error_code error;
    if (!std::filesystem::is_regular_file(core::PathOf(path), error)) {
        // A file removed or replaced by a folder since it was added: the
        // player is not asked, but the press is answered.
        if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
        MainStatusBar->ShowPlayFailed(Q(core::Worded(core::TCause::Errno(error.value()), core::TLanguage::Chinese)));
        return;
    }
    PlayingName = QFileInfo(Q(App_.List().CellText(*row, core::colPath))).fileName();
    MediaPlayer->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    MediaPlayer->play();
}

void TMainForm::MediaPlayerError() {
    if (MediaPlayer == nullptr || MediaPlayer->error() == QMediaPlayer::NoError) return;
    // The back end's own words are English; the kind of error says it in
    // the window's language, and the words follow as the detail.
    const auto kind = [](QMediaPlayer::Error error) {
        switch (error) {
            case QMediaPlayer::ResourceError: return core::TMessage::PlayerCannotOpen;
            case QMediaPlayer::FormatError: return core::TMessage::PlayerUnknownFormat;
            case QMediaPlayer::AccessDeniedError: return core::TMessage::PlayerNoAccess;
            default: return core::TMessage::PlayerFailed;
        }
    };
    const QString reason = Q(core::MessageChinese(kind(MediaPlayer->error())));
    const QString detail = MediaPlayer->errorString();
    const QString file = MediaPlayer->source().toLocalFile();
    MediaPlayer->stop();
    MainStatusBar->ShowPlayFailed(reason);
    const QString told = file.isEmpty() ? reason : file + QStringLiteral("：") + reason;
    util::ShowError(detail.isEmpty() ? told : told + QStringLiteral("\n（") + detail + QStringLiteral("）"));
}

void TMainForm::MediaPlayerStateChanged() {
    if (MediaPlayer == nullptr) return;
    if (MediaPlayer->playbackState() == QMediaPlayer::PlayingState) {
        PlayAction->setIcon(PlayIcon(true));
        PlayAction->setToolTip(Q(core::MessageChinese(core::TMessage::StopPlaying)));
        MainStatusBar->ShowPlaying(PlayingName);
    } else {
        PlayAction->setIcon(PlayIcon(false));
        PlayAction->setToolTip(QString());  // back to the caption
        MainStatusBar->ShowPlayingStopped();
    }
}

void TMainForm::ExportListActionExecute() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ExportListDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({Q(kM3uExportFilters[0]), Q(kM3uExportFilters[1])});
    dialog.setDefaultSuffix(Q(kM3uExportSuffixes[0]));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(Q(kM3uExportSuffixes[filter == Q(kM3uExportFilters[1]) ? 1 : 0]));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ExportList(dialog.selectedFiles().front());
}

bool TMainForm::HasAudioOutput() const { return !QMediaDevices::audioOutputs().isEmpty(); }

void TMainForm::OpenAddress(const QString& address) {
    if (QDesktopServices::openUrl(QUrl(address))) return;
    // No browser or mail program: the address, selectable, to copy.
    QString shown = address;
    if (shown.startsWith(QStringLiteral("mailto:"))) shown.remove(0, 7);
    QMessageBox box(QMessageBox::Information, Q(varnel::kApplicationTitle),
                    Q(core::MessageChinese(core::TMessage::CannotOpenAddress)) + QLatin1Char('\n') + shown,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("AddressBox"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void TMainForm::HomePageActionExecute() { OpenAddress(Q(kHomePageUrl)); }

void TMainForm::SupportActionExecute() { OpenAddress(Q(kSupportMailUrl)); }

void TMainForm::AboutActionExecute() {
    TAboutForm about(this);
    util::SetFormFont(about);
    about.exec();
}

// ---------------------------------------------------------------------------
// The list

int TMainForm::CheckedCount() const { return App_.List().CheckedCount(); }

void TMainForm::Mp3ListMouseDown(int row) {
    if (const std::optional<std::size_t> listRow = Mp3ListModel->ListRow(row)) App_.ToggleCheck(*listRow);
}

void TMainForm::Mp3ListCurrentRowChanged(int row) {
    // While the list reports a change of its own, the view only follows it.
    if (Mp3ListModel->Notifying()) return;
    const std::optional<std::size_t> focused = Mp3ListModel->ListRow(row);
    if (focused == App_.List().FocusedRow()) return;
    if (!LeaveEdits()) {
        // The edited row stays focused: the view goes back to it once the
        // click or key that moved it is handled.
        QTimer::singleShot(0, this, [this] {
            const int edited = Mp3ListModel->ModelRow(App_.List().FocusedRow());
            if (edited < 0) return;
            const QModelIndex target = Mp3ListModel->index(edited, core::colTitle);
            Mp3List->selectionModel()->setCurrentIndex(target,
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            Mp3List->scrollTo(target);
        });
        return;
    }
    App_.SetFocusedRow(focused);
}

void TMainForm::Mp3ListFocusedNodeChanged() {
    // The editors were left before the focus moved: the row only has to
    // catch up with its file, whose failures FillTagEditors reports itself.
    if (const std::optional<std::size_t> row = App_.List().FocusedRow(); row && !App_.Busy()) {
        core::TReport ignored;
        App_.RefreshIfChanged(*row, ignored);
    }
    FillTagEditors();
}

void TMainForm::ReloadActionExecute() {
    if (App_.Busy()) return;
    // The editors show the focused file afresh afterwards: edits not saved
    // are asked about first.
    if (!LeaveEdits()) return;
    RunLong([this](const core::TProgressFn& progress) { return App_.Reload(progress); }, {},
            core::TMessage::OutcomeSaved);
    FillTagEditors();
}

void TMainForm::CheckFocusedFile() {
    const std::optional<std::size_t> row = App_.List().FocusedRow();
    if (!row || App_.Busy()) return;
    const bool edited = App_.EditorRow() == row && App_.EditorChanged(Mp3TagEditorPage->EditorState());
    core::TReport report;
    if (!App_.RefreshIfChanged(*row, report)) return;
    if (edited) {
        const QString name = QFileInfo(QString::fromStdString(App_.List().Path(*row))).fileName();
        util::ShowInfo(QStringLiteral("“%1”已被其他程序修改。编辑框中尚未保存的修改仍然保留；"
                                      "按“取消更新”可显示磁盘上的内容。")
                           .arg(name));
        ShowReport(report);
        return;
    }
    FillTagEditors();
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) RunGuarded([this] { CheckFocusedFile(); });
    return QMainWindow::event(event);
}

void TMainForm::MainPagesPageChanging(int index) {
    QWidget* shown = MainPages->widget(index);
    Mp3TagEditorPage->SinglePages->setEnabled(shown == Mp3TagEditorPage);
    UltraTagEditorPage->BatchPages->setEnabled(shown == UltraTagEditorPage);
}

void TMainForm::Mp3ListHeaderClicked(int column) {
    // The indicator shows core's order, also when the sort was refused.
    struct TIndicatorScope {
        TMainForm& Form;
        ~TIndicatorScope() { Form.ShowSortIndicator(); }
    } indicator{*this};
    App_.Sort(core::NextSortOnClick(App_.List().SortState(), column));
    // The edited file's mark follows it to its new row.
    RefreshEditedMarks();
}

void TMainForm::FilterChanged(const QString& text) {
    App_.SetFilter(S(text));
    UpdateStatusCounts();
    // The editors show no file the list hides: the focus goes to the first
    // shown row, or nowhere. Unsaved edits keep their row until they are
    // saved or dropped, so that typing in the filter never loses them.
    const core::TTrackList& list = App_.List();
    const std::optional<std::size_t> focused = list.FocusedRow();
    if (!focused || list.ShownIndexOf(*focused) || App_.EditorChanged(Mp3TagEditorPage->EditorState())) return;
    App_.SetFocusedRow(list.ShownCount() > 0 ? std::optional<std::size_t>(list.ShownRow(0)) : std::nullopt);
}

void TMainForm::ShowSortIndicator() {
    const core::TListSort& sort = App_.List().SortState();
    QHeaderView* header = Mp3List->header();
    if (sort.Order == core::TSortOrder::Added) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
        header->setSortIndicator(sort.Column,
                                 sort.Order == core::TSortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void TMainForm::UpdateStatusCounts() {
    const core::TTrackList& list = App_.List();
    MainStatusBar->ShowCounts(static_cast<int>(list.RowCount()), list.CheckedCount(), list.HiddenCheckedCount(),
                              list.Filtered() ? std::optional<int>(static_cast<int>(list.ShownCount())) : std::nullopt);
}

void TMainForm::ShowAddOutcome(std::size_t rowsBefore, const core::TReport& report) {
    const int added = static_cast<int>(App_.List().RowCount() - rowsBefore);
    const int failed = TMainStatusBar::FailedFiles(report);
    if (added > 0 || failed > 0) MainStatusBar->ShowOutcome(core::TMessage::OutcomeAdded, added, failed);
}

void TMainForm::LoadWindowLayout() {
    const QString group = Q(kWindowLayoutName);
    auto stored = [&](const char* name) { return ConfigManager_->ReadInteger(group, QString::fromLatin1(name)); };
    const QRect desk = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, kFormWidth, kFormHeight);
    // The start size where the desk has room for it.
    QSize size(std::min(kFormWidth, desk.width()), std::min(kFormHeight, desk.height()));
    const std::optional<int> width = stored("Width");
    const std::optional<int> height = stored("Height");
    if (width && height && *width >= 200 && *height >= 200) size = QSize(*width, *height).boundedTo(desk.size());
    const std::optional<int> x = stored("X");
    const std::optional<int> y = stored("Y");
    // A place on no screen (one unplugged since) gives way to the centre.
    if (x && y && QGuiApplication::screenAt(QPoint(*x, *y) + QPoint(size.width() / 2, 16)) != nullptr) {
        setGeometry(*x, *y, size.width(), size.height());
    } else {
        resize(size);
        move(desk.x() + (desk.width() - size.width()) / 2, desk.y() + (desk.height() - size.height()) / 2);
    }
    // The pages keep their height when the window grows (the list takes the
    // rest), so their height is what is kept.
    if (const std::optional<int> pages = stored("PagesHeight"); pages && *pages >= 0) {
        MainSplitter->setSizes(
            {std::max(1, size.height() - kBarsHeight - kStatusBarHeight - kSplitterHeight - *pages), *pages});
    }
    if (stored("Maximized").value_or(0) == 1) setWindowState(windowState() | Qt::WindowMaximized);

    const std::optional<int> column = stored("SortColumn");
    const std::optional<int> order = stored("SortOrder");
    if (column && order && (*order == 1 || *order == 2)) {
        App_.Sort({*column, *order == 1 ? core::TSortOrder::Ascending : core::TSortOrder::Descending});
    }
    ShowSortIndicator();
}

void TMainForm::SaveWindowLayout() const {
    const QString group = Q(kWindowLayoutName);
    auto store = [&](const char* name, int value) {
        ConfigManager_->WriteInteger(group, QString::fromLatin1(name), value);
    };
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    if (normal.isValid()) {
        store("X", normal.x());
        store("Y", normal.y());
        store("Width", normal.width());
        store("Height", normal.height());
    }
    store("Maximized", isMaximized() ? 1 : 0);
    store("PagesHeight", MainSplitter->sizes().value(1));
    const core::TListSort& sort = App_.List().SortState();
    store("SortColumn", sort.Column);
    store("SortOrder", static_cast<int>(sort.Order));
}

// ---------------------------------------------------------------------------
// Single-file editor

void TMainForm::chkID3v1PropertiesChange() { Mp3TagEditorPage->EnableID3v1Editors(); }

void TMainForm::chkID3v2PropertiesChange() { Mp3TagEditorPage->EnableID3v2Editors(); }

void TMainForm::FillTagEditors() {
    const core::TFocusView view = App_.ShowFocused();
    Mp3TagEditorPage->SetId3v1Held(App_.FocusedId3v1Held());
    Mp3TagEditorPage->ShowMp3Info(view.Info);
    Mp3TagEditorPage->ShowEditorState(view.State);
    ShowReport(view.Report);
}

void TMainForm::btnUpdateClick() {
    const core::TTagEditorState state = Mp3TagEditorPage->EditorState();
    const std::vector<core::TId3v1Loss> losses =
        App_.Busy() ? std::vector<core::TId3v1Loss>{} : App_.FocusedId3v1Losses(state);
    if (!AskId3v1Losses(losses)) return;
    const core::TTagEditorSession::TUpdated updated = App_.Update(state);
    // The file holds less than was typed, or its pictures changed: the
    // editors show what it holds now.
    if (updated.Info && updated.Report.Empty() && (!losses.empty() || !state.PictureEdits.empty()))
        Mp3TagEditorPage->ShowEditorState(App_.ShowFocused().State);
    if (updated.Info) Mp3TagEditorPage->ShowMp3Info(*updated.Info);
    RefreshEditedMarks();
    if (updated.Info || !updated.Report.Empty()) {
        const int failed = TMainStatusBar::FailedFiles(updated.Report);
        MainStatusBar->ShowOutcome(core::TMessage::OutcomeSaved, failed > 0 ? 0 : 1, failed);
    }
    ShowReport(updated.Report);
}

bool TMainForm::AskId3v1Losses(const std::vector<core::TId3v1Loss>& losses) {
    QString fields;
    for (const core::TId3v1Loss& loss : losses) {
        if (!loss.Lossy) continue;
        fields += QStringLiteral("\n%1：“%2”将保存为“%3”")
                      .arg(Q(kV1Fields[static_cast<std::size_t>(loss.Field)].Caption), Q(loss.Typed), Q(loss.Stored));
    }
    if (fields.isEmpty()) return true;
    QMessageBox box(QMessageBox::Warning, Q(varnel::kApplicationTitle),
                    QStringLiteral("ID3v1标签所用的编码（%1）容纳不下以下文字中的部分字符，这些字符将保存为“?”：")
                            .arg(Q(core::CodePageCaption(App_.FocusedId3v1Shape().CodePage))) +
                        fields + QStringLiteral("\n\n仍然保存吗？"),
                    QMessageBox::Save | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("Id3v1LossQuestion"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Save)->setText(QStringLiteral("仍然保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}

bool TMainForm::LeaveEdits() {
    const core::TTagEditorState state = Mp3TagEditorPage->EditorState();
    const std::optional<std::size_t> row = App_.EditorRow();
    if (!row || !App_.EditorChanged(state)) return true;
    const QString name = QFileInfo(QString::fromStdString(App_.List().Path(*row))).fileName();
    const QString question = Q(core::Filled(core::MessageChinese(core::TMessage::SaveQuestion), {name.toStdString()}));
    switch (util::AskSaveDiscardCancel(question)) {
        case util::TSaveAnswer::Save:
            btnUpdateClick();
            // A refused or failed save has been reported; the edits stay.
            return !App_.EditorChanged(Mp3TagEditorPage->EditorState());
        case util::TSaveAnswer::Discard: FillTagEditors(); return true;
        case util::TSaveAnswer::Cancel: return false;
    }
    return false;
}

bool TMainForm::LeaveEditsForCommand() { return App_.Busy() || LeaveEdits(); }

void TMainForm::RefreshEditedMarks() {
    const bool changed = App_.EditorChanged(Mp3TagEditorPage->EditorState());
    Mp3TagEditorPage->ShowChanged(changed);
    Mp3ListModel->SetEditedRow(changed ? App_.EditorRow() : std::nullopt);
}

void TMainForm::btnResetClick() { FillTagEditors(); }

void TMainForm::btnCopyFromClick() {
    core::TTagEditorState state = Mp3TagEditorPage->EditorState();
    core::CopyFromID3v1(state);
    Mp3TagEditorPage->ShowEditorTexts(state);
}

void TMainForm::btnCopyToClick() {
    core::TTagEditorState state = Mp3TagEditorPage->EditorState();
    core::CopyToID3v1(state);
    Mp3TagEditorPage->ShowEditorTexts(state);
}

// ---------------------------------------------------------------------------
// Batch editor

void TMainForm::chkBID3v1PropertiesChange() { UltraTagEditorPage->EnableBatchID3v1Editors(); }

void TMainForm::chkBID3v2PropertiesChange() { UltraTagEditorPage->EnableBatchID3v2Editors(); }

void TMainForm::btnBatchClick() {
    if (!LeaveEditsForCommand()) return;
    // While a run holds the list the batch refuses at once; otherwise it
    // writes only what its plan showed, read from the page once.
    core::TBatchPlan plan;
    std::optional<core::TShownRowsOnly> shownOnly;
    if (!App_.Busy()) {
        plan = core::PlanBatch(App_.List(), UltraTagEditorPage->BatchSettings());
        if (!plan.Info.Empty()) {
            core::TReport report;
            report.Info = plan.Info;
            ShowReport(report);
            return;
        }
        const QString cover = UltraTagEditorPage->Cover->chkBCover->isChecked()
                                  ? UltraTagEditorPage->Cover->edtBCover->text()
                                  : QString();
        TBatchPlanDialog dialog(plan, App_.List(), cover, this);
        if (dialog.exec() != QDialog::Accepted) return;
        if (dialog.ShownOnly()) shownOnly.emplace(App_.List());
    }
    RunLong([this, &plan](
                const core::TProgressFn& progress) { return App_.Batch([&plan] { return plan.Settings; }, progress); },
            // The single-file page shows the focused row as the batch left it:
            // its information text too, as the file's size may have changed.
            // Edits typed meanwhile are asked about first.
            [this] {
                if (LeaveEdits()) Mp3ListFocusedNodeChanged();
            },
            core::TMessage::OutcomeSaved);
}

// ---------------------------------------------------------------------------
// Renamer

void TMainForm::cbbFileNameMaskPropertiesChange() {
    QLineEdit* preview = FileRenamerPage->edtPreview;
    preview->setText(Q(core::PreviewFileName(S(FileRenamerPage->cbbFileNameMask->currentText()))));
    preview->setCursorPosition(0);
    // The whole preview, where the field is too narrow for it.
    const bool fits = preview->fontMetrics().horizontalAdvance(preview->text()) + 12 <= preview->width();
    preview->setToolTip(fits ? QString() : preview->text());
    ShowNamePreview();
}

void TMainForm::ShowNamePreview() {
    if (!FileRenamerPage->NameToTags() || App_.Busy()) return;
    FileRenamerPage->ShowNamePreview(
        core::PreviewTagsFromNames(App_.List(), FileRenamerPage->TagFromNameSettings().Mask));
}

void TMainForm::btnWriteTagsClick() {
    // The written tags refill the page.
    if (!LeaveEditsForCommand()) return;
    RunLong(
        [this](const core::TProgressFn& progress) {
            return App_.TagsFromNames(FileRenamerPage->TagFromNameSettings(), progress);
        },
        [this] { Mp3ListFocusedNodeChanged(); }, core::TMessage::OutcomeSaved);
    ShowNamePreview();
}

void TMainForm::btnRenameClick() {
    if (!LeaveEditsForCommand()) return;
    // The plan loads the files (the long part, behind the panel); the run of
    // what the user saw is quick, as it only renames.
    core::TRenamePlan plan;
    RunLong(
        [this, &plan](const core::TProgressFn& progress) {
            plan = App_.PlanRename([this] { return FileRenamerPage->RenameSettings(); }, progress);
            core::TReport report;
            report.Info = plan.Info;
            report.Cancelled = plan.Cancelled;
            return report;
        },
        nullptr, core::TMessage::OutcomeRenamed);
    if (plan.Steps.empty() || CloseConfirmed_) return;
    TRenamePlanDialog dialog(plan, App_.List(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    RunConfirmedRenamePlan(dialog.ConfirmedPlan());
}

void TMainForm::RunConfirmedRenamePlan(const core::TRenamePlan& plan) {
    // Through the panel, so that a long run can be stopped too.
    RunLong(
        [this, &plan](const core::TProgressFn& progress) {
            try {
                return App_.RunRenamePlan(plan, progress);
            } catch (const core::EJournalUnwritable& refused) {
                // Nothing was renamed: the error box says why.
                core::TReport report;
                report.Add(refused.FileName(), refused.Reason());
                return report;
            }
        },
        nullptr, core::TMessage::OutcomeRenamed);
}

void TMainForm::UndoRenameActionExecute() {
    // The rows get their old paths and the page is filled afresh.
    if (!LeaveEditsForCommand()) return;
    std::size_t restored = 0;
    core::TReport report;
    RunLong(
        [this, &restored, &report](const core::TProgressFn&) {
            core::TUndoResult undone = App_.UndoRename();
            restored = undone.Restored.size();
            report = undone.Report;
            return undone.Report;
        },
        nullptr, core::TMessage::OutcomeRenamed);
    // The bar tells the undo, not the rename before it.
    if (restored > 0 || TMainStatusBar::FailedFiles(report) > 0)
        MainStatusBar->ShowOutcome(core::TMessage::OutcomeRestored, static_cast<int>(restored),
                                   TMainStatusBar::FailedFiles(report));
    Mp3ListFocusedNodeChanged();
}

// ---------------------------------------------------------------------------
// Progress panel and long commands

void TMainForm::ShowWaitingPanel(const core::TProgress& progress) {
    lblWaitingInfo->setText(Q(progress.Text));
    btnCancelRun->setEnabled(true);
    // Over the middle of the window, whatever its size.
    const QWidget* area = WaitingPanel->parentWidget();
    WaitingPanel->move(std::max(0, (area->width() - WaitingPanel->width()) / 2),
                       std::max(0, (area->height() - WaitingPanel->height()) / 2));
    UpdateWaitingBar(progress);
    WaitingPanel->show();
    WaitingPanel->raise();
}

void TMainForm::UpdateWaitingPanel(const core::TProgress& progress) {
    lblWaitingInfo->setText(Q(progress.Text));
    UpdateWaitingBar(progress);
    QApplication::processEvents();
}

void TMainForm::UpdateWaitingBar(const core::TProgress& progress) {
    pbWaiting->setRange(0, std::max(progress.Total, 1));
    pbWaiting->setValue(std::clamp(progress.Done, 0, std::max(progress.Total, 1)));
}

void TMainForm::HideWaitingPanel() { WaitingPanel->hide(); }

void TMainForm::SetListCommandsEnabled(bool enabled) {
    enabled = enabled && !TreeWalk_;  // the end of a batch during a tree add leaves them off
    for (QAction* action : {AddFileAction, AddDirAction, AddListAction, RemoveFileAction, ClearListAction}) {
        action->setEnabled(enabled);
    }
    for (QAction* action : {AddTreeAction, RemoveFromListAction}) action->setEnabled(enabled);
    Mp3List->SetDropsEnabled(enabled);
    Mp3TagEditorPage->btnUpdate->setEnabled(enabled);
}

void TMainForm::RunLong(const std::function<core::TReport(const core::TProgressFn&)>& command,
                        const std::function<void()>& atEnd, core::TMessage outcome) {
    // Re-enables the commands and hides the panel however the run ends.
    struct TRunScope {
        TMainForm& Form;
        explicit TRunScope(TMainForm& form) : Form(form) { Form.SetListCommandsEnabled(false); }
        ~TRunScope() {
            Form.HideWaitingPanel();
            Form.SetListCommandsEnabled(true);
        }
        TRunScope(const TRunScope&) = delete;
        TRunScope& operator=(const TRunScope&) = delete;
    };
    const bool outermost = !App_.Busy();
    core::TReport report;
    {
        std::unique_ptr<TRunScope> scope;
        if (outermost) scope = std::make_unique<TRunScope>(*this);
        bool shown = false;
        report = command([this, &shown](const core::TProgress& progress) {
            if (!shown) {
                ShowWaitingPanel(progress);
                shown = true;
            }
            UpdateWaitingPanel(progress);
        });
        if (shown && atEnd) atEnd();
    }
    if (report.Walked > 0) {
        const int failed = TMainStatusBar::FailedFiles(report);
        MainStatusBar->ShowOutcome(outcome, report.Walked - failed, failed);
    }
    ShowReport(report);
    if (outermost && CloseWhenIdle_) {
        // Edits typed while the run lasted are asked about before the close.
        CloseWhenIdle_ = false;
        if (!LeaveEdits()) return;
        CloseConfirmed_ = true;
        close();
    }
}

// ---------------------------------------------------------------------------
// Opening paths (the tree add, drops, the command line) and the keyboard

namespace {

// Loaded files the GUI thread adds between two looks at the clock, and the
// time it may spend on its slice, so that input waits at most about that.
constexpr std::size_t kTreeSliceFiles = 256;
constexpr qint64 kTreeSliceMs = 25;
constexpr int kTreeTickMs = 10;

}  // namespace

void TMainForm::CreateOpenCommands() {
    auto make = [this](const char* name, const char* text) {
        auto* action = Named(new QAction(Q(text), this), name);
        addAction(action);
        return action;
    };
    AddTreeAction = make("AddTreeAction", "添加文件夹(含子文件夹)");
    AddTreeAction->setIcon(ThemedIcon(nullptr, "add-dir.svg"));
    RemoveFromListAction = make("RemoveFromListAction", "从列表中移除(&R)");
    RemoveFromListAction->setIcon(RemoveFileAction->icon());
    OpenFolderAction = make("OpenFolderAction", "打开所在文件夹(&O)");
    OpenFolderAction->setIcon(ThemedIcon("folder-open", "add-dir.svg"));
    CopyPathAction = make("CopyPathAction", "复制路径(&Y)");  // &C is 全不选's in the rows' menu
    CopyPathAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    const QString notDeleted = QStringLiteral("从列表中移除，不删除磁盘上的文件");
    RemoveFileAction->setToolTip(notDeleted);
    RemoveFromListAction->setToolTip(notDeleted);

    // The tree add sits after the one-folder add, in the file menu and the
    // add button's menu.
    if (auto* file = findChild<QMenu*>(QStringLiteral("FileMenu"))) file->insertAction(AddListAction, AddTreeAction);
    if (auto* add = findChild<QMenu*>(QStringLiteral("AddFileMenu"))) add->insertAction(AddListAction, AddTreeAction);

    // Keys. The add commands and the check-all key work wherever the focus
    // is in the window (an editor keeps Ctrl+A for its own text); Delete and
    // Space belong to the list, so that the editors keep theirs.
    AddFileAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    AddDirAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    CheckAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The menu shows the list's Delete key beside its remove command (and
    // takes it while it is open).
    RemoveFromListAction->setShortcut(QKeySequence(Qt::Key_Delete));
    RemoveFromListAction->setShortcutContext(Qt::WidgetShortcut);
    auto* removeKey = Named(new QShortcut(QKeySequence(Qt::Key_Delete), Mp3List), "RemoveShortcut");
    removeKey->setContext(Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, this, [this] {
        if (RemoveFileAction->isEnabled()) RemoveFileAction->trigger();
    });
    auto* updateKey = Named(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), "UpdateShortcut");
    updateKey->setContext(Qt::WindowShortcut);
    connect(updateKey, &QShortcut::activated, this, [this] {
        if (MainPages->currentWidget() == Mp3TagEditorPage && Mp3TagEditorPage->btnUpdate->isEnabled())
            Mp3TagEditorPage->btnUpdate->click();
    });
    connect(Mp3List, &TMp3ListView::CheckKeyPressed, this, [this] { RunGuarded([this] { ToggleFocusedCheck(); }); });

    // The rows' menu.
    Mp3ListMenu = Named(new QMenu(this), "Mp3ListMenu");
    Mp3ListMenu->addActions({PlayAction, OpenFolderAction, CopyPathAction});
    Mp3ListMenu->addSeparator();
    Mp3ListMenu->addAction(RemoveFromListAction);
    Mp3ListMenu->addSeparator();
    Mp3ListMenu->addActions({CheckAllAction, CheckInvertAction, CheckCancelAction});
    Mp3List->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Mp3List, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { RunGuarded([&] { Mp3ListContextMenu(point); }); });

    Bind(AddTreeAction, &TMainForm::AddTreeActionExecute);
    Bind(RemoveFromListAction, &TMainForm::RemoveFileActionExecute);
    Bind(OpenFolderAction, &TMainForm::OpenFolderActionExecute);
    Bind(CopyPathAction, &TMainForm::CopyPathActionExecute);
    connect(Mp3List, &TMp3ListView::PathsDropped, this,
            [this](const QStringList& paths) { RunGuarded([&] { OpenPaths(paths); }); });

    // The tree add's progress, in the status bar while it runs.
    TreeAddProgress = Named(new QWidget(statusBar()), "TreeAddProgress");
    auto* row = new QHBoxLayout(TreeAddProgress);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(6);
    lblTreeAdd = Named(new QLabel(TreeAddProgress), "lblTreeAdd");
    auto* bar = Named(new QProgressBar(TreeAddProgress), "pbTreeAdd");
    bar->setRange(0, 0);  // the number of files is known at the end only
    bar->setTextVisible(false);
    bar->setFixedSize(120, 14);
    btnTreeAddCancel = Named(new QPushButton(QStringLiteral("取消"), TreeAddProgress), "btnTreeAddCancel");
    btnTreeAddCancel->setFixedHeight(20);
    row->addWidget(lblTreeAdd);
    row->addWidget(bar);
    row->addWidget(btnTreeAddCancel);
    statusBar()->addWidget(TreeAddProgress);
    TreeAddProgress->hide();
    connect(btnTreeAddCancel, &QPushButton::clicked, this, [this] { CancelTreeAdd(); });
    TreeAddTimer = new QTimer(this);
    TreeAddTimer->setInterval(kTreeTickMs);
    connect(TreeAddTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { TreeAddTick(); }); });
}

void TMainForm::AddTreeActionExecute() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("选择文件夹"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return;
    AddTree({folder});
}

void TMainForm::AddTree(const QStringList& folders) {
    if (TreeWalk_ || App_.Busy()) {
        core::TReport refused;
        refused.Info = core::Cause(TreeWalk_ ? core::TMessage::TreeAddRunning : core::TMessage::Busy);
        ShowReport(refused);
        return;
    }
    std::vector<std::string> roots;
    for (const QString& folder : folders) roots.push_back(S(folder));
    TreeAddReport_ = {};
    TreeAddRows_ = 0;
    TreeWalk_ = std::make_unique<TTreeWalkThread>(std::move(roots));
    SetListCommandsEnabled(false);
    lblTreeAdd->setText(Q(core::MessageChinese(core::TMessage::AddingTree)).arg(0));
    btnTreeAddCancel->setEnabled(true);
    TreeAddProgress->show();
    TreeAddTimer->start();
}

void TMainForm::CancelTreeAdd() {
    if (!TreeWalk_) return;
    TreeWalk_->Cancel();
    btnTreeAddCancel->setEnabled(false);
    // The rows added so far stay; the walk ends at its next folder.
    TreeAddTick();
}

void TMainForm::TreeAddTick() {
    if (!TreeWalk_) return;
    // A batch or a rename started meanwhile holds the list: the found files
    // wait for its end.
    if (App_.Busy()) return;
    QElapsedTimer spent;
    spent.start();
    const std::size_t before = App_.List().RowCount();
    bool drained = false;
    while (spent.elapsed() < kTreeSliceMs) {
        std::vector<core::TLoadedFile> files = TreeWalk_->Take(kTreeSliceFiles);
        TreeAddReport_.Append(App_.AddLoaded(files));
        drained = files.size() < kTreeSliceFiles;
        if (drained) break;
    }
    // More found files waiting: the next slice as soon as the events are
    // seen to; else a look at the walk now and then.
    TreeAddTimer->setInterval(drained ? kTreeTickMs : 0);
    TreeAddRows_ += App_.List().RowCount() - before;
    lblTreeAdd->setText(Q(core::MessageChinese(core::TMessage::AddingTree)).arg(TreeAddRows_));
    if (TreeWalk_->Done()) EndTreeAdd();
}

void TMainForm::EndTreeAdd() {
    TreeAddTimer->stop();
    // The folders that could not be listed, then the files that could not be
    // loaded; a cancelled walk reports what it had met.
    core::TReport report = TreeWalk_->Report();
    report.Append(TreeAddReport_);
    TreeAddReport_ = {};
    TreeWalk_.reset();
    // The slices were added unsorted, so that no slice pays for a sort.
    App_.KeepSorted();
    TreeAddProgress->hide();
    SetListCommandsEnabled(!App_.Busy());
    ShowReport(report);
    emit TreeAddFinished();
}

void TMainForm::OpenPaths(const QStringList& paths) {
    std::vector<std::string> all;
    for (const QString& path : paths) all.push_back(S(path));
    core::TOpenedPaths sorted = core::SortOpenedPaths(all);
    core::TReport report = std::move(sorted.Missing);
    if (!sorted.Files.empty()) report.Append(App_.AddFiles(sorted.Files));
    if (!sorted.Playlists.empty()) report.Append(App_.ImportLists(sorted.Playlists));
    ShowReport(report);
    if (!sorted.Folders.empty()) {
        QStringList folders;
        for (const std::string& folder : sorted.Folders) folders << Q(folder);
        AddTree(folders);
    }
}

void TMainForm::ToggleFocusedCheck() { App_.ToggleFocusedCheck(); }

void TMainForm::OpenFolderActionExecute() {
    const std::optional<std::size_t> row = App_.List().FocusedRow();
    if (!row) return;
    const QString folder = QFileInfo(Q(App_.List().Path(*row))).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TMainForm::CopyPathActionExecute() {
    const std::optional<std::size_t> row = App_.List().FocusedRow();
    if (!row) return;
    QGuiApplication::clipboard()->setText(Q(App_.List().Path(*row)));
}

void TMainForm::Mp3ListContextMenu(const QPoint& point) {
    // The menu is about the row under the pointer: it becomes the focused row.
    const int row = Mp3List->RowAt(point);
    if (row < 0) return;
    const QModelIndex index = Mp3ListModel->index(row, core::colTitle);
    if (Mp3List->currentIndex().row() != row)
        Mp3List->selectionModel()->setCurrentIndex(index,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Mp3ListMenu->popup(Mp3List->viewport()->mapToGlobal(point));
}

// ---------------------------------------------------------------------------
// FormCloseQuery

void TMainForm::closeEvent(QCloseEvent* event) {
    if (CloseConfirmed_) {
        event->accept();
        return;
    }
    // One question: about the unsaved edits when there are some (their
    // 取消 keeps the window), else whether to quit.
    const std::optional<std::size_t> row = App_.EditorRow();
    const bool edits = row && App_.EditorChanged(Mp3TagEditorPage->EditorState());
    if (!edits && !util::AskYesNo(Q(core::MessageChinese(core::TMessage::CloseQuestion)))) {
        event->ignore();
        return;
    }
    if (App_.Busy()) {
        // A batch or rename is in the middle of its walk: close at its end,
        // where the edits are asked about.
        CloseWhenIdle_ = true;
        event->ignore();
        return;
    }
    if (edits && !LeaveEdits()) {
        event->ignore();
        return;
    }
    CloseConfirmed_ = true;
    event->accept();
}

}  // namespace varnel::ui
