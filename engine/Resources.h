#pragma once
// Resources by path ("Fonts/en", "Sounds/merg", "Sprites/Dice/t0/3"), resolved to files
// in the asset folder installed with the program: $QUORVEL_ASSETS, else the build's
// asset folder, else "assets" beside the executable.
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    static void SetRoot(std::string root);
    static const std::string& Root();
    // The file for a resource path, trying the usual extensions; nullopt when missing.
    static std::optional<std::string> Resolve(const std::string& path);
    static bool Exists(const std::string& path) { return Resolve(path).has_value(); }
    // Whether assets of the next screens are still on their way (a browser page fetches
    // them while its first screen plays); never where every asset is installed.
    static bool Arriving();
    static void SetArrivingCheck(bool (*check)());
};

}  // namespace engine
