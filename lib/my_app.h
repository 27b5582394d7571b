#pragma once

#include <gtkmm.h>

#include <string>

#include "providers/state_scope.h"

namespace pos {

// The root view: the shared state objects above every screen, and the application frame.
class MyApp : public Gtk::Box {
public:
    static constexpr const char* kTitle = "Ralmo POS";

    MyApp();
    ~MyApp() override;

    // The root above the given widget (every screen and dialog lies below it).
    static MyApp& of(const Gtk::Widget& widget);

    StateScope& scope() { return scope_; }
    template <typename T>
    T& read() {
        return scope_.get<T>();
    }

private:
    StateScope scope_;
};

}  // namespace pos
