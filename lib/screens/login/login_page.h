#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "async/task.h"
#include "engine/screen.h"
#include "flows/flow_services.h"
#include "flows/login/login_state.h"
#include "screens/splash/asset_picture.h"
#include "screens/splash/progress_ring.h"

namespace pos {

class LoginButton;

// Where a cashier signs in: a card over the background picture with the two fields and the
// login button. Success replaces it by the shop list; a refusal says why in a red snack bar.
class LoginPage : public Gtk::EventBox, public Screen {
  public:
    static constexpr const char* kTitle = "Ralmo Tessaro POS";
    static constexpr int kCardHeight = 380;
    static constexpr int kNarrowUpTo = 600;

    // The fields start with the login pre-fill of the settings.
    static std::unique_ptr<LoginPage> create(ScreenContext& context);
    LoginPage(FlowServices services, std::string user, std::string password);

    // The background picture for a screen of this size: landscape when wider than high.
    static const char* backgroundFor(int width, int height);
    ~LoginPage() override;

    LoginState& state() { return state_; }

  protected:
    void onAttached() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_button_press_event(GdkEventButton* event) override;

  private:
    Gtk::Box& buildCard();
    void setTexts();
    void refresh();
    void startAnimation();
    bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void applyButtonLook();
    bool placeCard(Gtk::Widget* child, Gdk::Rectangle& allocation);
    void removeFocus();
    Task<void> login();

    FlowServices services_;
    LoginState state_;
    Gtk::Overlay overlay_;
    AssetPicture background_;
    Gtk::Box card_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Entry userField_;
    Gtk::Label userError_;
    Gtk::Entry passwordField_;
    Gtk::Label passwordError_;
    Gtk::Box buttonBox_;
    LoginButton* button_ = nullptr;
    ProgressRing spinner_;
    guint tickId_ = 0;
};

}  // namespace pos
