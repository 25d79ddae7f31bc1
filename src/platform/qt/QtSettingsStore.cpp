// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtSettingsStore.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <filesystem>

namespace snipwell {

namespace {

constexpr Log log("SettingsStore");

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

QVariant toVariant(const SettingValue& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return QVariant(static_cast<qlonglong>(v ? 1 : 0));
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QVariant(static_cast<qlonglong>(v));
            else if constexpr (std::is_same_v<T, double>)
                return QVariant(v);
            else
                return QVariant(toQString(v));
        },
        value);
}

std::optional<SettingValue> fromVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QStringList:
        // An unquoted comma in a hand-edited file splits the value; it is read as written.
        return value.toStringList().join(QStringLiteral(", ")).toStdString();
    default:
        if (value.canConvert<QString>())
            return value.toString().toStdString();
        return std::nullopt;
    }
}

// The settings tell what the user keeps and excludes; like the history they are the user's
// alone. Their folder is made 0700 before QSettings first writes (so the file is never
// readable by others, even in the moment before it is tightened), and an older version's file
// is tightened. A link the user made (a settings file kept with his dotfiles) is left as is.
void makeSettingsPrivate(const std::string& filePath) {
    if (filePath.empty())
        return;
    makePrivateFolder(std::filesystem::path(filePath).parent_path(), FolderLinks::Followed);
    tightenPrivateFile(filePath);
}

} // namespace

QtSettingsStore::QtSettingsStore(const std::string& filePath)
    : settings((makeSettingsPrivate(filePath),
                std::make_unique<QSettings>(toQString(filePath), QSettings::IniFormat))) {}

QtSettingsStore::~QtSettingsStore() = default;

std::string QtSettingsStore::filePath() const {
    return settings->fileName().toStdString();
}

void QtSettingsStore::registerDefaults(const std::map<std::string, SettingValue>& defaults) {
    for (const auto& [key, value] : defaults)
        registered[key] = value;
}

std::optional<SettingValue> QtSettingsStore::object(const std::string& key) const {
    const QString name = toQString(key);
    if (settings->contains(name))
        return fromVariant(settings->value(name));
    if (auto it = registered.find(key); it != registered.end())
        return it->second;
    return std::nullopt;
}

void QtSettingsStore::setObject(const std::string& key, const SettingValue& value) {
    settings->setValue(toQString(key), toVariant(value));
    settings->sync();
    if (settings->status() != QSettings::NoError)
        log.error("Cannot write settings file " + filePath());
    // A new file is written with the umask's mode; later rewrites keep the mode it has now.
    tightenPrivateFile(filePath());
    notifyObservers();
}

} // namespace snipwell
