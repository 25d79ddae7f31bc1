// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturedContent.h"

#include <optional>
#include <string>
#include <vector>

namespace snipwell {

class ClipboardReader;
class FrontmostApplication;
struct ClipboardChange;

// The capture thread's half of a capture: from the targets of one change it decides what to read
// and reads only that, in the kind order files, image, text (of the mouse selection, text only).
// Nothing is read of the program's own copy back or of contents a password manager marks as
// secret.
namespace ClipboardReading {

// The contents of the change; nothing when it is the program's own, secret, or offers nothing
// the history records (the reader logs an owner that stops answering). `activeApplication` names
// the source when the backend cannot tell the owner; it is asked on the calling thread.
std::optional<CapturedContent> read(const ClipboardChange& change, ClipboardReader& reader,
                                    const FrontmostApplication& activeApplication);

// The target to read text from, best first: UTF-8 texts, then plain and Latin-1 ones.
std::optional<std::string> textTarget(const std::vector<std::string>& targets);
// The target to read an image from: PNG, then TIFF, then any other offered image type Qt can
// decode, then SVG.
std::optional<std::string> imageTarget(const std::vector<std::string>& targets);
// The text of offered bytes of `target`, as UTF-8; one trailing NUL is dropped.
std::string decodedText(const std::string& target, const QByteArray& bytes);
// The URIs of a text/uri-list, one per line, without comments and blank lines.
std::string uriListText(const QByteArray& uriList);

} // namespace ClipboardReading

} // namespace snipwell
