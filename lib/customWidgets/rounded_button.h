#pragma once

#include <gtkmm.h>

namespace pos {

// A button that draws its own rounded body in the accent colour, so its corner radius can
// follow an animation (GTK 3 stylesheets cannot animate one).
class RoundedButton : public Gtk::Button {
  public:
    explicit RoundedButton(double radius) : radius_(radius) {}

    double radius() const { return radius_; }
    void setRadius(double radius);

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

  private:
    double radius_;
};

}  // namespace pos
