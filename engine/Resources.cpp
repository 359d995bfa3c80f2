/*
 * Maps resource paths to existing files under one process-wide root folder. The root is worked out
 * once, on first use, and SetRoot replaces it for later lookups. Resolve probes the disk on every
 * call and caches nothing.
 */
#include "engine/Resources.h"

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {
std::string& RootRef() {
    // The first that applies wins: a non-empty environment variable, an existing assets folder
    // beside the running binary, the compiled-in default, then "assets" relative to the working
    // directory.
    static std::string root = [] {
        if (const char* env = std::getenv("QUORVEL_ASSETS"); env && *env) return std::string(env);
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const fs::path beside = exe.parent_path() / "assets";
            if (fs::is_directory(beside, ec)) return beside.string();
        }
#ifdef QUORVEL_DEFAULT_ASSETS
        return std::string(QUORVEL_DEFAULT_ASSETS);
#else
        return std::string("assets");
#endif
    }();
    return root;
}
// Null until a check is installed, and Arriving() then answers false.
bool (*g_arriving)() = nullptr;
}  // namespace

void Resources::SetRoot(std::string root) { RootRef() = std::move(root); }
const std::string& Resources::Root() { return RootRef(); }
bool Resources::Arriving() { return g_arriving && g_arriving(); }
void Resources::SetArrivingCheck(bool (*check)()) { g_arriving = check; }

std::optional<std::string> Resources::Resolve(const std::string& path) {
    namespace fs = std::filesystem;
    // Resource paths stay inside the asset folder: no parent steps, no absolute paths.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return std::nullopt;
    // The empty extension comes first, so "Fonts/en.ttf" matches as written before
    // "Fonts/en.ttf.png" is tried.
    static const char* kExtensions[] = {"", ".png", ".ttf", ".otf", ".wav", ".ogg"};
    std::error_code ec;
    for (const char* ext : kExtensions) {
        fs::path candidate = fs::path(RootRef()) / (path + ext);
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

}  // namespace engine
