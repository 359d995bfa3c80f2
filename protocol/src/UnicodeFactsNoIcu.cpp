// A build without ICU (the browser): the rule reads the generated tables.
#include "quorvel/protocol/UnicodeFacts.h"

namespace quorvel::protocol {

const UnicodeFacts* IcuUnicodeFacts() { return nullptr; }

const UnicodeFacts& BuildUnicodeFacts() { return TableUnicodeFacts(); }

}  // namespace quorvel::protocol
