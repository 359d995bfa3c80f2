// A push inbox file's text (anything dropped into the inbox folder): ParseMessage either
// refuses it with a reason or gives a data map of non-empty keys, and never throws. A
// map it gives, written back as {"data": map}, parses to the same map.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzCheck.h"
#include "platform/push/PushService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto parsed = platform::PushService::ParseMessage(text, error);
    if (!parsed) {
        FUZZ_CHECK(!error.empty(), "a refusal has a reason");
        return 0;
    }
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [key, value] : *parsed) {
        FUZZ_CHECK(!key.empty(), "keys are not empty");
        map[key] = value;
    }
    const std::string again = nlohmann::json{{"data", map}}.dump();
    std::string errorAgain;
    FUZZ_CHECK(platform::PushService::ParseMessage(again, errorAgain) == parsed, "the data map reads back");
    return 0;
}
