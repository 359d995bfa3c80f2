#pragma once
// A loopback address where nothing listens, for tests of a refused connection.
#include <string>

namespace testsupport {

// A port the system just handed out and took back: nothing listens there now.
int ClosedPort();
// "http://127.0.0.1:<ClosedPort()>"
std::string ClosedAddress();

}  // namespace testsupport
