/*
 * Holds the faults in force and picks at most one for a request. take filters by endpoint, offset
 * and order id, and only then applies the chosen fault's rate and times, counting down in the
 * stored entry.
 */
#include "fault_set.h"

#include <algorithm>

namespace pos::backoffice {

void FaultSet::add(Fault fault) {
    // The kind, delay, rate and times are not compared, so a new fault replaces one of another
    // kind on the same target.
    std::erase_if(faults_, [&](const Fault& f) {
        return f.endpoint == fault.endpoint && f.offset == fault.offset &&
               f.orderId == fault.orderId;
    });
    faults_.push_back(std::move(fault));
}

void FaultSet::clear() {
    faults_.clear();
}

std::optional<Fault> FaultSet::take(const std::string& endpoint, std::optional<std::int64_t> offset,
                                    const std::vector<std::string>& orderIds) {
    // A fault for the endpoint itself wins over one for every endpoint.
    auto best = faults_.end();
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->endpoint != endpoint && it->endpoint != "*") {
            continue;
        }
        // A request without an offset counts as the page at offset 0.
        if (it->offset && it->offset != offset.value_or(0)) {
            continue;
        }
        if (it->orderId &&
            std::find(orderIds.begin(), orderIds.end(), *it->orderId) == orderIds.end()) {
            continue;
        }
        // Among equally specific faults the one added first stays chosen.
        if (best == faults_.end() || (best->endpoint == "*" && it->endpoint != "*")) {
            best = it;
        }
    }
    if (best == faults_.end()) {
        return std::nullopt;
    }
    // With a rate of 25, draws 1 to 25 strike. A miss uses up none of the times and does not fall
    // back to another matching fault.
    if (best->rate && std::uniform_int_distribution<int>(1, 100)(draw_) > *best->rate) {
        return std::nullopt;
    }
    // Copied first, because erasing a fault on its last use makes best invalid.
    Fault fault = *best;
    if (best->times && --*best->times == 0) {
        faults_.erase(best);
    }
    return fault;
}

std::vector<std::string> FaultSet::describe() const {
    std::vector<std::string> texts;
    for (const auto& fault : faults_) {
        texts.push_back(fault.describe());
    }
    return texts;
}

}  // namespace pos::backoffice
