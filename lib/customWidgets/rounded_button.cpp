#include "customWidgets/rounded_button.h"

#include <algorithm>
#include <cmath>

#include "constants/common_colors.h"
#include "engine/argb.h"

namespace pos {

void RoundedButton::setRadius(double radius) {
    radius_ = radius;
    queue_draw();
}

bool RoundedButton::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double width = get_allocated_width();
    const double height = get_allocated_height();
    const double radius = std::min({radius_, width / 2, height / 2});
    cr->begin_new_sub_path();
    cr->arc(width - radius, radius, radius, -M_PI / 2, 0);
    cr->arc(width - radius, height - radius, radius, 0, M_PI / 2);
    cr->arc(radius, height - radius, radius, M_PI / 2, M_PI);
    cr->arc(radius, radius, radius, M_PI, 3 * M_PI / 2);
    cr->close_path();
    Argb{CommonColors::backgroundColor}.setSource(cr);
    cr->fill();
    return Gtk::Button::on_draw(cr);
}

}  // namespace pos
