// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakes/FakeClock.h"
#include "fakes/FakePasteboard.h"
#include "fakes/InMemorySettingsStore.h"
#include "history/HistoryViewModel.h"
#include "store/ClipboardStore.h"

#include <QImage>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace snipwell::testing {

// A real history store in a temporary folder, a clipboard in memory and a view model over
// both. Entries are recorded a second apart, so the last one recorded is the newest.
class HistoryFixture : public ::testing::Test {
protected:
    HistoryFixture() {
        store = std::make_unique<ClipboardStore>(folder.path().toStdString(), settings, clock);
        viewModel = std::make_unique<HistoryViewModel>(*store, pasteboard);
    }

    void addText(const std::string& text, const std::string& source = "Editor") {
        // Moves the clock before recording, so no two entries share a time and the order is
        // definite.
        clock.advance(1);
        store->insertOrUpdate(text, source);
    }

    void addFiles(const std::vector<std::string>& paths) {
        clock.advance(1);
        store->insertOrUpdateFile(paths, "Files");
    }

    // A small picture written to `name` in the temporary folder; returns its path.
    std::string writePicture(const std::string& name, QColor color = Qt::red) {
        // The same 40 by 30 that addImage writes into the preview text.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        image.save(QString::fromStdString(path), "PNG");
        return path;
    }

    void addImage(const std::string& path, const std::string& thumbnail, const std::string& hash) {
        clock.advance(1);
        store->insertOrUpdateImage(path, thumbnail, hash, "Image 40×30", "Viewer");
    }

    // Returns a reference into the view model's list, so take a copy if the list may be reloaded
    // before the entry is used. Content that is not listed throws, which fails the test.
    const ClipboardItem& itemNamed(const std::string& content) const {
        for (const auto& item : viewModel->items()) {
            if (item.content == content)
                return item;
        }
        throw std::runtime_error("no entry " + content);
    }

    // Gives -1 when the id is not among the newest 1000 entries.
    long copyCountOf(std::int64_t id) const {
        for (const auto& item : store->fetchRecent(std::nullopt, 1000)) {
            if (item.id == id)
                return item.copyCount;
        }
        return -1;
    }

    std::vector<std::string> contents() const {
        std::vector<std::string> result;
        for (const auto& item : viewModel->items())
            result.push_back(item.content);
        return result;
    }

    // The order of these members matters: they are destroyed in reverse, so the view model goes
    // before the store it refers to, and the store before its clock, settings and folder.
    QTemporaryDir folder;
    InMemorySettingsStore settings;
    FakeClock clock;
    FakePasteboard pasteboard;
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<HistoryViewModel> viewModel;
};

} // namespace snipwell::testing
