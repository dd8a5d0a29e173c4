#pragma once
// The server's side of its connections, found among the process's open sockets by their ports: the
// HTTP library hands a handler the ports of its connection, not the socket. A held reply looks
// there for whether its client still waits, and stopping ends connections that never send.

namespace sampleserver {

// The open socket that serves the connection from `remotePort` to `localPort` (this process's own
// listening port), or -1. Valid while the connection's handler runs: the library closes it after.
int findConnection(int localPort, int remotePort);

// Whether the client of a connection whose request has been read has gone: it closed the connection
// (a cancel, a killed app) or the connection broke. Does not wait.
bool clientHasLeft(int socket);

// Shuts down (without closing: the serving threads close their own) every connection accepted on
// `localPort`, so that a thread waiting for a request that never comes ends at once.
void shutDownConnections(int localPort);

}  // namespace sampleserver
