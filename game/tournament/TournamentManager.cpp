#include "game/tournament/TournamentManager.h"

#include <algorithm>
#include <chrono>

#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/menu/MenuManager.h"
#include "game/persistence/Spp.h"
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

// Posts sent and not yet answered, also those whose dialog went away, and when the last
// one left. A reply comes within the request's timeout; one that never comes (dropped at
// shutdown) stops counting after that.
int g_postsInFlight = 0;
std::chrono::steady_clock::time_point g_lastPost;
constexpr std::chrono::seconds kPostTimeout{10};

bool EarlierPostUnanswered() {
    return g_postsInFlight > 0 &&
           std::chrono::steady_clock::now() - g_lastPost < kPostTimeout + std::chrono::seconds(2);
}

int EngineRandom(int minInclusive, int maxExclusive) { return engine::Random::Range(minInclusive, maxExclusive); }

engine::FormFields MakeForm(const std::string& id, int weekScore, const std::string& name) {
    p::TournamentForm form{id,
                           TournamentManager::CreateEim(id),
                           TournamentManager::CreateIem(id),
                           std::to_string(weekScore),
                           name,
                           PostNumberToSend()};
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

// The server settles a reward in the one reply that carries it and counts the week
// score it was sent; a reply whose dialog went away meanwhile (the back key, a second
// exchange) still ends that tournament in the store and pays its reward.
void TournamentManager::SettleAbandonedReply(engine::HttpResponse response) {
    const ReadReply reply = ReadTournamentReply(response);
    if (!reply.ok()) return;
    const int reward = SettleInStore(reply.otherData);
    engine::Log::Write("Tournament reply after its dialog closed: stored" +
                       (reward > 0 ? ", reward of " + std::to_string(reward) + " coins paid" : std::string()));
    if (reward <= 0) return;
    if (auto* menu = engine::World::Get().FindObjectOfType<Menu::MenuManager>()) menu->ShowDialogCoin(reward);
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
    if (auto* menu = engine::World::Get().FindObjectOfType<Menu::MenuManager>(true)) mainAnimator = menu->themeAnim;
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
    std::string id(p::TrimWhite(SPP::Spp::Instance().GetTournamentImei()));
    if (!p::IsValidTournamentId(id)) {
        id = CreateReagentCode();
        SPP::Spp::Instance().SetTournamentImei(id);
    }

    const std::string name(p::TrimWhite(SPP::Spp::Instance().GetTournamentName()));
    // Two characters or fewer: the name dialog asks for one (the server wants at least three).
    if (p::Utf8Length(name) < p::kNameMinLength) {
        _lastResult = ExchangeResult::NameDialog;
        ShowNameDialog();
        co_return;
    }

    // The week score goes to the server as points to add and starts from 0 again with the
    // reply; while an earlier post (of a dialog closed and opened again) is unanswered, the
    // same points would count twice, so this one waits for that reply first.
    while (EarlierPostUnanswered()) co_await engine::NextFrame();
    const std::string url = Services::Settings::ServerAddress() + std::string(p::kLeaderPath);
    ++g_postsInFlight;
    g_lastPost = std::chrono::steady_clock::now();
    const engine::HttpResponse response =
        co_await engine::Http::PostForm(url, MakeForm(id, SPP::Spp::Instance().GetWeekScore(), name),
                                        static_cast<double>(kPostTimeout.count()))
            .OrIfAbandoned([](engine::HttpResponse late) {
                g_postsInFlight = std::max(0, g_postsInFlight - 1);
                SettleAbandonedReply(std::move(late));
            });
    g_postsInFlight = std::max(0, g_postsInFlight - 1);
    ReadReply reply = ReadTournamentReply(response);
    if (!reply.ok()) {
        Fail(reply);
        co_return;
    }
    const auto& users = *reply.users;
    const TournamentOtherDate& otherData = reply.otherData;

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
    Services::Toast::ShowWord(reply.toastKey);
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
    // Typing goes straight into the field.
    if (auto* field = inpName.Get(); field && field->gameObject().activeInHierarchy()) field->Focus();
}

void TournamentManager::HideNameDialog() {
    _nameDialogOpen = false;
    if (auto* dialog = gobNameDialog.Get()) dialog->SetActive(false);
    if (auto* waiting = gobWaiting.Get()) waiting->SetActive(true);
}

TournamentManager::EnteredName TournamentManager::CheckEnteredName(std::string_view input) {
    const std::string_view trimmed = p::TrimWhite(input);
    if (!p::IsValidUtf8(trimmed) || p::Utf8Length(trimmed) < kEnteredNameMin) return {"", NameShortText, NameShortKey};
    // Stored, a name the server refuses would fail every later exchange with no way
    // back to this dialog, so it is refused here.
    auto name = p::NormalizePlayerName(trimmed);
    if (!name) return {"", NameInvalidText, NameInvalidKey};
    return {std::move(*name), "", ""};
}

void TournamentManager::BtnSetName() {
    const std::string input = inpName ? inpName->text() : std::string();
    EnteredName entered = CheckEnteredName(input);
    if (!entered.ok()) {
        Services::Toast::ShowWord(entered.toastKey);
        return;
    }
    SPP::Spp::Instance().SetTournamentName(entered.name);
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
