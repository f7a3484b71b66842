#pragma once
// Thin wrappers over local SOCK_SEQPACKET sockets: each send is one
// message and each receive takes at most one message. Every call is
// non-blocking; results are 0 or an errno value unless stated otherwise.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace rdx::pipe {

struct ListeningSocket {
    int fd = -1;
    dev_t device = 0;   // identity of the socket file we created
    ino_t inode = 0;
};

// Binds and listens at path; the socket file gets mode 0600. A socket file
// whose server is gone is replaced. A live server (EADDRINUSE) or a file
// of another kind (EEXIST) at that path is left alone and fails the call.
int listenAt(const std::string& path, ListeningSocket& listener);

// Removes the socket file only while it is still the one listener created.
void removeSocketFile(const std::string& path, const ListeningSocket& listener);

// ECONNREFUSED means nobody listens there, EAGAIN that the server's queue is full.
int connectTo(const std::string& path, int& fd);

int acceptFrom(int listenFd, int& fd);

// Whether the process at the other end runs under our effective user id.
bool peerIsSameUser(int fd);

// Whether the other end has closed its side.
bool peerHasHungUp(int fd);

// Size of the next queued message, which stays queued; -1 with errno set.
// 0 is either an empty message or the end of the stream (see peerHasHungUp).
ssize_t nextMessageLength(int fd);

// Takes the next message; -1 with errno set.
ssize_t receiveMessage(int fd, void* buffer, std::size_t capacity);

// Sends one message; -1 with errno set. Never raises SIGPIPE.
ssize_t sendMessage(int fd, const void* data, std::size_t count);

} // namespace rdx::pipe
