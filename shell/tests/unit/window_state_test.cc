/*
 * Tests how window state is saved, loaded and parsed. A state written by save_window_state must
 * read back equal through load_window_state. Damaged text or a damaged file must give no value,
 * the same result as a first start. Each test gets its own temporary directory, built from the
 * random seed and the test name and removed before and after the test.
 */
#include "state/window_state.h"

#include <gtest/gtest.h>

#include <fstream>

namespace rezevo::state {
namespace {

class WindowStateFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("rezevo-ws-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A file left by an earlier run would make the first-start load find a state.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(WindowStateFile, RoundTripsEveryKindOfState) {
  const auto file = window_state_file(dir_);
  EXPECT_EQ(file, dir_ / "com.orvella.rezevo" / "window-state");
  EXPECT_FALSE(load_window_state(file).has_value());  // first start
  // Every boolean differs between the two states, so each flag is checked both ways. A negative x
  // is covered too.
  const WindowState states[] = {
      {-40, 12, 1300, 900, false, true, true, false},
      {100, 200, 1000, 640, true, false, false, true},
  };
  for (const auto& s : states) {
    ASSERT_TRUE(save_window_state(file, s));
    EXPECT_EQ(load_window_state(file), s);
  }
}

TEST_F(WindowStateFile, DamagedFileReadsAsFirstStart) {
  const std::string good = format_window_state({1, 2, 1240, 860, false, true, true, false});
  ASSERT_TRUE(parse_window_state(good).has_value());
  // Each text breaks the format in exactly one way. The last replaces the header line with a
  // different version number.
  const std::string damaged[] = {
      "",
      "garbage\n",
      good.substr(0, good.size() - 1),          // last line cut short
      good.substr(0, good.find("fullscreen")),  // a field missing
      good + "x 5\n",                           // a field twice
      "rezevo-window-state 2\n" + good.substr(good.find('\n') + 1),
  };
  for (const auto& text : damaged) EXPECT_FALSE(parse_window_state(text).has_value()) << text;

  // Each pair swaps one valid field for a zero, negative, non-integer, out-of-range, wrongly
  // spelled or empty value.
  const std::pair<std::string, std::string> bad_values[] = {
      {"width 1240", "width 0"},
      {"width 1240", "width -5"},
      {"x 1", "x one"},
      {"x 1", "x 1.5"},
      {"maximized 0", "maximized 2"},
      {"height 860", "height 99999999999"},
      {"visible 1", "visible true"},
      {"y 2", "y "},
  };
  for (const auto& [from, to] : bad_values) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    EXPECT_FALSE(parse_window_state(text).has_value()) << to;
  }

  const auto file = window_state_file(dir_);
  std::filesystem::create_directories(file.parent_path());
  // An existing but unparsable file must fail like a missing one.
  std::ofstream(file) << "\x01\x02 not a state";
  EXPECT_FALSE(load_window_state(file).has_value());
}

}  // namespace
}  // namespace rezevo::state
