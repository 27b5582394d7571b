/*
 * Keeps one symbol and one position for the whole program in function-local statics, which are
 * built empty on first use. amountText reads both at each call, so a text made earlier keeps its
 * old symbol.
 */
#include "helper/session_currency.h"

#include <utility>

namespace pos {

namespace {
std::string& currentSymbol() {
    static std::string value;
    return value;
}
std::string& currentPosition() {
    static std::string value;
    return value;
}
}  // namespace

void SessionCurrency::set(std::string symbol, std::string position) {
    currentSymbol() = std::move(symbol);
    currentPosition() = std::move(position);
}

// The reference is to the shared string itself, so a later set() changes what it shows.
const std::string& SessionCurrency::symbol() {
    return currentSymbol();
}

const std::string& SessionCurrency::position() {
    return currentPosition();
}

std::string SessionCurrency::amountText(std::string_view number) {
    if (position() == "before") {
        return symbol() + std::string(number);
    }
    return std::string(number) + symbol();
}

}  // namespace pos
