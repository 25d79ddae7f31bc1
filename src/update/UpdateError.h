// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateInfo.h"

#include <cstdint>
#include <string>
#include <variant>

namespace snipwell {

// Why an update check could not get a manifest. The failure log prints the domain and code;
// the description is also the message of the manual check's failure alert.
//
// Domains and codes:
// - "NetworkErrorDomain": the transport failed; the code is the QNetworkReply::NetworkError
//   number (1 connection refused, 3 host not found, 6 TLS handshake failed, ...) and the
//   description Qt's text for it. Both time-outs report 4 (QNetworkReply::TimeoutError).
// - "URLErrorDomain", code -1011 (bad server response): the reply is not an HTTP response or
//   its status is not exactly 200.
// - "DecodingErrorDomain": the body is not a manifest; the codes are the DecodingError values.
struct UpdateError {
    std::string domain;
    std::int64_t code = 0;
    std::string description;
};

inline constexpr const char* networkErrorDomain = "NetworkErrorDomain";
inline constexpr const char* urlErrorDomain = "URLErrorDomain";
inline constexpr const char* decodingErrorDomain = "DecodingErrorDomain";

inline constexpr std::int64_t badServerResponseCode = -1011;

enum class DecodingError : std::int64_t {
    // Not JSON, or JSON that is not a single object.
    DataCorrupted = 1,
    // One of the three keys is missing.
    KeyNotFound = 2,
    // A key holds something other than a string.
    TypeMismatch = 3,
    // The body is larger than the manifest size limit.
    TooLarge = 4,
};

// The outcome of fetching and decoding the manifest.
using UpdateFetchResult = std::variant<UpdateInfo, UpdateError>;

} // namespace snipwell
