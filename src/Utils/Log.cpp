// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/Log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

namespace snipwell {

namespace {

// Guards the sink and orders the lines of all threads: a line is handed to the sink, or
// written, whole before the next one starts.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// Created on first use, so logging works even while other static objects are being constructed.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// One write(2) of the line and its line feed, which reaches a pipe as a whole (up to PIPE_BUF
// even beside other processes' writes); repeated only for what a short write left.
void writeToStandardOutput(std::string&& line) {
    line.push_back('\n');
    // What was printed through stdio before goes first.
    std::fflush(stdout);
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        rest.remove_prefix(std::size_t(written));
    }
}

void writeLine(std::string&& line) {
    const std::lock_guard lock(sinkMutex());
    if (const auto& sink = currentSink()) {
        sink(line);
        return;
    }
    writeToStandardOutput(std::move(line));
}

std::string composed(std::string_view component, std::string_view marker, std::string_view text) {
    std::string line;
    // Room for the line feed that writeToStandardOutput() adds.
    line.reserve(component.size() + marker.size() + text.size() + 4);
    line.append("[").append(component).append("] ").append(marker).append(text);
    return line;
}

} // namespace

void Log::info(std::string_view text) const {
    writeLine(composed(component, {}, text));
}

void Log::error(std::string_view text) const {
    writeLine(composed(component, "ERROR: ", text));
}

void Log::continuation(std::string_view text) const {
    writeLine(std::string(text));
}

void setLogSink(LogSink sink) {
    const std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

} // namespace snipwell
