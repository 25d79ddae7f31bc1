// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gnome/GnomeCustomShortcut.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace snipwell {

namespace {

// Keeps one keyboard shortcut of the program in GNOME's settings. It takes two places: the name,
// command and binding under a fixed path, and that path in a list shared with other shortcuts.
// Storing fills the fields before listing the path; removing unlists the path before resetting the
// fields. Both schemas are checked before any settings object is made, because GLib ends the
// process when asked for a schema that is not installed.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsHandle = std::unique_ptr<GSettings, ObjectUnref>;

bool hasSchema(const char* id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return false;
    // TRUE extends the search to the parent sources. The default source stays GLib's own, while a
    // schema found here carries a reference that must be released.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (schema == nullptr)
        return false;
    g_settings_schema_unref(schema);
    return true;
}

std::vector<std::string> readList(GSettings* settings) {
    std::vector<std::string> paths;
    gchar** stored = g_settings_get_strv(settings, GnomeCustomShortcut::listKey);
    for (gchar** path = stored; path != nullptr && *path != nullptr; ++path)
        paths.emplace_back(*path);
    g_strfreev(stored);
    return paths;
}

bool writeList(GSettings* settings, const std::vector<std::string>& paths) {
    std::vector<const gchar*> values;
    // The pointers borrow from `paths`, which must stay unchanged until the call returns. GLib
    // finds the end by the null, so an empty list is a lone null.
    for (const std::string& path : paths)
        values.push_back(path.c_str());
    values.push_back(nullptr);
    return g_settings_set_strv(settings, GnomeCustomShortcut::listKey, values.data()) != FALSE;
}

SettingsHandle listSettings() {
    return SettingsHandle(g_settings_new(GnomeCustomShortcut::listSchema));
}

bool listsOurEntry(const std::vector<std::string>& paths) {
    return std::find(paths.begin(), paths.end(), GnomeCustomShortcut::entryPath) != paths.end();
}

// The entry's schema is relocatable and has no path of its own, so the path must be given with it.
SettingsHandle entrySettings() {
    return SettingsHandle(
        g_settings_new_with_path(GnomeCustomShortcut::entrySchema, GnomeCustomShortcut::entryPath));
}

} // namespace

bool GnomeCustomShortcut::isAvailable() const {
    return hasSchema(listSchema) && hasSchema(entrySchema);
}

bool GnomeCustomShortcut::isListed() const {
    return isAvailable() && listsOurEntry(readList(listSettings().get()));
}

bool GnomeCustomShortcut::put(const DesktopShortcut& shortcut) {
    if (!isAvailable())
        return false;
    const SettingsHandle entry = entrySettings();
    // The entry first, so that the listed path never names a half-written shortcut.
    const bool written = g_settings_set_string(entry.get(), "name", shortcut.name.c_str()) &&
                         g_settings_set_string(entry.get(), "command", shortcut.command.c_str()) &&
                         g_settings_set_string(entry.get(), "binding", shortcut.binding.c_str());
    if (!written)
        return false;
    const SettingsHandle list = listSettings();
    std::vector<std::string> paths = readList(list.get());
    // A path already listed stays where it is: a changed shortcut rewrites only its fields, and
    // the list gains no duplicate.
    if (!listsOurEntry(paths)) {
        paths.emplace_back(entryPath);
        if (!writeList(list.get(), paths))
            return false;
    }
    return true;
}

bool GnomeCustomShortcut::remove() {
    if (!isAvailable())
        return false;
    const SettingsHandle list = listSettings();
    std::vector<std::string> paths = readList(list.get());
    std::vector<std::string> kept;
    for (std::string& path : paths) {
        if (path != entryPath)
            kept.push_back(std::move(path));
    }
    // Moving strings out leaves the size of `paths` as it was, so a difference means our path was
    // dropped, once or repeatedly. An unchanged list is not written back, but the fields are still
    // reset.
    if (kept.size() != paths.size() && !writeList(list.get(), kept))
        return false;
    const SettingsHandle entry = entrySettings();
    for (const char* key : {"name", "command", "binding"})
        g_settings_reset(entry.get(), key);
    return true;
}

bool inGnomeSession() {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktops == nullptr)
        return false;
    std::string_view rest(desktops);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // Names are compared whole and with case. "ubuntu:GNOME" fails on "ubuntu", loses its
        // first 7 characters and matches on "GNOME", where the missing colon makes substr() take
        // all the rest.
        if (rest.substr(0, colon) == "GNOME")
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

} // namespace snipwell
