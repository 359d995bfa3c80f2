#pragma once
// The tournament waiting dialog's component: each time the dialog is shown it posts the
// player's id, check values, week score and name to the game's web server and, on a
// good reply, fills the tournament panel. The exchange is a task of this component, so
// it ends with the dialog; a good reply that arrives after the dialog went away is not
// shown, but what it changes in the store (the tournament's end, a reward) still happens.
//
// Build the dialog object inactive, add this component, wire the fields, then activate
// it; activation starts the exchange.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Http.h"
#include "engine/Ref.h"
#include "engine/Task.h"
#include "engine/ui/Animator.h"
#include "engine/ui/InputField.h"
#include "game/tournament/TournamentOtherDate.h"
#include "game/tournament/TournamentSession.h"
#include "game/tournament/TournamentUsersList.h"
#include "quorvel/protocol/PlayerName.h"

namespace Services {
struct Context;
}
namespace Menu {
class MenuManager;
}

namespace Tournament {

class TournamentPanel;

// How the latest exchange ended (the runner and tests read it).
enum class ExchangeResult {
    None,             // never started
    Running,          // waiting for the server
    NameDialog,       // no usable name: the name dialog is open, nothing was sent
    ConnectionError,  // no connection or an HTTP error status
    ReplyError,       // the reply did not read
    Shown,            // the panel was filled
    Stopped,          // ended with the dialog before the reply was handled
    NameRefused,      // the server refused the stored name: the name dialog asks for another
};

class TournamentManager : public engine::Component {
public:
    // The main animator's trigger that slides the tournament panel in.
    static const std::string Show;
    static const std::string ConnectionErrorText;  // "connection error!!! retry again."
    static const std::string ErrorText;            // "error!!! retry again."
    static const std::string NameShortText;        // "name is short!!!"
    static const std::string NameInvalidText;      // a name the server would refuse
    // The translation keys of those four toasts, in the same order.
    static constexpr const char* ConnectionErrorKey = "cner";
    static constexpr const char* ErrorKey = "err";
    static constexpr const char* NameShortKey = "nmsh";
    static constexpr const char* NameInvalidKey = "nmbad";

    // An entered name has at least this many characters (code points after NFC and
    // trimming; a stored one is posted with 3 or more); the field takes at most
    // kNameLimit, the most the server keeps. The rule is the server's own
    // (quorvel::protocol::CheckPlayerName).
    static constexpr std::size_t kEnteredNameMin = quorvel::protocol::kEnteredNameMinLength;
    static constexpr int kNameLimit = static_cast<int>(quorvel::protocol::kNameMaxLength);

    engine::ObjectRef gobNameDialog;
    engine::Ref<engine::InputField> inpName;
    engine::Ref<TournamentPanel> tournamentPanel;
    // The menu's animator that slides the panel in; taken from menuManager when unset
    // (the dialog is built before the menu's animator exists).
    engine::Ref<engine::Animator> mainAnimator;
    engine::Ref<Menu::MenuManager> menuManager;
    // Settles the replies and counts the posts on the wire; unset, the dialog makes one
    // of its own at its first exchange.
    std::shared_ptr<TournamentSession> session;
    Services::Context* services = nullptr;  // the process's services, set with the menu
    // The dialog's "please wait" content, hidden while the name dialog covers it.
    engine::ObjectRef gobWaiting;

    void OnEnable() override;

    // The exchange task itself. Started by StartExchange, which keeps its handle.
    engine::Task SendToTournament();
    // Starts a new exchange (ending one still running) and returns its handle.
    engine::TaskHandle StartExchange();
    bool IsExchangeRunning() const { return _exchange.IsRunning(); }
    const engine::TaskHandle& ExchangeHandle() const { return _exchange; }

    // A new tournament id: 20 characters drawn uniformly from the 73-character alphabet.
    static std::string CreateReagentCode();
    // The check values of a 20-character id ("" for any other id).
    static std::string CreateEim(const std::string& imei);
    static std::string CreateIem(const std::string& imei);

    void ShowNameDialog();
    void HideNameDialog();
    bool IsNameDialogOpen() const;

    // The name dialog's confirm button: a usable name is stored and the exchange starts
    // again; otherwise a toast says why and the dialog stays open.
    void BtnSetName();
    // What BtnSetName makes of an input: the name to store (in NFC, trimmed), or the
    // toast that refuses it.
    struct EnteredName {
        std::string name;
        std::string toast;  // empty when the name is usable
        std::string toastKey;
        bool ok() const { return toast.empty(); }
    };
    static EnteredName CheckEnteredName(std::string_view input);
    // The same for a stored name before it is posted (3 code points are enough).
    static EnteredName CheckStoredName(std::string_view stored);

    // Back key while the waiting dialog is active: with the name dialog open the exchange
    // stops and both dialogs close; otherwise the waiting dialog leaves through its animation.
    void OnBackPress();

    ExchangeResult LastResult() const;
    // The toast of the latest failed exchange (its English text), else "".
    const std::string& LastToast() const { return _lastToast; }

    // A server reply read: the ranking and the other fields, or why it failed and the
    // toast that says so.
    struct ReadReply {
        std::optional<TournamentUsersList> users;
        TournamentOtherDate otherData;
        std::string toast;
        std::string toastKey;
        std::string why;
        ExchangeResult result = ExchangeResult::ReplyError;
        bool ok() const { return result == ExchangeResult::Shown; }
    };
    static ReadReply ReadTournamentReply(const engine::HttpResponse& response);

private:
    void Fail(const ReadReply& reply);
    // Opens the name dialog with `name` in the box (the stored name to mend, or empty)
    // and, unless empty, the toast of `toastKey`.
    void AskForName(const std::string& name, const std::string& toast, const std::string& toastKey);
    TournamentSession& Session();
    void HideWaitingDialog();
    void ResolveMainAnimator();

    engine::TaskHandle _exchange;
    ExchangeResult _lastResult = ExchangeResult::None;
    std::string _lastToast;
    bool _nameDialogOpen = false;
};

}  // namespace Tournament
