/*
 * Turns a tournament entry into form fields and back. MakeTournamentForm fills the struct,
 * ToFormFields lists it in a fixed order for BuildTournamentFormBody, and ExtractTournamentForm
 * reads such a list again, in whatever order the fields come. Five fields are required and psn is
 * optional on both sides.
 */
#include "quorvel/protocol/TournamentForm.h"

#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/Text.h"

namespace quorvel::protocol {

// Both check values are derived from the same id, each with its own set of positions. psn is not
// set here, so a caller that wants one fills it in afterwards.
TournamentForm MakeTournamentForm(std::string_view id, std::int64_t points, std::string_view name,
                                  const RandomInt& random) {
    TournamentForm form;
    form.imi = std::string(id);
    form.eim = MakeCheckValue(id, kEimPositions, random);
    form.iem = MakeCheckValue(id, kIemPositions, random);
    form.pnt = std::to_string(points);
    form.nme = std::string(TrimWhite(name));
    return form;
}

std::vector<FormField> ToFormFields(const TournamentForm& form) {
    std::vector<FormField> fields = {
        {"imi", form.imi}, {"eim", form.eim}, {"iem", form.iem}, {"pnt", form.pnt}, {"nme", form.nme}};
    // An unset psn sends no field at all, which differs from a psn that is set but empty.
    if (form.psn) fields.push_back({"psn", *form.psn});
    return fields;
}

std::string BuildTournamentFormBody(const TournamentForm& form) {
    const std::vector<FormField> fields = ToFormFields(form);
    return BuildForm(fields);
}

std::optional<TournamentForm> ExtractTournamentForm(std::span<const FormField> fields) {
    TournamentForm form;
    struct Slot {
        std::string_view name;
        std::string* target;
        bool seen = false;
    };
    // Each slot points into form, so storing through target fills the result directly. Field names
    // that match no slot are ignored.
    Slot slots[] = {{"imi", &form.imi}, {"eim", &form.eim}, {"iem", &form.iem}, {"pnt", &form.pnt}, {"nme", &form.nme}};
    for (const FormField& field : fields) {
        for (Slot& slot : slots) {
            if (field.name != slot.name) continue;
            if (slot.seen) return std::nullopt;  // a repeated field is ambiguous: refuse it
            slot.seen = true;
            *slot.target = field.value;
        }
    }
    bool numbered = false;
    std::string number;
    for (const FormField& field : fields) {
        if (field.name != "psn") continue;
        if (numbered) return std::nullopt;
        numbered = true;
        number = field.value;
    }
    // Presence is what counts, not content: a required field with an empty value passes, a missing
    // one refuses the form.
    for (const Slot& slot : slots) {
        if (!slot.seen) return std::nullopt;
    }
    if (numbered) form.psn = std::move(number);
    return form;
}

}  // namespace quorvel::protocol
