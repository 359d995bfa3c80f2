#pragma once
// One row of the tournament ranking: position, name and points. Names come from other
// players in any script, so they go on the label through the script detection of the
// localisation (Latin and Arabic through the right-to-left fixer, Hindi converted for
// its font). The first three places wear gold, silver and bronze; the player's own
// row can be highlighted.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Tournament {

class TournamentItem : public engine::Component {
public:
    engine::Ref<engine::Text> txvName;
    engine::Ref<engine::Text> txvNumber;
    engine::Ref<engine::Text> txvPoint;
    // Look, optional: the row's body and the disc behind the position.
    engine::Ref<engine::Image> imgBody;
    engine::Ref<engine::Image> imgMedal;

    // Names longer than this are drawn smaller so that 24 characters stay on one line.
    static constexpr std::size_t kLongName = 14;
    static constexpr float kNamePx = 40;
    static constexpr float kLongNamePx = 31;

    void SetParams(const std::string& nme, int number, std::int64_t points);
    // The player's own row stands out from the others.
    void SetHighlighted(bool mine);
    bool highlighted() const { return _highlighted; }

private:
    bool _highlighted = false;
};

}  // namespace Tournament
