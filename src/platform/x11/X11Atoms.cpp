// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Atoms.h"

#include "platform/x11/XcbHelpers.h"

#include <xcb/xcb.h>

#include <utility>

namespace snipwell {

namespace {

std::string nameOf(const xcb_get_atom_name_reply_t& reply) {
    // The reply's accessors take a non-const pointer but do not change it.
    auto& unconst = const_cast<xcb_get_atom_name_reply_t&>(reply);
    return std::string(xcb_get_atom_name_name(&unconst),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(&unconst)));
}

} // namespace

xcb_atom_t X11Atoms::atom(const std::string& name) {
    if (auto known = byName.find(name); known != byName.end())
        return known->second;
    const xcb_atom_t value = internAtom(connection, name);
    remember(value, name);
    return value;
}

std::string X11Atoms::name(xcb_atom_t atom) {
    if (auto known = byAtom.find(atom); known != byAtom.end())
        return known->second;
    auto reply =
        owned(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply)
        return {};
    std::string text = nameOf(*reply);
    remember(atom, text);
    return text;
}

std::vector<std::string> X11Atoms::names(const std::vector<xcb_atom_t>& atoms) {
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (xcb_atom_t value : atoms) {
        if (!byAtom.count(value))
            asked.emplace_back(value, xcb_get_atom_name(connection, value));
    }
    for (const auto& [value, cookie] : asked) {
        if (auto reply = owned(xcb_get_atom_name_reply(connection, cookie, nullptr)))
            remember(value, nameOf(*reply));
    }
    std::vector<std::string> found;
    for (xcb_atom_t value : atoms) {
        std::string text = name(value);
        if (!text.empty())
            found.push_back(std::move(text));
    }
    return found;
}

void X11Atoms::remember(xcb_atom_t atom, std::string name) {
    byName[name] = atom;
    byAtom[atom] = std::move(name);
}

} // namespace snipwell
