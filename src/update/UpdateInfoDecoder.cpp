// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateInfoDecoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <string>

namespace snipwell {

namespace {

UpdateError decodingError(DecodingError code, const std::string& description) {
    return {decodingErrorDomain, static_cast<std::int64_t>(code), description};
}

// The string under `key`, or the error that stops the decoding.
std::variant<std::string, UpdateError> requiredString(const QJsonObject& object, const char* key) {
    const auto found = object.constFind(QLatin1String(key));
    if (found == object.constEnd())
        return decodingError(DecodingError::KeyNotFound,
                             std::string("The manifest has no \"") + key + "\" key.");
    if (!found->isString())
        return decodingError(DecodingError::TypeMismatch,
                             std::string("The manifest's \"") + key + "\" is not a string.");
    return found->toString().toStdString();
}

} // namespace

UpdateFetchResult decodeUpdateInfo(const QByteArray& body) {
    if (static_cast<std::size_t>(body.size()) > maxManifestSize)
        return decodingError(DecodingError::TooLarge, "The manifest is larger than " +
                                                          std::to_string(maxManifestSize) +
                                                          " bytes.");
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return decodingError(
            DecodingError::DataCorrupted,
            "The manifest is not valid JSON: " + parseError.errorString().toStdString() +
                " at offset " + std::to_string(parseError.offset) + ".");
    if (!document.isObject())
        return decodingError(DecodingError::DataCorrupted, "The manifest is not a JSON object.");

    const QJsonObject object = document.object();
    UpdateInfo info;
    const std::pair<const char*, std::string*> fields[] = {
        {"latest_version", &info.latestVersion},
        {"update_log", &info.updateLog},
        {"download_url", &info.downloadURL},
    };
    for (const auto& [key, field] : fields) {
        auto value = requiredString(object, key);
        if (auto* error = std::get_if<UpdateError>(&value))
            return *error;
        *field = std::move(std::get<std::string>(value));
    }
    return info;
}

} // namespace snipwell
