/*
 * Fills one ranking row and marks the player's own. Each label and image is optional and skipped
 * when unset. SetParams and SetHighlighted touch different parts, so their order does not matter.
 */
#include "game/tournament/TournamentItem.h"

#include "game/localisation/UHindi.h"
#include "game/tournament/TournamentLook.h"
#include "game/ui/Kit.h"
#include "quorvel/protocol/Text.h"

namespace Tournament {
using Kit::ToColor;

void TournamentItem::SetParams(const std::string& nme, int number, std::int64_t points) {
    if (auto* name = txvName.Get()) {
        Localisation::UHindi::DetectLanguage(nme, *name);
        const bool valid = quorvel::protocol::IsValidUtf8(nme);
        // Counts characters, not bytes: 14 Arabic letters take 28 bytes yet keep the 40 px size,
        // and 15 drop to 31. Invalid UTF-8 falls back to its byte count.
        const std::size_t length = valid ? quorvel::protocol::Utf8Length(nme) : nme.size();
        name->fontSize = length > kLongName ? kLongNamePx : kNamePx;
    }
    if (auto* t = txvNumber.Get()) {
        t->text = std::to_string(number);
        // Dark digits read better on the light medals.
        t->color = number >= 1 && number <= 3 ? ToColor(Palette::Ui::textDark) : ToColor(Palette::Ui::text);
    }
    if (auto* t = txvPoint.Get()) t->text = std::to_string(points);
    if (auto* medal = imgMedal.Get()) medal->color = ToColor(Look::MedalColour(number));
}

void TournamentItem::SetHighlighted(bool mine) {
    _highlighted = mine;
    if (auto* body = imgBody.Get()) body->color = ToColor(mine ? Look::myRow : Look::row);
}

}  // namespace Tournament
