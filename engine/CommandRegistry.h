#pragma once
// Named commands of the headless runner. Each subsystem registers its own; the runner
// parses a line into a name and arguments and prints the JSON object the handler fills.
// A handler returns an empty string on success, or the error text.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct CommandArgs {
    std::vector<std::string> words;  // the line split at blanks, without the command name
    std::string rest;                // the line after the command name, unsplit
};

class CommandRegistry {
public:
    using Handler = std::function<std::string(const CommandArgs& args, nlohmann::json& out)>;
    static void Register(const std::string& name, Handler handler, std::string help = "");
    static const Handler* Find(const std::string& name);
    static std::vector<std::pair<std::string, std::string>> List();  // name, help
};

}  // namespace engine
