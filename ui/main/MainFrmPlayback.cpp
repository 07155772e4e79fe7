// The window's playback: 试听 plays the focused file and stops it again, and
// the status bar and the command's icon follow the player.

#include <QAction>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPluginLoader>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <system_error>

#include "core/TagTypes.h"
#include "ui/main/CatalogueText.h"
#include "ui/main/CommandIcons.h"
#include "ui/main/MainFrm.h"
#include "ui/main/MainStatusBar.h"
#include "ui/pages/PageParts.h"
#include "util/gui/DialogUtils.h"

namespace varnel::ui {
namespace {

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
        PlayAction->setToolTip(
            WindowMessage(core::TMessage::CannotPlay, {WindowMessage(core::TMessage::NoMediaBackend).toStdString()}));
    }
}

bool TMainForm::HasAudioOutput() const { return !QMediaDevices::audioOutputs().isEmpty(); }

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
        const QString reason = WindowMessage(core::TMessage::NoAudioOutput);
        MainStatusBar->ShowPlayFailed(reason);
        util::ShowError(WindowMessage(core::TMessage::CannotPlay, {S(reason)}));
        return;
    }
    const std::string& path = App_.List().Path(*row);
    std::error_code error;
    if (!std::filesystem::is_regular_file(core::PathOf(path), error)) {
        // A file removed or replaced by a folder since it was added: the
        // player is not asked, but the press is answered.
        if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
        MainStatusBar->ShowPlayFailed(WindowWords(core::TCause::Errno(error.value())));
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
    const QString reason = WindowMessage(kind(MediaPlayer->error()));
    const QString detail = MediaPlayer->errorString();
    const QString file = MediaPlayer->source().toLocalFile();
    MediaPlayer->stop();
    MainStatusBar->ShowPlayFailed(reason);
    const QString told = file.isEmpty() ? reason : file + tr("：") + reason;
    util::ShowError(detail.isEmpty() ? told : told + tr("\n（") + detail + tr("）"));
}

void TMainForm::MediaPlayerStateChanged() {
    if (MediaPlayer == nullptr) return;
    if (MediaPlayer->playbackState() == QMediaPlayer::PlayingState) {
        PlayAction->setIcon(PlayIcon(true));
        PlayAction->setToolTip(WindowMessage(core::TMessage::StopPlaying));
        MainStatusBar->ShowPlaying(PlayingName);
    } else {
        PlayAction->setIcon(PlayIcon(false));
        PlayAction->setToolTip(QString());  // back to the caption
        MainStatusBar->ShowPlayingStopped();
    }
}

}  // namespace varnel::ui
