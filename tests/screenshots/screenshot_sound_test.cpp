// The digitized selector's menu, drawn by its real main flow on the bundled example drivers and
// compared with its picture in docs/screens (UPDATE_SCREENSHOTS=1 writes it).

#include "read_key.h"
#include "screen_check.h"
#include "screenshot_flow.h"
#include "sound_select.h"

namespace {

using namespace sound_select;

TEST(SoundScreenshot, Menu) {
  screenshot::example_directory examples("sound");
  screen_test::install_script({key_escape});
  run_sound_select();
  EXPECT_FALSE(screen_test::script_ran_out());
  EXPECT_EQ(examples.read("SOUNDSEL.BAT"), "CLS\r\n");
  EXPECT_TRUE(screenshot::matches_committed("sound_menu", screenshot::screen_at_key(0),
                                            "sound_select: the driver menu"));
}

}  // namespace
