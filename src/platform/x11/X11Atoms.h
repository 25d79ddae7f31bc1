// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xproto.h>

#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace snipwell {

// The atoms of one xcb connection by name and the names of atoms, each asked of the X server
// once. Not thread-safe: used by the thread that owns the connection.
class X11Atoms final {
public:
    explicit X11Atoms(xcb_connection_t* connection) : connection(connection) {}

    // XCB_ATOM_NONE when the server cannot be asked.
    xcb_atom_t atom(const std::string& name);
    // The empty text when the atom has no name.
    std::string name(xcb_atom_t atom);
    // The names of a list of atoms in its order, those without a name left out; all new names
    // are asked at once, in one round trip.
    std::vector<std::string> names(const std::vector<xcb_atom_t>& atoms);

private:
    void remember(xcb_atom_t atom, std::string name);

    xcb_connection_t* connection;
    std::map<std::string, xcb_atom_t> byName;
    std::map<xcb_atom_t, std::string> byAtom;
};

} // namespace snipwell
