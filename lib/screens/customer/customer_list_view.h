#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "flows/customer/customer_block.h"
#include "screens/customer/customer_row.h"

namespace pos {

// The customer rows, for lists of any length: only the rows in view exist, a small pool
// rebound to other customers as the view scrolls. Rows take the wide layout on a window that
// isTablet, the stacked one otherwise. A finger (or the pointer) dragged across the rows
// scrolls them; a tap still goes to the row.
class CustomerListView : public Gtk::Container {
  public:
    CustomerListView();
    ~CustomerListView() override;

    // The list to show; the scroll position is kept within the new length.
    void setCustomers(CustomerList customers);
    const CustomerList& customers() const { return customers_; }
    // -1 for none.
    void setSelected(int index);
    // Scrolls as little as needed to bring the row into view.
    void showRow(std::size_t index);
    void scrollToTop();
    void setEditText(std::string text);

    Glib::RefPtr<Gtk::Adjustment> vadjustment() const { return adjustment_; }
    // Row widgets built so far (the pool), and the row showing the customer at an index.
    std::size_t liveRows() const { return rows_.size(); }
    CustomerRow* rowAt(std::size_t index) const;
    bool wide() const { return wide_; }

    sigc::signal<void(std::size_t)>& signalTapped() { return tapped_; }
    sigc::signal<void(std::size_t)>& signalEdit() { return edit_; }

  protected:
    void on_realize() override;
    void on_unrealize() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    bool on_scroll_event(GdkEventScroll* event) override;
    void forall_vfunc(gboolean includeInternals, GtkCallback callback,
                      gpointer callbackData) override;
    void on_remove(Gtk::Widget* child) override;
    GType child_type_vfunc() const override;
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum,
                                              int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;

  private:
    int rowAreaWidth() const;
    CustomerRow& makeRow();
    // Binds the pool to the rows in view, growing it when more rows fit.
    void bindVisible();
    void placeRows();
    void onScrolled();
    void scrollTo(double value);
    void onDragBegin(double x, double y);
    void onDragUpdate(double dx, double dy);

    CustomerList customers_;
    int selected_ = -1;
    bool wide_ = true;
    std::string editText_;
    Glib::RefPtr<Gtk::Adjustment> adjustment_;
    Gtk::Scrollbar scrollbar_;
    Glib::RefPtr<Gtk::GestureDrag> drag_;
    double dragFrom_ = 0;
    bool dragging_ = false;
    std::vector<std::unique_ptr<CustomerRow>> rows_;
    // The customer index each row shows, or npos.
    std::vector<std::size_t> shown_;
    double rowHeight_ = 1;
    bool allocating_ = false;
    Glib::RefPtr<Gdk::Window> window_;
    sigc::signal<void(std::size_t)> tapped_;
    sigc::signal<void(std::size_t)> edit_;
};

}  // namespace pos
