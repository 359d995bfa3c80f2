#include "game/tournament/TournamentManager.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/menu/MenuManager.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/services/Settings.h"
#include "game/services/Toast.h"
#include "game/tournament/TournamentOtherDate.h"
#include "game/tournament/TournamentPanel.h"
#include "game/tournament/TournamentUsersList.h"
#include "game/ui/DialogEvent.h"
#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/PlayerName.h"
#include "quorvel/protocol/Text.h"
#include "quorvel/protocol/TournamentForm.h"
#include "quorvel/protocol/TournamentId.h"
#include "quorvel/protocol/TournamentReply.h"

namespace Tournament {
namespace {

namespace p = quorvel::protocol;

int EngineRandom(int minInclusive, int maxExclusive) { return engine::Random::Range(minInclusive, maxExclusive); }

engine::FormFields MakeForm(const SPP::Spp& spp, const std::string& id, int weekScore, const std::string& name) {
    p::TournamentForm form{id,
                           TournamentManager::CreateEim(id),
                           TournamentManager::CreateIem(id),
                           std::to_string(weekScore),
                           name,
                           PostNumberToSend(spp)};
    engine::FormFields fields;
    for (auto& field : p::ToFormFields(form)) fields.emplace_back(std::move(field.name), std::move(field.value));
    return fields;
}

}  // namespace

TournamentManager::ReadReply TournamentManager::ReadTournamentReply(const engine::HttpResponse& response) {
    ReadReply reply;
    if (!response.ok()) {
        reply.toast = ConnectionErrorText;
        reply.toastKey = ConnectionErrorKey;
        reply.why = response.networkError ? response.error : "HTTP status " + std::to_string(response.status);
        reply.result = ExchangeResult::ConnectionError;
        return reply;
    }
    // The protocol's reader is the one the server's own tests read its replies with, so
    // both ends agree on every check (lengths, the 8 fields, the ranking's members).
    p::TournamentReplyResult read = p::ParseTournamentReply(response.body);
    if (read.NameRefused()) {
        reply.toast = NameInvalidText;
        reply.toastKey = NameInvalidKey;
        reply.why = "the server refused the name";
        reply.result = ExchangeResult::NameRefused;
        return reply;
    }
    if (!read.Ok()) {
        reply.toast = ErrorText;
        reply.toastKey = ErrorKey;
        reply.why = p::ReplyErrorName(read.error);
        reply.result = ExchangeResult::ReplyError;
        return reply;
    }
    reply.users = TournamentUsersList{std::move(read.reply.users)};
    reply.otherData = TournamentOtherDate(std::move(read.reply.other));
    reply.result = ExchangeResult::Shown;
    return reply;
}

const std::string TournamentManager::Show = "show tournament";
const std::string TournamentManager::ConnectionErrorText = "connection error!!! retry again.";
const std::string TournamentManager::ErrorText = "error!!! retry again.";
const std::string TournamentManager::NameShortText = "name is short!!!";
const std::string TournamentManager::NameInvalidText = "This name has characters that are not allowed";

void TournamentManager::OnEnable() {
    ResolveMainAnimator();
    StartExchange();
}

void TournamentManager::ResolveMainAnimator() {
    if (mainAnimator) return;
    // The dialog is built before the menu's animator exists; by the time it is shown it does.
    if (auto* menu = menuManager.Get()) mainAnimator = menu->themeAnim;
}

TournamentSession& TournamentManager::Session() {
    if (!session) session = std::make_shared<TournamentSession>(services->spp);
    return *session;
}

engine::TaskHandle TournamentManager::StartExchange() {
    if (_exchange.IsRunning()) _exchange.Stop();
    // Each exchange decides again whether a name is needed.
    if (IsNameDialogOpen()) HideNameDialog();
    if (auto* waiting = gobWaiting.Get()) waiting->SetActive(true);
    _lastResult = ExchangeResult::Running;
    _lastToast.clear();
    _exchange = StartCoroutine(SendToTournament());
    return _exchange;
}

std::string TournamentManager::CreateReagentCode() { return p::MakeTournamentId(EngineRandom); }

std::string TournamentManager::CreateEim(const std::string& imei) {
    return p::MakeCheckValue(imei, p::kEimPositions, EngineRandom);
}

std::string TournamentManager::CreateIem(const std::string& imei) {
    return p::MakeCheckValue(imei, p::kIemPositions, EngineRandom);
}

engine::Task TournamentManager::SendToTournament() {
    _lastResult = ExchangeResult::Running;
    // A stored id the server could never accept (wrong length, or a character outside
    // the alphabet) is replaced, so a damaged id cannot lock the player out for good.
    std::string id(p::TrimWhite(services->spp.GetTournamentImei()));
    if (!p::IsValidTournamentId(id)) {
        id = CreateReagentCode();
        services->spp.SetTournamentImei(id);
    }

    const std::string name(p::TrimWhite(services->spp.GetTournamentName()));
    // A name the server would refuse (two characters or fewer, the first time none) is
    // asked for again rather than posted.
    const EnteredName stored = CheckStoredName(name);
    if (!stored.ok()) {
        _lastResult = ExchangeResult::NameDialog;
        // Too short (none at all, the first time) is what the dialog's title asks for;
        // a name with refused characters is shown to be mended, with the reason.
        if (stored.toastKey == NameShortKey) AskForName("", "", "");
        else AskForName(name, stored.toast, stored.toastKey);
        co_return;
    }

    // While an earlier post (of a dialog closed and opened again) is unanswered, the
    // same week score would count twice, so this one waits for that reply first.
    Session();
    const std::shared_ptr<TournamentSession> shared = session;
    while (shared->EarlierPostUnanswered()) co_await engine::NextFrame();
    const std::string url = services->settings.ServerAddress() + std::string(p::kLeaderPath);
    shared->PostSent();
    // The server counted the week score and paid any reward in a reply whose dialog went
    // away: it is settled though no dialog shows it. (Named here, not a temporary of the
    // awaited expression, which GCC 12's coroutines mishandle.)
    std::function<void(engine::HttpResponse)> abandoned = [shared](engine::HttpResponse late) {
        shared->PostAnswered();
        const ReadReply reply = ReadTournamentReply(late);
        if (!reply.ok()) return;
        engine::Log::Write("Tournament reply after its dialog closed: stored");
        shared->Settle(reply.otherData);
    };
    const engine::HttpResponse response =
        co_await engine::Http::PostForm(url, MakeForm(services->spp, id, services->spp.GetWeekScore(), name),
                                        static_cast<double>(TournamentSession::kPostTimeout.count()))
            .OrIfAbandoned(std::move(abandoned));
    shared->PostAnswered();
    ReadReply reply = ReadTournamentReply(response);
    if (reply.result == ExchangeResult::NameRefused) {
        // The stored name can never be posted: the player names themself again, and
        // the week score waits for the next accepted post.
        engine::Log::Write("Tournament exchange: " + reply.why);
        _lastResult = ExchangeResult::NameRefused;
        const EnteredName entered = CheckEnteredName(name);
        AskForName(name, entered.ok() ? reply.toast : entered.toast, entered.ok() ? reply.toastKey : entered.toastKey);
        co_return;
    }
    if (!reply.ok()) {
        Fail(reply);
        co_return;
    }
    const auto& users = *reply.users;
    const TournamentOtherDate& otherData = reply.otherData;

    shared->Settle(otherData);
    if (auto* panel = tournamentPanel.Get()) panel->UpdateUi(users, otherData);
    else engine::Log::Warn("Tournament panel missing: the reply is not shown");
    if (auto* animator = mainAnimator.Get()) animator->SetTrigger(Show);
    _lastResult = ExchangeResult::Shown;
    HideWaitingDialog();
}

void TournamentManager::Fail(const ReadReply& reply) {
    engine::Log::Write("Tournament exchange failed: " + reply.why);
    _lastResult = reply.result;
    _lastToast = reply.toast;
    Services::Toast::ShowWord(services->languages, reply.toastKey);
    // Switched off at once; this also ends the exchange task.
    gameObject().SetActive(false);
}

void TournamentManager::HideWaitingDialog() {
    if (auto* dialog = gameObject().GetComponent<Kit::DialogEvent>()) dialog->OnBackPress();
    else gameObject().SetActive(false);
}

void TournamentManager::ShowNameDialog() {
    _nameDialogOpen = true;
    if (auto* waiting = gobWaiting.Get()) waiting->SetActive(false);
    if (auto* dialog = gobNameDialog.Get()) dialog->SetActive(true);
    if (auto* field = inpName.Get()) {
        // What the box shows (and its counter) starts from its real content.
        field->SetText(field->text());
        // Typing goes straight into the field.
        if (field->gameObject().activeInHierarchy()) field->Focus();
    }
}

void TournamentManager::AskForName(const std::string& name, const std::string& toast, const std::string& toastKey) {
    if (auto* field = inpName.Get()) field->SetText(name);
    ShowNameDialog();
    _lastToast = toast;
    if (!toastKey.empty()) Services::Toast::ShowWord(services->languages, toastKey);
}

void TournamentManager::HideNameDialog() {
    _nameDialogOpen = false;
    if (auto* dialog = gobNameDialog.Get()) dialog->SetActive(false);
    if (auto* waiting = gobWaiting.Get()) waiting->SetActive(true);
}

namespace {

TournamentManager::EnteredName Checked(std::string_view input, std::size_t minLength) {
    // The server's own rule, so that a stored name is one the server keeps.
    p::NameCheck check = p::CheckPlayerName(input, minLength);
    if (check.name) return {std::move(*check.name), "", ""};
    if (check.problem == p::NameProblem::kShort)
        return {"", TournamentManager::NameShortText, TournamentManager::NameShortKey};
    return {"", TournamentManager::NameInvalidText, TournamentManager::NameInvalidKey};
}

}  // namespace

TournamentManager::EnteredName TournamentManager::CheckEnteredName(std::string_view input) {
    return Checked(input, kEnteredNameMin);
}

TournamentManager::EnteredName TournamentManager::CheckStoredName(std::string_view stored) {
    return Checked(stored, p::kNameMinLength);
}

void TournamentManager::BtnSetName() {
    const std::string input = inpName ? inpName->text() : std::string();
    EnteredName entered = CheckEnteredName(input);
    if (!entered.ok()) {
        Services::Toast::ShowWord(services->languages, entered.toastKey);
        return;
    }
    services->spp.SetTournamentName(entered.name);
    if (auto* field = inpName.Get()) field->SetText("");
    HideNameDialog();
    StartExchange();
}

bool TournamentManager::IsNameDialogOpen() const {
    if (auto* dialog = gobNameDialog.Get()) return dialog->activeSelf();
    return _nameDialogOpen;
}

void TournamentManager::OnBackPress() {
    if (IsNameDialogOpen()) {
        if (auto* field = inpName.Get()) field->SetText("");
        StopAllCoroutines();
        HideNameDialog();
        // Leaving as it is, the dialog shows no "please wait" for an exchange that stopped.
        if (auto* waiting = gobWaiting.Get()) waiting->SetActive(false);
        HideWaitingDialog();
        return;
    }
    if (gameObject().activeSelf()) HideWaitingDialog();
}

ExchangeResult TournamentManager::LastResult() const {
    // A task that ended without reaching an outcome was stopped with its dialog.
    if (_lastResult == ExchangeResult::Running && !_exchange.IsRunning()) return ExchangeResult::Stopped;
    return _lastResult;
}

}  // namespace Tournament
