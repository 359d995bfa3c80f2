/*
 * Collects sounds, log lines and toasts in bounded lists until they are taken. The installed
 * pointer is atomic and needs no lock, while each recorder's mutex guards its own lists.
 */
#include "engine/Recorder.h"

#include <atomic>
#include <utility>

namespace engine {
namespace {
std::atomic<Recorder*> g_installed{nullptr};

// The caller must hold the recorder's mutex; Take locks it itself.
template <typename T>
void Append(std::vector<T>& list, T item, size_t bound) {
    // Dropping half at once avoids shifting the list on every append: with bound 1000, the 1001st
    // item removes 500 and leaves 501.
    if (list.size() >= bound) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(bound / 2));
    list.push_back(std::move(item));
}

template <typename T>
std::vector<T> Take(std::mutex& mutex, std::vector<T>& list) {
    std::lock_guard lock(mutex);
    return std::exchange(list, {});
}
}  // namespace

Recorder* Recorder::Install(Recorder* recorder) { return g_installed.exchange(recorder); }
Recorder* Recorder::Installed() { return g_installed.load(); }

void Recorder::Played(PlayedSound s) {
    std::lock_guard lock(mutex_);
    Append(played_, std::move(s), 1000);
}

void Recorder::Logged(std::string_view line) {
    std::lock_guard lock(mutex_);
    Append(lines_, std::string(line), 10000);
}

void Recorder::Toasted(std::string_view text) {
    std::lock_guard lock(mutex_);
    Append(shown_, std::string(text), 1000);
}

std::vector<PlayedSound> Recorder::TakePlayed() { return Take(mutex_, played_); }
std::vector<std::string> Recorder::TakeLines() { return Take(mutex_, lines_); }
std::vector<std::string> Recorder::TakeShown() { return Take(mutex_, shown_); }

}  // namespace engine
