/*
 * Finds a loopback port on which nothing listens, by binding a socket to a port the system picks,
 * reading its number back and closing the socket again, so that tests can provoke a failed
 * connection.
 */
#include "support/ClosedPort.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        ADD_FAILURE() << "no socket for a closed port";
        return 0;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0: the system picks a free one, which is free again once closed.
    const bool named = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    ::close(fd);
    if (!named) {
        // Marks the running test as failed but still returns, so callers get 0 and not a usable
        // port.
        ADD_FAILURE() << "no free loopback port";
        return 0;
    }
    return ntohs(addr.sin_port);
}

std::string ClosedAddress() { return "http://127.0.0.1:" + std::to_string(ClosedPort()); }

}  // namespace testsupport
