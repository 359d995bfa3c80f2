#include "game/services/Toast.h"

#include "engine/ui/Toast.h"

namespace Services {

// A long toast, as the phone shows it.
void Toast::Show(const std::string& toastText) { engine::ToastOverlay::Show(toastText, 3.5); }

}  // namespace Services
