/*
 * Finds the process's own TCP connections by listing its open descriptors and comparing each
 * socket's port pair, with no table kept between calls. The lookup and the shutdown share the
 * listing and the port test, so descriptors that are not connected IP sockets drop out of both.
 * The check for a departed client works on one given socket and returns at once.
 */
#include "tools/sample-server/connections.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sampleserver {
namespace {

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The local and remote ports of a connected TCP socket; false for anything else.
bool connectedPorts(int fd, int* local, int* remote) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    *local = portOf(address);
    // getsockname stored the address's real size in length, so the full buffer size is set again.
    length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    *remote = portOf(address);
    return *local > 0 && *remote > 0;
}

std::vector<int> openDescriptors() {
    std::vector<int> fds;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        const long fd = std::strtol(name.c_str(), &end, 10);
        if (end && *end == 0 && fd >= 0) fds.push_back(static_cast<int>(fd));
    }
    // The list may include the descriptor the iteration itself had open, closed by now.
    return fds;
}

}  // namespace

int findConnection(int localPort, int remotePort) {
    for (int fd : openDescriptors()) {
        int local = 0, remote = 0;
        if (connectedPorts(fd, &local, &remote) && local == localPort && remote == remotePort) return fd;
    }
    return -1;
}

bool clientHasLeft(int socket) {
    pollfd watched{socket, POLLIN | POLLRDHUP, 0};
    // Zero means nothing to report and a negative result a failed poll; both count as still
    // connected.
    if (poll(&watched, 1, 0) <= 0) return false;
    if (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return true;
    // Readable with the request already read: the end of the stream, unless the client sent more.
    char byte;
    // The peek leaves the byte unread; -1, with nothing to read, is not an end of stream.
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void shutDownConnections(int localPort) {
    for (int fd : openDescriptors()) {
        int local = 0, remote = 0;
        // A client end in this same process has localPort as its remote port, so it is not matched
        // here.
        if (connectedPorts(fd, &local, &remote) && local == localPort) shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace sampleserver
