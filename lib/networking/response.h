#pragma once

#include <cxxabi.h>

#include <concepts>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

#include "helper/number_format.h"

namespace pos {

// Where a request flow stands, as its screen sees it.
enum class Status { LOADING, COMPLETED, ERROR };

inline std::string toString(Status status) {
    switch (status) {
        case Status::LOADING:
            return "Status.LOADING";
        case Status::COMPLETED:
            return "Status.COMPLETED";
        case Status::ERROR:
            return "Status.ERROR";
    }
    return "Status.ERROR";
}

namespace detail {

template <typename T>
std::string dataText(const T& data) {
    if constexpr (std::same_as<T, bool>) {
        return data ? "true" : "false";
    } else if constexpr (std::integral<T>) {
        return std::to_string(data);
    } else if constexpr (std::floating_point<T>) {
        return numberToText(static_cast<double>(data));
    } else if constexpr (std::convertible_to<const T&, std::string>) {
        return std::string(data);
    } else if constexpr (requires {
                             { data.toString() } -> std::convertible_to<std::string>;
                         }) {
        return data.toString();
    } else {
        // A record shows as its type only: its fields may hold what the log must not.
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        return std::string("Instance of '") + (status == 0 ? name.get() : typeid(T).name()) + "'";
    }
}

}  // namespace detail

// One state of a request flow: LOADING with a message, COMPLETED with data, ERROR with the text
// to show.
template <typename T>
struct Response {
    Status status = Status::LOADING;
    std::optional<T> data;
    std::optional<std::string> message;
    std::optional<bool> isLoading;

    static Response loading(std::string message) {
        return {Status::LOADING, std::nullopt, std::move(message), false};
    }
    static Response completed(T data) { return {Status::COMPLETED, std::move(data), {}, {}}; }
    static Response error(std::string message) {
        return {Status::ERROR, std::nullopt, std::move(message), false};
    }

    std::string toString() const {
        return "Status : " + pos::toString(status) +
               " \n Message : " + (message ? *message : "null") +
               " \n Data : " + (data ? detail::dataText(*data) : "null");
    }
};

}  // namespace pos
