/*
 * Keeps the commands in one map created on first use, so registering works at any point of
 * startup.
 */
#include "engine/CommandRegistry.h"

namespace engine {
namespace {
struct Entry {
    CommandRegistry::Handler handler;
    std::string help;
};
std::map<std::string, Entry>& Table() {
    static std::map<std::string, Entry> table;
    return table;
}
}  // namespace

// Registering a name again replaces its handler and help.
void CommandRegistry::Register(const std::string& name, Handler handler, std::string help) {
    Table()[name] = Entry{std::move(handler), std::move(help)};
}

// The pointer leads into the table and stays valid while other names are added.
const CommandRegistry::Handler* CommandRegistry::Find(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second.handler;
}

std::vector<std::pair<std::string, std::string>> CommandRegistry::List() {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [name, e] : Table()) out.emplace_back(name, e.help);
    return out;
}

}  // namespace engine
