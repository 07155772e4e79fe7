/*
 * Keeps integers, texts and lists of texts by a layout's key and a value's name, in the registry
 * on Windows and in an INI file elsewhere. The public functions convert types and leave the store
 * to ReadStoredInteger, ReadSetting and WriteSetting. These open a QSettings of their own for each
 * call and enter the group that GroupOf makes, so no store object is shared between calls.
 */
#include "util/gui/RegistryUtils.h"

#include <QSettings>
#include <QVariant>

#include <cstdint>
#include <limits>
#include <memory>

namespace varnel::util {
namespace {

// The key path with forward slashes, as QSettings spells groups.
QString GroupOf(const QString& subKey) {
    // For "Mp3List" the joined key begins with a backslash, which becomes a slash and is then
    // stripped: the group is "Software/CorvaneSoft/Tools/Varnel/Mp3List".
    QString key = QString::fromLatin1(kSettingsRootKey) + subKey;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.startsWith(QLatin1Char('/'))) key.remove(0, 1);
    return key;
}

std::unique_ptr<QSettings> OpenStore() {
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    // One file per user: $XDG_CONFIG_HOME/CorvaneSoft/Varnel.ini (tests move
    // it with QSettings::setPath).
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvaneSoft"),
                                       QStringLiteral("Varnel"));
#endif
}

}  // namespace

// A stored 64 and a missing value look the same here; callers that must tell them apart use
// ReadStoredInteger.
int ReadSettingInteger(const QString& subKey, const QString& valueName) {
    return ReadStoredInteger(subKey, valueName).value_or(kDefaultSettingInteger);
}

std::optional<int> ReadStoredInteger(const QString& subKey, const QString& valueName) {
    const auto store = OpenStore();
    if (store->status() != QSettings::NoError) return std::nullopt;
    store->beginGroup(GroupOf(subKey));
    const QVariant value = store->value(valueName);
    store->endGroup();
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // The number is read as 64 bits so that one too large is seen and refused instead of cut:
    // 2147483648 gives none, 2147483647 is kept.
    if (!ok || number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

namespace {

void WriteSetting(const QString& subKey, const QString& valueName, const QVariant& value) {
    const auto store = OpenStore();
    if (!store->isWritable()) return;
    store->beginGroup(GroupOf(subKey));
    store->setValue(valueName, value);
    store->endGroup();
    store->sync();
}

}  // namespace

void WriteSettingInteger(const QString& subKey, const QString& valueName, int value) {
    WriteSetting(subKey, valueName, value);
}

namespace {

QVariant ReadSetting(const QString& subKey, const QString& valueName) {
    const auto store = OpenStore();
    if (store->status() != QSettings::NoError) return {};
    store->beginGroup(GroupOf(subKey));
    const QVariant value = store->value(valueName);
    store->endGroup();
    return value;
}

}  // namespace

QString ReadSettingText(const QString& subKey, const QString& valueName) {
    // A missing value or a failed read arrives as an invalid QVariant, which toString() turns into
    // an empty text.
    return ReadSetting(subKey, valueName).toString();
}

void WriteSettingText(const QString& subKey, const QString& valueName, const QString& value) {
    WriteSetting(subKey, valueName, value);
}

QStringList ReadSettingTextList(const QString& subKey, const QString& valueName) {
    // A list of one is read back from the file as a plain text.
    const QVariant value = ReadSetting(subKey, valueName);
    if (!value.isValid()) return {};
    return value.toStringList();
}

void WriteSettingTextList(const QString& subKey, const QString& valueName, const QStringList& values) {
    WriteSetting(subKey, valueName, values);
}

}  // namespace varnel::util
