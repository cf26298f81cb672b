#include "host/app/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/capture.h"
#include "testing/disc_fixture.h"

namespace {

namespace fs = std::filesystem;
using brc_test::captured_notes;
using brc_test::read_text;
using brc_test::temp_dir;
using brc_test::write_file;

const std::string kHeader =
    "# brc settings (docs/settings.md in the source). brc rewrites this file: values are kept, comments are "
    "not.\n";

struct config_deleter {
  void operator()(config* c) const { config_free(c); }
};
using config_ptr = std::unique_ptr<config, config_deleter>;

config_ptr load(const fs::path& path, std::string* err = nullptr) {
  captured_notes notes;
  config_ptr c(config_load(path.c_str(), notes.sink()));
  if (err) *err = notes.text();
  return c;
}

// Every case loads a file and saves it again: the saved lines show the values kept, their order and
// that comments and malformed lines are gone.
struct load_case {
  const char* name;
  std::string file;
  std::string saved;   // the lines after the header
  std::string errors;  // "%s" stands for the path
};

TEST(ConfigLoad, LinesCommentsAndMessages) {
  const std::string long_value(1100, 'v');
  const std::vector<load_case> cases = {
      {"blanks, no blanks around '=', trailing comment", " \t key=value \t # note\n", "key = value\n", ""},
      {"blanks inside key and value stay", "a key = a  value\n", "a key = a  value\n", ""},
      {"everything after the first '=' is the value", "k = a=b = c\n", "k = a=b = c\n", ""},
      {"empty value is allowed", "k =   \n", "k = \n", ""},
      {"'#' cuts the value, no escape", "k = a\\#b\n", "k = a\\\n", ""},
      {"keys are case-sensitive", "Key = 1\nkey = 2\n", "Key = 1\nkey = 2\n", ""},
      {"a later line replaces the value in place", "a = 1\nb = 2\na = 3\n", "a = 3\nb = 2\n", ""},
      {"no newline at the end", "a = 1", "a = 1\n", ""},
      {"blank and comment-only lines are silent", "\n   \n\t# c = d\n#\n", "", ""},
      {"no key", "ok = 1\n\n  = v\n", "ok = 1\n", "brc: %s:3: no key: ignored\n"},
      {"not key = value", "# c\njust text\n x # = y\n", "", "brc: %s:2: not \"key = value\": ignored\n"
                                                               "brc: %s:3: not \"key = value\": ignored\n"},
      // fgets-sized pieces: the first 1,023 characters are a line, the rest one more.
      {"a long line is read in 1,023-character pieces", "k = " + long_value + "\nz = 1\n",
       "k = " + long_value.substr(0, 1019) + "\nz = 1\n", "brc: %s:2: not \"key = value\": ignored\n"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    temp_dir dir;
    const fs::path path = dir.file("brc.cfg");
    write_file(path, tc.file);
    std::string err;
    config_ptr c = load(path, &err);
    ASSERT_TRUE(c);
    std::string expected_err = tc.errors;
    for (size_t at; (at = expected_err.find("%s")) != std::string::npos;) expected_err.replace(at, 2, path.string());
    EXPECT_EQ(err, expected_err);
    ASSERT_EQ(config_save(c.get()), 0);
    EXPECT_EQ(read_text(path), kHeader + tc.saved);
  }
}

TEST(ConfigLoad, MissingFileIsAnEmptyStoreAndNullIsAccepted) {
  temp_dir dir;
  std::string err;
  config_ptr c = load(dir.file("absent/brc.cfg"), &err);
  ASSERT_TRUE(c);
  EXPECT_EQ(err, "");
  EXPECT_STREQ(config_path(c.get()), dir.file("absent/brc.cfg").c_str());
  EXPECT_EQ(config_get(c.get(), "window"), nullptr);
  EXPECT_EQ(config_get(nullptr, "window"), nullptr);
  EXPECT_STREQ(config_get_or(nullptr, "window", "dflt"), "dflt");
  EXPECT_EQ(config_set(nullptr, "k", "v"), -1);
  EXPECT_EQ(config_save(nullptr), -1);
  config_free(nullptr);
}

TEST(ConfigSave, RoundTripKeepsOrderAndValues) {
  temp_dir dir;
  const fs::path path = dir.file("deep/er/brc.cfg");  // folders are created
  config_ptr c = load(path);
  ASSERT_TRUE(c);
  // More items than the first allocation, set out of order, some replaced.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(config_set(c.get(), ("k" + std::to_string(99 - i)).c_str(), "x"), 0);
  ASSERT_EQ(config_set(c.get(), "k50", "  padded value  "), 0);
  ASSERT_EQ(config_set(c.get(), "p1.up", "key:Up, pad:dpup, joy:a1-"), 0);
  ASSERT_EQ(config_set(c.get(), "k99", "first"), 0);
  ASSERT_EQ(config_set(c.get(), "hash", "a#b"), 0);
  ASSERT_EQ(config_save(c.get()), 0);
  const std::string first = read_text(path);
  ASSERT_EQ(first.rfind(kHeader, 0), 0u);
  EXPECT_FALSE(fs::exists(path.string() + ".part"));

  config_ptr again = load(path);
  ASSERT_TRUE(again);
  EXPECT_STREQ(config_get(again.get(), "k99"), "first");
  EXPECT_STREQ(config_get(again.get(), "k0"), "x");
  EXPECT_STREQ(config_get(again.get(), "p1.up"), "key:Up, pad:dpup, joy:a1-");
  EXPECT_STREQ(config_get(again.get(), "k50"), "padded value");  // the blanks go on reading
  EXPECT_STREQ(config_get(again.get(), "hash"), "a");            // "#" cannot be stored
  // The first key set stays first; saving what was read reproduces everything but the lost parts.
  std::string expected = kHeader;
  for (int i = 0; i < 100; ++i) {
    const int k = 99 - i;
    expected += "k" + std::to_string(k) + " = " + (k == 99 ? "first" : k == 50 ? "padded value" : "x") + "\n";
  }
  expected += "p1.up = key:Up, pad:dpup, joy:a1-\nhash = a\n";
  ASSERT_EQ(config_save(again.get()), 0);
  EXPECT_EQ(read_text(path), expected);
}

TEST(ConfigSave, ValuesStayCommentsGo) {
  temp_dir dir;
  const fs::path path = dir.file("brc.cfg");
  write_file(path, "# my notes\nwindow = fullscreen   # I like it big\n\nscaling=integer\n");
  config_ptr c = load(path);
  ASSERT_TRUE(c);
  char msg[256] = "";
  EXPECT_EQ(config_set_and_save(c.get(), "p1.analog", "on", msg, sizeof msg), 0);
  EXPECT_EQ(read_text(path), kHeader + "window = fullscreen\nscaling = integer\np1.analog = on\n");
}

TEST(ConfigSave, StalePartFileIsReplaced) {
  temp_dir dir;
  const fs::path path = dir.file("brc.cfg");
  write_file(path, "window = windowed\n");
  // What an interrupted save leaves: a longer, half-written ".part".
  write_file(path.string() + ".part", kHeader + "window = fullscreen\nscaling = integ" + std::string(5000, 'z'));
  config_ptr c = load(path);
  ASSERT_TRUE(c);
  ASSERT_EQ(config_set(c.get(), "scaling", "fit"), 0);
  ASSERT_EQ(config_save(c.get()), 0);
  EXPECT_EQ(read_text(path), kHeader + "window = windowed\nscaling = fit\n");
  EXPECT_FALSE(fs::exists(path.string() + ".part"));
}

TEST(ConfigSave, FailureLeavesTheFileWhole) {
  temp_dir dir;
  const std::string original = "window = windowed\n# kept as it was\n";

  // The ".part" cannot be created (a folder has its name).
  const fs::path path = dir.file("brc.cfg");
  write_file(path, original);
  fs::create_directory(path.string() + ".part");
  config_ptr c = load(path);
  ASSERT_TRUE(c);
  ASSERT_EQ(config_set(c.get(), "window", "fullscreen"), 0);
  char msg[256] = "";
  EXPECT_EQ(config_set_and_save(c.get(), "scaling", "integer", msg, sizeof msg), -1);
  EXPECT_EQ(msg, "cannot save " + path.string());
  EXPECT_EQ(read_text(path), original);
  EXPECT_STREQ(config_get(c.get(), "scaling"), "integer");  // the store keeps the change

  // The folder cannot be created (a file stands where it would go).
  write_file(dir.file("file"), "x");
  config_ptr under_file = load(dir.file("file/brc.cfg"));
  ASSERT_TRUE(under_file);
  EXPECT_EQ(config_save(under_file.get()), -1);

  // The ".part" name does not fit its 1,100-byte buffer.
  config_ptr long_name = load(dir.file(std::string(1090, 'n')));
  ASSERT_TRUE(long_name);
  EXPECT_EQ(config_save(long_name.get()), -1);
}

TEST(ConfigSave, BareNameGoesToTheWorkingFolder) {
  temp_dir dir;
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  config_ptr c = load("brc.cfg");
  ASSERT_TRUE(c);
  char msg[256] = "";
  const int saved = config_set_and_save(c.get(), "audio", "off", msg, sizeof msg);
  fs::current_path(old);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(read_text(dir.file("brc.cfg")), kHeader + "audio = off\n");
}

TEST(ConfigSet, RefusesLineBreaksAndKeepsTheStore) {
  temp_dir dir;
  config_ptr c = load(dir.file("brc.cfg"));
  ASSERT_TRUE(c);
  ASSERT_EQ(config_set(c.get(), "a", "1"), 0);
  // Saved, these would read back as other settings.
  EXPECT_EQ(config_set(c.get(), "a", "2\nwindow = fullscreen"), -1);
  EXPECT_EQ(config_set(c.get(), "b\r", "1"), -1);
  char msg[256] = "";
  EXPECT_EQ(config_set_and_save(c.get(), "c", "1\r\n", msg, sizeof msg), -1);
  EXPECT_STREQ(msg, "cannot set c");
  ASSERT_EQ(config_save(c.get()), 0);
  EXPECT_EQ(read_text(dir.file("brc.cfg")), kHeader + "a = 1\n");
}

// The readers of the program's keys: defaults when absent, and the values each one accepts.
TEST(ConfigKeys, DefaultsAndAcceptedValues) {
  struct reader_case {
    const char* file;
    const char* steam_deck;
    const char* present;
    bool fullscreen, integer, display_pacing, audio, replays, socd, rumble;
    const char* unlock;
    const char* prompts;
    const char* confirm1;
    const char* confirm2;
    bool analog1, analog2;
  };
  const reader_case cases[] = {
      {"", nullptr, "vsync", false, false, false, true, true, true, true, "none", "auto", "x", "x", false, false},
      {"", "1", "vsync", true, false, false, true, true, true, true, "none", "auto", "x", "x", false, false},
      {"", "yes", "vsync", false, false, false, true, true, true, true, "none", "auto", "x", "x", false, false},
      {"window = windowed\npresent = mailbox\nscaling = integer\npacing = display\naudio = off\nreplays = off\n"
       "socd = off\nrumble = off\nunlock = gallery,colours\nprompts = xbox\nconfirm = circle\np2.confirm = x\n"
       "p1.analog = on\np2.analog = yes\n",
       "1", "mailbox", false, true, true, false, false, false, false, "gallery,colours", "xbox", "circle", "x", true,
       false},
      {"window = Fullscreen\npresent = MAILBOX\nscaling = fit\npacing = clock\naudio = On\nreplays = 1\n"
       "socd = none\nrumble = OFF\np1.confirm = circle\np1.analog = On\n",
       nullptr, "vsync", false, false, false, false, false, true, true, "none", "auto", "circle", "x", false, false},
      {"present = immediate\nwindow = fullscreen\n", nullptr, "immediate", true, false, false, true, true, true, true,
       "none", "auto", "x", "x", false, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.file);
    SCOPED_TRACE(tc.steam_deck ? tc.steam_deck : "(no SteamDeck)");
    brc_test::scoped_env deck("SteamDeck", tc.steam_deck);
    temp_dir dir;
    write_file(dir.file("brc.cfg"), tc.file);
    config_ptr c = load(dir.file("brc.cfg"));
    ASSERT_TRUE(c);
    EXPECT_STREQ(config_present(c.get()), tc.present);
    EXPECT_EQ(config_fullscreen(c.get()), tc.fullscreen);
    EXPECT_EQ(config_integer_scaling(c.get()), tc.integer);
    EXPECT_EQ(config_display_pacing(c.get()), tc.display_pacing);
    EXPECT_EQ(config_audio(c.get()), tc.audio);
    EXPECT_EQ(config_replays(c.get()), tc.replays);
    EXPECT_EQ(config_socd(c.get()), tc.socd);
    EXPECT_EQ(config_rumble(c.get()), tc.rumble);
    EXPECT_STREQ(config_unlock(c.get()), tc.unlock);
    EXPECT_STREQ(config_prompts(c.get()), tc.prompts);
    EXPECT_STREQ(config_confirm(c.get(), 0), tc.confirm1);
    EXPECT_STREQ(config_confirm(c.get(), 1), tc.confirm2);
    EXPECT_EQ(config_analog(c.get(), 0), tc.analog1);
    EXPECT_EQ(config_analog(c.get(), 1), tc.analog2);
    EXPECT_EQ(config_display(c.get()), nullptr);
  }
}

TEST(ConfigKeys, PlayerKeysBindingsAndDevices) {
  temp_dir dir;
  write_file(dir.file("brc.cfg"),
             "display = DELL\np1.cross = key:Z\np2.cross = key:K\np2.x = pad:south\np1.device = 03000000de28\n"
             "p2.p_k_s_hs = key:V\np1.l2 = none\n");
  config_ptr c = load(dir.file("brc.cfg"));
  ASSERT_TRUE(c);
  EXPECT_STREQ(config_display(c.get()), "DELL");
  EXPECT_STREQ(config_device(c.get(), 0), "03000000de28");
  EXPECT_EQ(config_device(c.get(), 1), nullptr);

  // Button order: labels of the 16 buttons, then the four macros; "x" is index 6.
  ASSERT_STREQ(config_binding_names[6], "x");
  ASSERT_STREQ(config_binding_names[19], "p_k_s_hs");
  EXPECT_STREQ(config_binding(c.get(), 0, 6), "key:Z");      // "cross" when "x" is absent
  EXPECT_STREQ(config_binding(c.get(), 1, 6), "pad:south");  // "x" wins over "cross"
  EXPECT_STREQ(config_binding(c.get(), 0, 0), "none");
  EXPECT_EQ(config_binding(c.get(), 1, 0), nullptr);
  EXPECT_STREQ(config_binding(c.get(), 1, 19), "key:V");
  EXPECT_EQ(config_binding(c.get(), 0, 19), nullptr);
  EXPECT_EQ(config_binding(c.get(), 0, 20), nullptr);
  EXPECT_EQ(config_binding(c.get(), 2, 6), nullptr);

  char key[16];
  EXPECT_EQ(config_player_key(key, sizeof key, 1, "analog"), 0);
  EXPECT_STREQ(key, "p2.analog");
  EXPECT_EQ(config_player_key(key, sizeof key, 2, "analog"), -1);
  EXPECT_EQ(config_player_key(key, 9, 0, "analog"), -1);  // "p1.analog" needs 10 bytes
  EXPECT_STREQ(key, "");
}

}  // namespace
