#include "engine/screen.h"

#include <glibmm/main.h>

namespace pos {

Screen::~Screen() {
    // The children held as members are gone by now, and each released itself.
    children_.clear();
    release();
}

void Screen::attach(ScreenContext& context) {
    if (context_ == &context) {
        return;
    }
    release();
    context_ = &context;
    onAttached();
}

void Screen::detach() {
    if (!context_) {
        return;
    }
    onDetached();
    release();
}

void Screen::release() {
    for (auto* child : children_) {
        child->detach();
    }
    children_.clear();
    for (auto& connection : connections_) {
        connection.disconnect();
    }
    connections_.clear();
    // Tokens handed out so far die with the old guard.
    guard_ = std::make_unique<LifetimeGuard>();
    context_ = nullptr;
}

void Screen::afterFrame(std::function<void()> job) {
    keep(Glib::signal_idle().connect([job = std::move(job)] {
        job();
        return false;
    }));
}

void Screen::keep(sigc::connection connection) {
    std::erase_if(connections_, [](const sigc::connection& kept) { return !kept.connected(); });
    connections_.push_back(std::move(connection));
}

void Screen::attachChild(Screen& child) {
    children_.push_back(&child);
    child.attach(*context_);
}

}  // namespace pos
