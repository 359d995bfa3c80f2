// The form body both HTTP clients (desktop and browser) post: the protocol's one encoding,
// the same the server reads back.
#include <vector>

#include "engine/Http.h"
#include "quorvel/protocol/FormCodec.h"

namespace engine {

std::string Http::EncodeForm(const FormFields& fields) {
    std::vector<quorvel::protocol::FormField> form;
    form.reserve(fields.size());
    for (const auto& [name, value] : fields) form.push_back({name, value});
    return quorvel::protocol::BuildForm(form);
}

}  // namespace engine
