// SPDX-License-Identifier: GPL-3.0-or-later
// snipwell-read-text: reads the text in one image and prints it, for the program's history
// search. It runs apart from the program, at idle priority, so that the engine's memory (tens of
// megabytes per language) is returned when it ends and its work never takes time from anyone.
//
//   snipwell-read-text [--languages LANGS] IMAGE
//
// LANGS as Tesseract names them ("chi_sim+eng", the default). The exit codes are ReaderExit's.

#include "ocr/ImageTextRules.h"
#include "platform/system/IdlePriority.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using snipwell::ReaderExit;

int exitWith(ReaderExit code) {
    return static_cast<int>(code);
}

void complain(const std::string& text) {
    std::fprintf(stderr, "snipwell-read-text: %s\n", text.c_str());
}

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};

// The size from the file's header, before a pixel is decoded; false when it cannot be read.
bool readSize(const char* path, std::int64_t& width, std::int64_t& height) {
    l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, colormap = 0;
    if (pixReadHeader(path, &format, &w, &h, &bps, &spp, &colormap) != 0)
        return false;
    width = w;
    height = h;
    return true;
}

int readText(const char* path, const std::string& languages) {
    std::int64_t width = 0, height = 0;
    if (!readSize(path, width, height)) {
        complain(std::string("cannot read the image ") + path);
        return exitWith(ReaderExit::Failed);
    }
    if (snipwell::imageSizeForReading(width, height) != snipwell::ImageSize::Readable)
        return exitWith(ReaderExit::NoText);
    std::unique_ptr<Pix, PixDeleter> pix(pixRead(path));
    if (!pix) {
        complain(std::string("cannot decode the image ") + path);
        return exitWith(ReaderExit::Failed);
    }
    tesseract::TessBaseAPI api;
    // The engine's notes (the resolution it estimates, and the like) are no one's business.
    api.SetVariable("debug_file", "/dev/null");
    const std::string data = snipwell::tessdataFolder(std::getenv("TESSDATA_PREFIX"));
    if (api.Init(data.c_str(), languages.c_str()) != 0) {
        complain("cannot load the languages " + languages + " from " + data);
        return exitWith(ReaderExit::Failed);
    }
    api.SetImage(pix.get());
    std::unique_ptr<char[]> text(api.GetUTF8Text());
    api.End();
    const std::string cleaned = snipwell::cleanedImageText(text ? text.get() : "");
    if (cleaned.empty())
        return exitWith(ReaderExit::NoText);
    std::fwrite(cleaned.data(), 1, cleaned.size(), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? exitWith(ReaderExit::TextFound)
                                    : exitWith(ReaderExit::Failed);
}

} // namespace

int main(int argc, char** argv) {
    // Said, not fatal: a reader at normal priority still reads.
    if (const std::string failure = snipwell::enterIdlePriority(); !failure.empty())
        complain("idle priority: " + failure);
    if (const std::string failure = snipwell::limitProcessorTime(snipwell::readerProcessorSeconds);
        !failure.empty())
        complain("processor time limit: " + failure);
    std::string languages = "chi_sim+eng";
    int next = 1;
    if (argc == 4 && std::string_view(argv[1]) == "--languages") {
        languages = argv[2];
        next = 3;
    }
    if (next != argc - 1 || languages.empty()) {
        std::fputs("usage: snipwell-read-text [--languages LANGS] IMAGE\n", stderr);
        return exitWith(ReaderExit::Usage);
    }
    return readText(argv[next], languages);
}
