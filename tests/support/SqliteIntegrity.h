#pragma once
// SQLite's own check of a database file, for the tests that kill a writer midway.
#include <string>

namespace testsupport {

// "ok" when the file at `path` opens and passes PRAGMA integrity_check; otherwise
// SQLite's first complaint, or "cannot open".
std::string IntegrityCheck(const std::string& path);

}  // namespace testsupport
