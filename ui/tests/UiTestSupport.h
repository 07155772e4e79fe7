#pragma once

// What the window's tests share: settings kept in a temporary folder, small
// valid MP3 files made on the spot, and an answerer for the modal boxes.

#include "tags/TextCodec.h"

#include <QAbstractButton>
#include <QApplication>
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

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace varnel::ui::test {

// Points the per-user settings at a fresh folder; call before any window.
inline QTemporaryDir& IsolateSettings() {
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    return folder;
}

inline QSettings StoredSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvaneSoft"),
                     QStringLiteral("Varnel"));
}

// The ID3v1 values of a made file (UTF-8, stored as CP936); nullopt for none.
struct TV1 {
    std::string Title, Artist, Album, Year, Comment;
    std::uint8_t Genre = 255;
};

// One ID3v2.3 text frame (ID, Latin-1 text).
struct TV2Frame {
    std::string Id;
    std::string Text;
};

// MPEG 1 Layer III frames at 128 kbit/s and 44100 Hz (417 bytes each), with
// an ID3v2.3 tag in front and an ID3v1 tag at the end when asked for.
inline std::string MakeMp3Bytes(int frames, const std::optional<TV1>& v1 = std::nullopt,
                                const std::vector<TV2Frame>& v2 = {}) {
    std::string bytes;
    if (!v2.empty()) {
        std::string body;
        for (const TV2Frame& frame : v2) {
            const std::uint32_t size = static_cast<std::uint32_t>(frame.Text.size() + 1);
            body += frame.Id;
            for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((size >> shift) & 0xFF);
            body += std::string(2, '\0');
            body += '\0';  // ISO-8859-1
            body += frame.Text;
        }
        bytes += "ID3";
        bytes += static_cast<char>(3);
        bytes += static_cast<char>(0);
        bytes += static_cast<char>(0);
        const auto size = static_cast<std::uint32_t>(body.size());
        for (int shift = 21; shift >= 0; shift -= 7) bytes += static_cast<char>((size >> shift) & 0x7F);
        bytes += body;
    }
    for (int i = 0; i < frames; ++i) {
        std::string frame(417, '\0');
        frame[0] = static_cast<char>(0xFF);
        frame[1] = static_cast<char>(0xFB);
        frame[2] = static_cast<char>(0x90);
        frame[3] = static_cast<char>(0x64);
        bytes += frame;
    }
    if (v1) {
        auto field = [](const std::string& text, std::size_t width) {
            std::string out = varnel::tags::EncodeCp936(text).substr(0, width);
            out.resize(width, '\0');
            return out;
        };
        bytes += "TAG";
        bytes += field(v1->Title, 30);
        bytes += field(v1->Artist, 30);
        bytes += field(v1->Album, 30);
        bytes += field(v1->Year, 4);
        bytes += field(v1->Comment, 30);
        bytes += static_cast<char>(v1->Genre);
    }
    return bytes;
}

inline QString WriteMp3(const QDir& folder, const QString& name, int frames,
                        const std::optional<TV1>& v1 = std::nullopt, const std::vector<TV2Frame>& v2 = {}) {
    const QString path = folder.filePath(name);
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    const std::string bytes = MakeMp3Bytes(frames, v1, v2);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::string ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Saves what `widget` shows as NAME.png in the folder named by
// VARNEL_SHOT_DIR, so that a person can look at it; nothing without it.
inline void SaveShot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VARNEL_SHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// What a message box showed.
struct TSeenBox {
    QString Title;
    QString Text;
    QString Details;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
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
        Seen_.push_back(seen);
        QAbstractButton* press = Answer_ != QMessageBox::NoButton ? box->button(Answer_) : nullptr;
        if (press == nullptr) press = box->defaultButton();
        if (press != nullptr) {
            press->click();
        } else {
            box->reject();
        }
    }

    QMessageBox::StandardButton Answer_;
    QTimer Timer_;
    QPointer<QMessageBox> Last_;
    std::vector<TSeenBox> Seen_;
};

}  // namespace varnel::ui::test
