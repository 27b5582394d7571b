#pragma once

#include <gtkmm.h>

namespace pos {

// How a screen reader speaks a change: after what it is saying, or at once.
enum class Politeness { polite, assertive };

// A label whose every change a screen reader announces: a live region. Its accessible object
// carries the live-region attributes ("live", "container-live", "atomic") that assistive
// technologies read, with the status-bar role when polite and the notification role when
// assertive; a change of text reaches them as the label's text and name changes.
class LiveLabel : public Gtk::Label {
  public:
    explicit LiveLabel(Politeness politeness = Politeness::polite);

    void setPoliteness(Politeness politeness);
    Politeness politeness() const { return politeness_; }

  private:
    Politeness politeness_;
};

}  // namespace pos
