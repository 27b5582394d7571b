/*
 * Converts faults between their text form and the Fault struct. parse splits off the endpoint,
 * checks it against endpointNames, then walks the comma-separated items and throws
 * std::invalid_argument at the first one it cannot accept. Whether the items together amount to a
 * fault is decided after the last one. describe writes the same syntax in a fixed order, whatever
 * the order of the parsed text.
 */
#include "fault.h"

#include <algorithm>
#include <stdexcept>

#include "decimal_text.h"
#include "endpoint.h"

namespace pos::backoffice {

namespace {

// An item without a value, such as a bare "delay", arrives with an empty value and is refused like
// "delay=abc". The message quotes the whole item.
long long wholeValue(const std::string& item, const std::string& value) {
    auto number = parseWhole(value);
    if (!number) {
        throw std::invalid_argument("\"" + item + "\" needs a whole number");
    }
    return *number;
}

}  // namespace

Fault Fault::parse(const std::string& text) {
    // Only the first colon separates, so later ones stay in the items, for instance inside an
    // order id.
    const auto colon = text.find(':');
    if (colon == std::string::npos) {
        throw std::invalid_argument("expected ENDPOINT:FAULT in \"" + text + "\"");
    }
    Fault fault;
    fault.endpoint = text.substr(0, colon);
    const auto& names = endpointNames();
    if (fault.endpoint != "*" &&
        std::find(names.begin(), names.end(), fault.endpoint) == names.end()) {
        throw std::invalid_argument("unknown endpoint \"" + fault.endpoint + "\"");
    }
    std::string rest = text.substr(colon + 1);
    std::size_t start = 0;
    // The comparison includes the end so that an empty list or a trailing comma yields an empty
    // item, which is refused as unknown. For "delay=5,drop", of length 12, the items start at 0
    // and 8; start then becomes 13 and the loop ends.
    while (start <= rest.size()) {
        const auto end = std::min(rest.find(',', start), rest.size());
        const std::string item = rest.substr(start, end - start);
        start = end + 1;
        const auto equals = item.find('=');
        // Without an equals sign this takes the whole item as the key. With several, the first one
        // separates and the rest belong to the value.
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        // A fault has a single kind, so a second kind item is refused even when it repeats the
        // first. The other items have no such check: when one is repeated, the last value counts.
        auto setKind = [&](Kind kind) {
            if (fault.kind != Kind::None) {
                throw std::invalid_argument(
                    "one of status, drop, drop-after, refuse, malformed, empty only");
            }
            fault.kind = kind;
        };
        if (key == "delay") {
            fault.delayMs = static_cast<unsigned>(wholeValue(item, value));
        } else if (key == "status") {
            setKind(Kind::Status);
            fault.status = static_cast<unsigned>(wholeValue(item, value));
            if (fault.status < 100 || fault.status > 599) {
                throw std::invalid_argument("status must be 100 to 599");
            }
        } else if (key == "drop") {
            setKind(Kind::Drop);
        } else if (key == "drop-after") {
            setKind(Kind::DropAfter);
        } else if (key == "refuse") {
            setKind(Kind::Refuse);
        } else if (key == "id") {
            if (value.empty()) {
                throw std::invalid_argument("\"id\" needs an order id");
            }
            // Kept as text, unlike the other values, because FaultSet::take compares it with the
            // order ids as strings.
            fault.orderId = value;
        } else if (key == "rate") {
            fault.rate = static_cast<int>(wholeValue(item, value));
            if (*fault.rate < 1 || *fault.rate > 100) {
                throw std::invalid_argument("rate must be 1 to 100");
            }
        } else if (key == "malformed") {
            setKind(Kind::Malformed);
        } else if (key == "empty") {
            setKind(Kind::Empty);
        } else if (key == "hollow") {
            setKind(Kind::Hollow);
        } else if (key == "blank") {
            setKind(Kind::Blank);
        } else if (key == "offset") {
            fault.offset = wholeValue(item, value);
        } else if (key == "times") {
            fault.times = static_cast<int>(wholeValue(item, value));
            if (*fault.times < 1) {
                throw std::invalid_argument("times must be at least 1");
            }
        } else {
            throw std::invalid_argument("unknown fault \"" + item + "\"");
        }
    }
    // The offset, id, rate and times only narrow down when a fault strikes, so
    // "getProducts:rate=50" is refused, and so is a lone "delay=0".
    if (fault.kind == Kind::None && fault.delayMs == 0) {
        throw std::invalid_argument("the fault does nothing");
    }
    return fault;
}

std::string Fault::describe() const {
    std::string text = endpoint + ":";
    auto add = [&text](const std::string& item) {
        if (text.back() != ':') {
            text += ',';
        }
        text += item;
    };
    // Zero stands for no delay and is left out.
    if (delayMs) {
        add("delay=" + std::to_string(delayMs));
    }
    // There is no default case, so a compiler that checks enum switches can point out a new kind
    // that lacks a text here.
    switch (kind) {
        case Kind::None:
            break;
        case Kind::Status:
            add("status=" + std::to_string(status));
            break;
        case Kind::Drop:
            add("drop");
            break;
        case Kind::DropAfter:
            add("drop-after");
            break;
        case Kind::Refuse:
            add("refuse");
            break;
        case Kind::Malformed:
            add("malformed");
            break;
        case Kind::Empty:
            add("empty");
            break;
        case Kind::Hollow:
            add("hollow");
            break;
        case Kind::Blank:
            add("blank");
            break;
    }
    // Tests whether an offset is set, not its value, so a fault limited to the first page is still
    // shown as "offset=0".
    if (offset) {
        add("offset=" + std::to_string(*offset));
    }
    if (orderId) {
        add("id=" + *orderId);
    }
    if (rate) {
        add("rate=" + std::to_string(*rate));
    }
    if (times) {
        add("times=" + std::to_string(*times));
    }
    return text;
}

}  // namespace pos::backoffice
