#pragma once
// The tournament panel: what the last successful exchange brought (the ranking rows,
// the prizes of the first three places, the player's name, rank and points, the time
// left). It keeps its rows until the next successful exchange replaces them. What the
// reply changes in the store is the session's to settle (TournamentSession).
//
// Fifty rows do not fit one phone screen, so the rows can be shown in pages of
// `rowsPerPage` with the pager's two arrow buttons; 0 shows every row at once.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/tournament/TournamentOtherDate.h"
#include "game/tournament/TournamentUsersList.h"

namespace Services {
struct Context;
}
namespace Menu {
class MenuManager;
}

namespace Tournament {

class TournamentItem;

class TournamentPanel : public engine::Component {
public:
    // Labels wired by the scene; any of them may be absent.
    engine::Ref<engine::Text> txv1User, txv2User, txv3User;
    engine::Ref<engine::Text> txvTime;
    engine::Ref<engine::Text> txvMyName, txvMyRank, txvMyPoints;
    // The parent of the ranking rows, and the row template (its root carries a TournamentItem).
    engine::ObjectRef scrContent;
    engine::ObjectTemplate tournamentItemTemplate;

    // Paging of the rows: rows per page (0: one page) and the distance between rows
    // (world units, downwards from scrContent).
    int rowsPerPage = 0;
    float rowPitch = 0.4f;
    engine::ObjectRef gobPager;  // hidden while there is only one page
    engine::Ref<engine::Button> btnPrevPage, btnNextPage;
    engine::Ref<engine::Text> txvPage;
    engine::ObjectRef gobEmpty;  // shown while the ranking is empty

    // The menu whose tournament this is; unset (the runner's own panel), the back key
    // just hides the panel.
    engine::Ref<Menu::MenuManager> menuManager;
    Services::Context* services = nullptr;  // the process's services, set with the menu

    // Replaces the rows and fills the labels.
    void UpdateUi(const TournamentUsersList& uList, const TournamentOtherDate& oData);
    // Back key on the panel: the menu slides it out and refreshes itself.
    void OnBackPress();

    void ShowPage(int page);
    void BtnNextPage() { ShowPage(_page + 1); }
    void BtnPrevPage() { ShowPage(_page - 1); }
    int Page() const { return _page; }
    int PageCount() const;

    // The live rows in ranking order.
    std::vector<TournamentItem*> Rows() const;
    // The position (from 1) of the highlighted row, or 0 when the player is not listed.
    int MyRow() const { return _myRow; }

    bool HasData() const { return _hasData; }
    const TournamentUsersList& Users() const { return _users; }
    const TournamentOtherDate& OtherData() const { return _otherData; }

private:
    void BuildRows(const TournamentUsersList& uList, int myRank);

    TournamentUsersList _users;
    TournamentOtherDate _otherData;
    bool _hasData = false;
    int _page = 0;
    int _myRow = 0;
};

}  // namespace Tournament
