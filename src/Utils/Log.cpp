/*
 * Builds each log line in full and passes it to one process-wide sink, or to standard output while
 * that sink is empty.
 */
#include "Utils/Log.h"

#include <cstdio>
#include <string>

namespace snipwell {

namespace {

// Created on first use, so logging works even while other static objects are being constructed.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void writeLine(std::string_view line) {
    if (const auto& sink = currentSink()) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed at once so that a reader on a pipe sees each line as it happens.
    std::fflush(stdout);
}

} // namespace

void Log::info(std::string_view text) const {
    std::string line;
    // The 3 covers "[" and "] "; in error() the 10 covers "[" and "] ERROR: ".
    line.reserve(component.size() + text.size() + 3);
    line.append("[").append(component).append("] ").append(text);
    writeLine(line);
}

void Log::error(std::string_view text) const {
    std::string line;
    line.reserve(component.size() + text.size() + 10);
    line.append("[").append(component).append("] ERROR: ").append(text);
    writeLine(line);
}

void Log::continuation(std::string_view text) const {
    writeLine(text);
}

void setLogSink(LogSink sink) {
    currentSink() = std::move(sink);
}

} // namespace snipwell
