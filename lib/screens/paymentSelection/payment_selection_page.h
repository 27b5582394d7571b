#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/task.h"
#include "customWidgets/app_bar.h"
#include "engine/live_label.h"
#include "engine/screen.h"
#include "models/customer/customer.h"
#include "providers/payment_provider.h"
#include "screens/paymentSelection/payment_details.h"

namespace pos {

class CartCountNotifier;
class PaymentBlock;

// Takes payment for the cart sold to the customer: the shop's payment methods to tick, an
// amount on each, the totals and the change, and the placing of the order, after which the
// confirmation takes the screen's place.
class PaymentSelectionPage : public Gtk::Box, public Screen {
  public:
    explicit PaymentSelectionPage(std::optional<Customer> customer);
    ~PaymentSelectionPage() override;

    const std::optional<Customer>& customer() const { return customer_; }
    // A code scanned here must never land in an amount.
    ScanUse scanUse() const override { return ScanUse::refuse; }
    // A sale being placed is seen through: back waits for it.
    bool canGoBack() const override { return !placing_; }

    bool methodsShown() const { return methodsShown_; }
    bool isPlacing() const { return placing_; }

  protected:
    void onAttached() override;
    void onDetached() override;

  private:
    // One payment method: its header toggles it, its details take the amount.
    struct MethodRow {
        PaymentProvider::Line payment;
        Gtk::Box box{Gtk::ORIENTATION_VERTICAL};
        Gtk::Button header;
        Gtk::Box headerBox{Gtk::ORIENTATION_HORIZONTAL, 12};
        Gtk::Image tick;
        Gtk::Label name;
        Gtk::Label due;
        std::unique_ptr<PaymentDetails> details;
    };

    void buildBody();
    Task<void> loadMethods();
    void showMethods(std::vector<PaymentProvider::Line> methods);
    void toggle(std::size_t position);
    void onAmountChanged(std::size_t position, const std::string& text);
    void refresh();
    void onClearAll();
    void onChangeCustomer();
    void onMakePayment();
    Task<void> place(Customer customer);
    static Task<void> chooseCustomer(ScreenContext& context, LifetimeGuard::Token alive);
    std::string translate(const char* key) const;
    std::string money(double amount) const;

    std::optional<Customer> customer_;
    CartCountNotifier* cart_ = nullptr;
    PaymentProvider* payments_ = nullptr;
    PaymentBlock* block_ = nullptr;
    bool methodsShown_ = false;
    bool placing_ = false;

    AppBar appBar_;
    Gtk::ScrolledWindow scroll_;
    Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 12};
    Gtk::Box summaryRow_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Label summaryTitle_;
    Gtk::Button clearAll_;
    Gtk::Box methodsBox_{Gtk::ORIENTATION_VERTICAL, 8};
    std::vector<std::unique_ptr<MethodRow>> rows_;

    Gtk::Box customerPanel_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Box customerText_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Label customerName_;
    Gtk::Label customerCaption_;
    Gtk::Button changeCustomer_;

    Gtk::Label detailsTitle_;
    Gtk::Grid totals_;
    Gtk::Label dueTitle_;
    Gtk::Label dueValue_;
    Gtk::Label paidTitle_;
    LiveLabel paidValue_;
    Gtk::Label returnTitle_;
    LiveLabel returnValue_;

    Gtk::Box bottomBar_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Box bottomText_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Label bottomTitle_;
    Gtk::Label bottomDue_;
    Gtk::Button makePayment_;
};

}  // namespace pos
