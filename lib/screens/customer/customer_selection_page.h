#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <memory>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "customWidgets/app_bar.h"
#include "customWidgets/failure_bar.h"
#include "engine/screen.h"
#include "flows/customer/customer_selection.h"
#include "screens/customer/customer_list_view.h"

namespace pos {

// The shop's customers to choose the cart's customer from. "Done" closes it with the chosen
// customer as std::optional<Customer> (none included); back closes it with nothing.
// Keyboard: typing or Ctrl+F opens the search, the arrows move the selection, Enter chooses,
// Escape leaves the search and then the page.
class CustomerSelectionPage : public Gtk::Box, public Screen {
  public:
    CustomerSelectionPage();
    ~CustomerSelectionPage() override;

    bool onBack() override;

    CustomerSelection* state() { return state_.get(); }
    CustomerListView& list() { return list_; }
    Gtk::Entry& searchField() { return field_; }
    bool showsNoCustomerFound() const { return body_.get_visible_child() == &noCustomer_; }

  protected:
    void onAttached() override;
    void onDetached() override;
    bool on_key_press_event(GdkEventKey* event) override;

  private:
    void refresh();
    void openSearch();
    void toggleSearch();
    void done();
    bool onFieldKey(GdkEventKey* event);
    Task<void> editCustomer(std::size_t index);
    Task<void> addNewCustomer();

    Gtk::Overlay overlay_;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
    AppBar appBar_;
    Gtk::Overlay fieldArea_;
    Gtk::Entry field_;
    Gtk::Label hint_;
    Gtk::Button searchButton_;
    Gtk::Button doneButton_;
    FailureBar failureBar_{"customerFailure"};
    Gtk::Stack body_;
    Gtk::Box waiting_;
    Gtk::Label noCustomer_;
    CustomerListView list_;
    Gtk::Button addButton_;

    std::unique_ptr<CustomerSelection> state_;
    // The list last handed to the view: a new one is drawn only when it changed.
    std::shared_ptr<const std::vector<Customer>> drawn_;
    int drawnSelection_ = -1;
    bool showingSearch_ = false;
    // Set while the page itself changes the field, which is no keystroke.
    bool settingField_ = false;
};

}  // namespace pos
