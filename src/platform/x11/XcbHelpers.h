// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xproto.h>

#include <cstdlib>
#include <memory>
#include <string_view>

struct xcb_connection_t;

namespace snipwell {

// Frees what xcb hands over to its caller: a reply, an event or an error.
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

// A reply, event or error of xcb, owned; empty for a failed request.
template <typename Reply> using XcbPointer = std::unique_ptr<Reply, XcbFree>;

template <typename Reply> XcbPointer<Reply> owned(Reply* reply) {
    return XcbPointer<Reply>(reply);
}

enum class AtomLookup { CreateIfMissing, OnlyIfExists };

// The atom of `name`, asked of the server in one round trip. XCB_ATOM_NONE when the server
// cannot be asked and, with OnlyIfExists, when it knows no atom of that name.
xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name,
                      AtomLookup lookup = AtomLookup::CreateIfMissing);

// The xcb connection of the running Qt application; nothing before it exists or when it does
// not run on X11.
xcb_connection_t* qtX11Connection();

} // namespace snipwell
