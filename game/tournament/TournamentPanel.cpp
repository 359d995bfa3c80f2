/*
 * Turns one tournament result into what the panel shows. UpdateUi keeps copies of the result,
 * rebuilds the ranking rows under scrContent and fills the labels. BuildRows ends in ShowPage,
 * which decides which rows are active and where they stand, and the pager buttons come back to
 * ShowPage with a neighbouring page. The rows have no list of their own: Rows() finds them among
 * the children of scrContent at each call, so page count and layout follow the live scene.
 */
#include "game/tournament/TournamentPanel.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/localisation/UHindi.h"
#include "game/menu/MenuManager.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/services/G.h"
#include "game/tournament/TournamentItem.h"
#include "quorvel/protocol/Text.h"

namespace Tournament {
namespace {

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (auto* t = label.Get()) t->text = text;
}

void SetActive(const engine::ObjectRef& object, bool active) {
    if (auto* o = object.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

}  // namespace

void TournamentPanel::UpdateUi(const TournamentUsersList& uList, const TournamentOtherDate& oData) {
    _users = uList;
    _otherData = oData;
    // Set before BuildRows, whose ShowPage call reads it: the empty-ranking sign needs a result
    // that has arrived.
    _hasData = true;

    const std::string myRank = oData.GetMyRank();
    // 0 matches no row, since rows count from 1; the "51" of an unreadable rank matches none in a
    // list of fifty.
    BuildRows(uList, quorvel::protocol::ParseInt32(myRank).value_or(0));
    SetLabel(txv1User, oData.GetL1Coins());
    SetLabel(txv2User, oData.GetL2Coins());
    SetLabel(txv3User, oData.GetL3Coins());
    SetLabel(txvMyRank, myRank);
    SetLabel(txvMyPoints, oData.GetPoints());
    // Without services the name and the time keep their former text.
    if (!services) return;
    SPP::Spp& spp = services->spp;
    if (auto* name = txvMyName.Get()) Localisation::UHindi::DetectLanguage(spp.GetTournamentName(), *name);
    SetLabel(txvTime, Services::G::SecondsToString(oData.GetTournamentTime()));
}

void TournamentPanel::BuildRows(const TournamentUsersList& uList, int myRank) {
    engine::GameObject* content = scrContent.Get();
    if (!content) return;
    const std::vector<engine::GameObject*> old = content->children();
    for (engine::GameObject* row : old)
        if (!row->destroyed()) engine::Destroy(*row);
    _myRow = 0;
    if (!tournamentItemTemplate) {
        if (!uList.users.empty()) engine::Log::Warn("Tournament panel has no row template: the ranking is not shown");
    } else {
        int n = 0;
        for (const TournamentUser& user : uList.users) {
            // Counted before the component check, so a row without a TournamentItem still uses up
            // its place.
            ++n;
            engine::GameObject& row = tournamentItemTemplate(*content);
            auto* item = row.GetComponent<TournamentItem>();
            if (!item) continue;
            item->SetParams(user.name, n, user.score);
            // The server's rank is the one sure way to the player's row: names need not be unique.
            item->SetHighlighted(n == myRank);
            if (n == myRank) _myRow = n;
        }
    }
    _page = 0;
    ShowPage(0);
}

int TournamentPanel::PageCount() const {
    const int rows = static_cast<int>(Rows().size());
    // No rows still make one page, which keeps the clamp in ShowPage on a valid range.
    if (rowsPerPage <= 0 || rows == 0) return 1;
    // Rounds up: 50 rows at 8 a page give 57 / 8 = 7 pages, the last with 2 rows.
    return (rows + rowsPerPage - 1) / rowsPerPage;
}

void TournamentPanel::ShowPage(int page) {
    const std::vector<TournamentItem*> rows = Rows();
    const int pages = PageCount();
    _page = std::clamp(page, 0, pages - 1);
    const int perPage = rowsPerPage > 0 ? rowsPerPage : static_cast<int>(rows.size());
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        engine::GameObject& row = rows[static_cast<size_t>(i)]->gameObject();
        // Row index 10 at 8 a page is on page 1, slot 2, two pitches below the top.
        const bool shown = i / std::max(perPage, 1) == _page;
        if (row.activeSelf() != shown) row.SetActive(shown);
        row.localPosition = {0, -rowPitch * static_cast<float>(i % std::max(perPage, 1))};
    }
    SetActive(gobPager, pages > 1);
    SetActive(gobEmpty, _hasData && rows.empty());
    if (auto* b = btnPrevPage.Get()) b->SetInteractable(_page > 0);
    if (auto* b = btnNextPage.Get()) b->SetInteractable(_page < pages - 1);
    SetLabel(txvPage, std::to_string(_page + 1) + " / " + std::to_string(pages));
}

std::vector<TournamentItem*> TournamentPanel::Rows() const {
    std::vector<TournamentItem*> rows;
    if (engine::GameObject* content = scrContent.Get()) {
        // Destroyed rows may still be among the children; leaving them out lets a ShowPage
        // straight after a rebuild count only the new ones.
        for (engine::GameObject* child : content->children())
            if (!child->destroyed())
                if (auto* item = child->GetComponent<TournamentItem>()) rows.push_back(item);
    }
    return rows;
}

void TournamentPanel::OnBackPress() {
    Menu::MenuManager* menu = menuManager.Get();
    if (!menu) {
        gameObject().SetActive(false);
        return;
    }
    // A second back while the panel slides out would restart the slide from the start.
    if (const engine::Animator* anim = menu->themeAnim.Get();
        anim && anim->IsPlaying() && anim->currentClip() == Menu::MenuManager::HideTournament)
        return;
    menu->HideTournamentAnim();
}

}  // namespace Tournament
