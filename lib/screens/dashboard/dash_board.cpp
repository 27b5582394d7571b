#include "screens/dashboard/dash_board.h"

#include <utility>

namespace pos {

DashBoard::DashBoard(std::optional<CashOpen> cashOpen) : cashOpen_(std::move(cashOpen)) {
    set_name("DashBoard");
}

}  // namespace pos
