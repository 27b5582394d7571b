#pragma once

#include <filesystem>
#include <string>

namespace pos {

// The till's deployment settings, read from an INI file at start-up. A setting that the file
// does not give is empty (numbers keep their defaults).
struct Settings {
    // [server]
    std::string serverBaseUrl;
    std::string apiCredential;  // the whole "Authorization" header value
    int connectTimeoutSeconds = 10;
    int timeoutSeconds = 30;
    // Seconds an order send may take before the order is kept to send later.
    int orderTimeoutSeconds = 10;
    // The largest reply body taken from the server (pictures included); a larger one fails the
    // request. 32 MB.
    int maxReplyBytes = 32 * 1024 * 1024;
    // [login]: optional pre-fill of the login form.
    std::string loginUser;
    std::string loginPassword;
    // [shop]: printed on receipts.
    std::string shopPhone;
    std::string shopWeb;
    // [sale]: the largest amount any money field takes (counts, tenders, prices).
    int maxAmount = 1'000'000;
    // [scanner]: a keyboard-wedge scanner types its code and Enter; keys mostly closer together
    // than the gap, none further apart than the straggler gap, at least the minimum length of
    // them, then Enter, are taken for a scan.
    int scannerMaxKeyGapMs = 30;
    int scannerMaxStragglerMs = 100;
    int scannerMinLength = 4;
    // [printer]: a receipt printer speaking ESC/POS, with a cash drawer on its kick port. No
    // device means no receipt printer. "tcp://HOST[:PORT]" (port 9100 when left out), a device
    // file such as "/dev/usb/lp0", or "cups:QUEUE" for a raw print queue.
    std::string printerDevice;
    // Characters on one line of the paper: 32 (58 mm), 42 or 48 (80 mm).
    int printerColumns = 48;
    // A cash sale opens the drawer.
    bool printerCashDrawer = false;
    // How long a print may take, from connecting to the last byte, before it counts as failed.
    int printerTimeoutSeconds = 10;
    // Ask a network printer for its paper state before printing; printers that never answer
    // status requests need this off.
    bool printerCheckStatus = true;

    // Why the file could not be read: the file, the line when one is at fault, and what is
    // wrong. Empty when it was read or is absent.
    std::string problem;

    // The settings in the file. A missing file gives the defaults; a file that cannot be read
    // gives the defaults and its problem (also on stderr), so the till can say why it cannot
    // work.
    static Settings load(const std::filesystem::path& file);

    // $RALMOPOS_CONFIG, else the user's $XDG_CONFIG_HOME/ralmopos/ralmopos.conf when it
    // exists, else /etc/ralmopos/ralmopos.conf.
    static std::filesystem::path configFile();
};

}  // namespace pos
