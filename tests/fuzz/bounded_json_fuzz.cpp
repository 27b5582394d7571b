// Feeds arbitrary text to the bounded JSON parse that every reader of outside text goes
// through. The bound may only refuse what really nests deeper than the limit, or holds a NUL
// byte: for every other text it must give exactly what the plain parser gives, and a refused
// text that the plain parser reads must really be that deep.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "helper/bounded_json.h"

namespace {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects in the value, walked without recursion.
int depthOf(const Json& root) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "bounded parse: %s for %zu bytes\n", what, text.size());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto bounded = pos::parseBoundedJson<Json>(text);
    const Json plain = Json::parse(text.begin(), text.end(), nullptr, false);
    if (bounded) {
        if (plain.is_discarded() || *bounded != plain) fail("differs from the plain parse", text);
        if (depthOf(*bounded) > pos::kMaxJsonDepth) fail("let a deeper value through", text);
        return 0;
    }
    // The plain parser stops at a NUL byte and takes what came before; no JSON text holds one.
    const bool holdsNul = text.find('\0') != std::string_view::npos;
    if (!holdsNul && !plain.is_discarded() && depthOf(plain) <= pos::kMaxJsonDepth) {
        fail("refused a value within the limit", text);
    }
    return 0;
}
