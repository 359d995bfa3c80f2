#pragma once
// The two programs' flags, read alike by Boost.Program_options: every flag by its whole
// name only (no abbreviations), no stray word, --help and --version answered. Included by
// the desktop programs' main() only (the browser build has no command line).
#include <iostream>
#include <optional>
#include <string>

#include <boost/program_options.hpp>

namespace App {

// The flags read from the command line; nullopt with the exit code in `exitCode` when the
// program ends here: 0 after --help (`about`, then the flags) or --version, 2 after a
// message on standard error.
inline std::optional<boost::program_options::variables_map> ReadFlags(
    const std::string& program, const std::string& version, const std::string& about, int argc, char** argv,
    const boost::program_options::options_description& flags, int& exitCode,
    const boost::program_options::positional_options_description& positional = {}) {
    namespace po = boost::program_options;
    po::variables_map args;
    try {
        po::store(po::command_line_parser(argc, argv)
                      .options(flags)
                      .positional(positional)
                      .style(po::command_line_style::default_style & ~po::command_line_style::allow_guessing)
                      .run(),
                  args);
    } catch (const po::error& e) {
        std::cerr << program << ": " << e.what() << " (" << program << " --help lists the flags)\n";
        exitCode = 2;
        return std::nullopt;
    }
    exitCode = 0;
    if (args.count("help")) {
        std::cout << about << flags;
        return std::nullopt;
    }
    if (args.count("version")) {
        std::cout << program << " " << version << "\n";
        return std::nullopt;
    }
    return args;
}

}  // namespace App
