// SPDX-License-Identifier: GPL-3.0-or-later
// A session manager of the X Session Management Protocol for the tests: it listens on a local
// ICE socket, takes every client that registers, and on a line "logout" on standard input asks
// each to save itself for a shutdown and then tells it to die, as a desktop does at logout.
// Reports on standard output: "manager: SESSION_MANAGER=<address>" once it listens, then
// "manager: registered", "manager: saved" and "manager: closed" per client.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The ICE connections open, and the clients of the session among them.
std::vector<IceConn> connections;
// Filled by newClient and emptied by closeConnection; logout() walks it.
std::vector<SmsConn> clients;

void report(const std::string& line) {
    std::printf("manager: %s\n", line.c_str());
    std::fflush(stdout);
}

// Gives each client a fresh ID, whatever earlier one it names. The library allocates the ID, and
// it is freed once the reply is made.
Status registerClient(SmsConn session, SmPointer, char*) {
    char* id = SmsGenerateClientID(session);
    const Status status = SmsRegisterClientReply(session, id);
    std::free(id);
    report("registered");
    return status;
}

// Grants the interaction at once, with no queue, so several clients may interact at the same time.
void interactRequest(SmsConn session, SmPointer, int) {
    SmsInteract(session);
}

// Each client is told to die as soon as its own save is done, without waiting for the others.
void saveYourselfDone(SmsConn session, SmPointer, Bool) {
    report("saved");
    SmsDie(session);
}

// The order matters: the ICE connection is read from the session before SmsCleanUp frees it, and
// both lists drop their entries before the handles become invalid.
void closeConnection(SmsConn session, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    IceConn connection = SmsGetIceConnection(session);
    std::erase(clients, session);
    std::erase(connections, connection);
    SmsCleanUp(session);
    IceCloseConnection(connection);
    report("closed");
}

// The callback owns the array and each property in it; nothing is kept.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int index = 0; index < count; ++index)
        SmFreeProperty(properties[index]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int index = 0; index < count; ++index)
        std::free(names[index]);
    std::free(names);
}

// Always answers with an empty list, since setProperties stores nothing, so that the client is not
// left waiting for a reply.
void getProperties(SmsConn session, SmPointer) {
    SmsReturnProperties(session, 0, nullptr);
}

// Saves that a client asks for are dropped; they start only from logout().
void ignoreRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Lets the client go on to phase two at once, without waiting for the others to finish phase one.
void ignorePhase2(SmsConn session, SmPointer) {
    SmsSaveYourselfPhase2(session);
}
void ignoreInteractDone(SmsConn, SmPointer, Bool) {}

// Runs when a client opens the protocol, before it registers. Each bit in the mask stands for a
// callback set below, so change the two together. A nonzero result accepts the client.
Status newClient(SmsConn session, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = ignoreInteractDone;
    callbacks->save_yourself_request.callback = ignoreRequest;
    callbacks->save_yourself_phase2_request.callback = ignorePhase2;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    clients.push_back(session);
    return 1;
}

// Local clients of any user may connect: the socket is in the test's own folder.
Bool anyHost(char*) {
    return True;
}

// Only sends the requests; the answers come back through the main loop, which calls
// saveYourselfDone. The flags ask for a full save for a shutdown, with any interaction allowed and
// no hurry.
void logout() {
    for (SmsConn client : clients)
        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
}

} // namespace

int main() {
    char error[256] = "";
    if (!SmsInitialize("snipwell-tests", "1", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    std::vector<IceListenObj> local;
    for (int index = 0; index < listenCount; ++index) {
        char* id = IceGetListenConnectionString(listeners[index]);
        // Keeps only the local transports, so an address such as "tcp/..." is neither announced
        // nor polled.
        if (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0) {
            IceSetHostBasedAuthProc(listeners[index], anyHost);
            local.push_back(listeners[index]);
        }
        std::free(id);
    }
    char* address = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    report(std::string("SESSION_MANAGER=") + address);
    std::free(address);

    for (;;) {
        // Slot 0 is standard input, then come the listeners, then the connections: with two
        // listeners and three connections, slots 1 and 2 are the listeners and 3 to 5 the
        // connections.
        std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
        for (IceListenObj listener : local)
            watched.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        // A copy, because accepting and closing change `connections` during the round while the
        // slots in `watched` must keep matching.
        const std::vector<IceConn> open = connections;
        for (IceConn connection : open)
            watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        // A closed pipe may report only POLLHUP; fgets then finds the end of input and the program
        // ends.
        if (watched[0].revents & (POLLIN | POLLHUP)) {
            char line[64] = "";
            if (!std::fgets(line, sizeof line, stdin))
                return 0;
            if (std::strncmp(line, "logout", 6) == 0)
                logout();
        }
        for (std::size_t index = 0; index < local.size(); ++index) {
            IceAcceptStatus status;
            if (watched[1 + index].revents & POLLIN) {
                // The new connection is polled from the next round on, and its handshake goes on
                // in IceProcessMessages.
                if (IceConn connection = IceAcceptConnection(local[index], &status))
                    connections.push_back(connection);
            }
        }
        for (std::size_t index = 0; index < open.size(); ++index) {
            if (!(watched[1 + local.size() + index].revents & (POLLIN | POLLHUP)))
                continue;
            // The connection may have been closed since the copy was made, and its handle must
            // then not be used.
            if (std::find(connections.begin(), connections.end(), open[index]) == connections.end())
                continue;
            if (IceProcessMessages(open[index], nullptr, nullptr) == IceProcessMessagesIOError) {
                std::erase(connections, open[index]);
                IceCloseConnection(open[index]);
            }
        }
    }
}
