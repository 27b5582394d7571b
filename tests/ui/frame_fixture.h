#pragma once

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <map>
#include <memory>
#include <string>

#include "async/fake_clock.h"
#include "engine/app_frame.h"

namespace pos::test {

// A shown window holding an application frame on a fake clock, whose image cache fetches from
// `pictures` (URL to bytes; a URL not listed fails like an unreachable server).
class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    Navigator& navigator() { return frame->navigator(); }

    // A named page with one focusable entry, a stand-in for a screen.
    static std::unique_ptr<Gtk::Widget> page(const std::string& name);

    FakeClock clock;
    std::map<std::string, std::string> pictures;
    int fetches = 0;
    std::unique_ptr<Gtk::Window> window;
    AppFrame* frame = nullptr;
};

// PNG bytes of a plain picture of the given size.
std::string pngBytes(int width, int height, guint32 rgba = 0xff0000ff);

}  // namespace pos::test
