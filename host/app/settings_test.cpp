/*
 * Tests the settings store through its public calls. The tests cover line parsing and its notes,
 * save and reload round trips, the refusal of line breaks, saves that fail, and saves killed
 * part-way, which must leave either the old file or the new one whole. The last tests cover each
 * reader's defaults and accepted values. Every test works in its own temp_dir, loads through
 * load(), which gathers the notes into a string, and usually compares the whole saved file against
 * kHeader plus the expected lines.
 */
#include "host/app/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/storage/fs.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/fs_fault.h"

namespace settings_test {

namespace fs = std::filesystem;
using brc_test::captured_notes;
using brc_test::read_text;
using brc_test::temp_dir;
using brc_test::write_file;

// This must match settings.cpp's header byte for byte, because the saved files are compared whole.
const std::string kHeader =
    "# brc settings (docs/settings.md in the source). brc rewrites this file: values are kept, comments are "
    "not.\n";

// Lets config_ptr free the store through config_free.
struct config_deleter {
  void operator()(config* c) const { config_free(c); }
};
using config_ptr = std::unique_ptr<config, config_deleter>;

// When err is given, it receives every note that config_load reported while parsing.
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
  // The expected saved text, in the order the keys were first set.
  std::string saved;   // the lines after the header
  std::string errors;  // "%s" stands for the path
};

TEST(ConfigLoad, LinesCommentsAndMessages) {
  // 1100 characters, longer than a 1024-byte line buffer, to show that line length is not limited.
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
      {"a long line is one line", "k = " + long_value + "\nz = 1\nbad\n", "k = " + long_value + "\nz = 1\n",
       "brc: %s:3: not \"key = value\": ignored\n"},
      {"a NUL ends the line's text", std::string("k = a\0b\nz = 1\n", 14), "k = a\nz = 1\n", ""},
  };
  // Each case gets a fresh folder, so no earlier case's file or ".part" can leak into it.
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    temp_dir dir;
    const fs::path path = dir.file("brc.cfg");
    write_file(path, tc.file);
    std::string err;
    config_ptr c = load(path, &err);
    ASSERT_TRUE(c);
    std::string expected_err = tc.errors;
    // Each "%s" in the expected notes is replaced by the real path before comparing.
    for (size_t at; (at = expected_err.find("%s")) != std::string::npos;) expected_err.replace(at, 2, path.string());
    EXPECT_EQ(err, expected_err);
    // Saving and reading back shows exactly which values survived parsing.
    ASSERT_EQ(config_save(c.get()), 0);
    EXPECT_EQ(read_text(path), kHeader + tc.saved);
  }
}

TEST(ConfigLoad, MissingFileIsAnEmptyStoreAndNullIsAccepted) {
  temp_dir dir;
  std::string err;
  // The folder "absent" does not exist, so the load gives an empty store with no note.
  config_ptr c = load(dir.file("absent/brc.cfg"), &err);
  ASSERT_TRUE(c);
  EXPECT_EQ(err, "");
  EXPECT_STREQ(config_path(c.get()), dir.file("absent/brc.cfg").c_str());
  EXPECT_EQ(config_get(c.get(), "window"), nullptr);
  EXPECT_EQ(config_get(nullptr, "window"), nullptr);
  EXPECT_STREQ(config_get_or(nullptr, "window", "dflt"), "dflt");
  // A null store is refused by set and save, and config_free accepts null.
  EXPECT_EQ(config_set(nullptr, "k", "v"), -1);
  EXPECT_EQ(config_save(nullptr), -1);
  config_free(nullptr);
}

TEST(ConfigSave, RoundTripKeepsOrderAndValues) {
  temp_dir dir;
  // Two folder levels that do not exist yet, which config_save must create.
  const fs::path path = dir.file("deep/er/brc.cfg");  // folders are created
  config_ptr c = load(path);
  ASSERT_TRUE(c);
  // More items than the first allocation, set out of order, some replaced.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(config_set(c.get(), ("k" + std::to_string(99 - i)).c_str(), "x"), 0);
  // The value is stored with its blanks and saved as "k50 =   padded value  "; the trim on reading
  // removes them.
  ASSERT_EQ(config_set(c.get(), "k50", "  padded value  "), 0);
  ASSERT_EQ(config_set(c.get(), "p1.up", "key:Up, pad:dpup, joy:a1-"), 0);
  ASSERT_EQ(config_set(c.get(), "k99", "first"), 0);
  // config_set accepts '#', but on reading it back the '#' starts a comment, leaving "a".
  ASSERT_EQ(config_set(c.get(), "hash", "a#b"), 0);
  ASSERT_EQ(config_save(c.get()), 0);
  const std::string first = read_text(path);
  ASSERT_EQ(first.rfind(kHeader, 0), 0u);
  // The ".part" has been renamed over the file, so none is left behind.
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
    // Resetting k99 at the end keeps its first place, so the order stays k99 down to k0.
    expected += "k" + std::to_string(k) + " = " + (k == 99 ? "first" : k == 50 ? "padded value" : "x") + "\n";
  }
  expected += "p1.up = key:Up, pad:dpup, joy:a1-\nhash = a\n";
  ASSERT_EQ(config_save(again.get()), 0);
  EXPECT_EQ(read_text(path), expected);
}

TEST(ConfigSave, ValuesStayCommentsGo) {
  temp_dir dir;
  const fs::path path = dir.file("brc.cfg");
  // The comment line, the inline comment and the blank line are all dropped by the save.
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
  // The stale ".part" is longer than the new text, so an exact match shows it was fully replaced
  // rather than written over in part.
  EXPECT_EQ(read_text(path), kHeader + "window = windowed\nscaling = fit\n");
  EXPECT_FALSE(fs::exists(path.string() + ".part"));
}

TEST(ConfigSave, FailureLeavesTheFileWhole) {
  temp_dir dir;
  const std::string original = "window = windowed\n# kept as it was\n";

  // The ".part" cannot be created (a folder has its name).
  const fs::path path = dir.file("brc.cfg");
  write_file(path, original);
  // A folder with the ".part" name makes opening it fail with EISDIR.
  fs::create_directory(path.string() + ".part");
  config_ptr c = load(path);
  ASSERT_TRUE(c);
  ASSERT_EQ(config_set(c.get(), "window", "fullscreen"), 0);
  char msg[256] = "";
  EXPECT_EQ(config_set_and_save(c.get(), "scaling", "integer", msg, sizeof msg), -1);
  EXPECT_EQ(msg, "cannot save " + path.string() + ": " + std::strerror(EISDIR));
  EXPECT_EQ(read_text(path), original);
  // The value stays set in memory even though the save failed.
  EXPECT_STREQ(config_get(c.get(), "scaling"), "integer");  // the store keeps the change
  fs::remove(path.string() + ".part");

  // The disk is full, at once or halfway through the file.
  for (uint64_t room : {uint64_t(0), uint64_t(kHeader.size() + 10)}) {
    // Room 0 refuses the first write; kHeader.size() + 10 refuses a write partway through the
    // text. Each save is expected to meet exactly one refusal.
    brc_test::full_disk full(room);
    msg[0] = '\0';
    EXPECT_EQ(save_settings(c.get(), msg, sizeof msg), -1);
    EXPECT_EQ(full.refused(), 1) << room;
    EXPECT_EQ(msg, "cannot save " + path.string() + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(read_text(path), original);
    // A failed save removes its ".part" and leaves the original file as it was.
    EXPECT_FALSE(fs::exists(path.string() + ".part"));
  }

  // The folder cannot be created (a file stands where it would go), and the ".part" name does not
  // fit its 1,100-byte buffer.
  write_file(dir.file("file"), "x");
  struct row {
    fs::path path;
    int err;
  };
  // "file/brc.cfg" makes fs_mkdirs fail with ENOTDIR. The 1090-character name, plus the folder and
  // ".part", is too long for kPartRoom and gives ENAMETOOLONG. Both still load as empty stores,
  // because config_load tolerates these errno values.
  for (const row& r : {row{dir.file("file/brc.cfg"), ENOTDIR}, row{dir.file(std::string(1090, 'n')), ENAMETOOLONG}}) {
    char long_msg[2048] = "";
    config_ptr other = load(r.path);
    ASSERT_TRUE(other);
    EXPECT_EQ(save_settings(other.get(), long_msg, sizeof long_msg), -1);
    EXPECT_EQ(long_msg, "cannot save " + r.path.string() + ": " + std::strerror(r.err));
  }
}

TEST(ConfigSave, LongValuesReadBackWhole) {
  // Lengths of the saved "k = value" line around the old 1,023-character line limit, and past the
  // size the reader takes at a time.
  temp_dir dir;
  const fs::path path = dir.file("brc.cfg");
  for (std::size_t line : {1022u, 1023u, 1024u, 4096u, 200000u}) {
    SCOPED_TRACE(line);
    // "k = " takes four characters, so the saved line "k = " + value is exactly `line` characters
    // before its newline.
    std::string value(line - 4, 'v');
    // The last character is 'E', so a value cut short would show up in the comparison.
    value.back() = 'E';
    // Each round reloads the file that the previous round saved, and then replaces k with the
    // longer value.
    config_ptr c = load(path);
    ASSERT_TRUE(c);
    ASSERT_EQ(config_set(c.get(), "k", value.c_str()), 0);
    ASSERT_EQ(config_set(c.get(), "after", "1"), 0);
    ASSERT_EQ(config_save(c.get()), 0);
    std::string err;
    config_ptr back = load(path, &err);
    ASSERT_TRUE(back);
    EXPECT_EQ(err, "");
    EXPECT_EQ(config_get_or(back.get(), "k", ""), value);
    EXPECT_STREQ(config_get(back.get(), "after"), "1");
  }
}

// ---- A save killed part-way ------------------------------------------------------------------------

// Settings large enough that a save takes a while: `keys` keys whose values carry the tag.
config_ptr big_store(const fs::path& path, int keys, const std::string& tag) {
  config_ptr c(config_load(path.c_str(), nullptr));
  // The keys run p1.key0, p1.key1 and so on, with values such as "old0old", so the old and new
  // texts differ on every line.
  for (int i = 0; c && i < keys; ++i)
    if (config_set(c.get(), ("p1.key" + std::to_string(i)).c_str(), (tag + std::to_string(i) + tag).c_str()) != 0)
      return nullptr;
  return c;
}

// Writes half of what it is given, makes sure it reaches the file, and dies.
std::size_t write_half_and_die(const void* bytes, std::size_t size, FILE* file) {
  // fflush pushes the half into the file before the kill, so a partial ".part" really exists.
  std::fwrite(bytes, 1, size / 2, file);
  std::fflush(file);
  // SIGKILL cannot be caught, so the return below is never reached.
  raise(SIGKILL);
  return 0;
}

// Runs config_save in a child process; before it ends, after delay_us microseconds, the child is
// killed (when delay_us is negative the child kills itself halfway through the write). The status.
int save_in_child(config* c, int64_t delay_us) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The write hook is installed only in the forked child, so the parent's own saves are
    // unaffected.
    if (delay_us < 0) fs_set_write(&write_half_and_die);
    // _exit ends the child without running the parent's exit handlers or the test framework's
    // teardown.
    _exit(config_save(c) == 0 ? 0 : 1);
  }
  if (delay_us >= 0) {
    usleep(useconds_t(delay_us));
    // The kill can land at any point of the save, or after the child has already finished; waitpid
    // then collects its exit status.
    kill(child, SIGKILL);
  }
  int status = 0;
  // The raw status is returned so that callers can test it with WIFSIGNALED and WIFEXITED.
  return waitpid(child, &status, 0) == child ? status : -1;
}

TEST(ConfigSave, KilledSaveLeavesOldOrNew) {
  temp_dir dir;
  const fs::path path = dir.file("brc.cfg");
  // 20000 keys make a save long enough for a kill to land partway through it.
  config_ptr old_store = big_store(path, 20000, "old");
  config_ptr new_store = big_store(path, 20000, "new");
  ASSERT_TRUE(old_store && new_store);
  ASSERT_EQ(config_save(new_store.get()), 0);
  const std::string new_text = read_text(path);
  // Timing one full save sets the range of the random kill delays.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(config_save(old_store.get()), 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const std::string old_text = read_text(path);
  // The two texts must differ, or the checks below could not tell old from new.
  ASSERT_NE(old_text, new_text);

  // Killed in the middle of writing the ".part": the file is the old one, and the next save mends all.
  int status = save_in_child(new_store.get(), -1);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  // The killed save leaves its ".part" behind, but the file itself is still the old text.
  EXPECT_TRUE(fs::exists(path.string() + ".part"));
  EXPECT_EQ(read_text(path), old_text);
  // The next save overwrites the leftover ".part" and installs the new text.
  ASSERT_EQ(config_save(new_store.get()), 0);
  EXPECT_EQ(read_text(path), new_text);

  // Killed at moments spread over a whole save.
  std::mt19937 rng(20240611);
  // Delays reach one and a half times the measured save, so some kills arrive after the child is
  // done. The generator has a fixed seed, so every run tries the same delays.
  std::uniform_int_distribution<int64_t> delay(0, took.count() * 3 / 2);
  for (int round = 0; round < 12; ++round) {
    // Each round starts from the old file, so "new" is seen only if the child's rename happened.
    ASSERT_EQ(config_save(old_store.get()), 0);
    const int64_t wait_us = delay(rng);
    status = save_in_child(new_store.get(), wait_us);
    ASSERT_NE(status, -1);
    // A child that was not killed must have finished its save successfully.
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const std::string now = read_text(path);
    // At every kill point the file is either the whole old text or the whole new one, never a mix.
    EXPECT_TRUE(now == old_text || now == new_text) << "killed after " << wait_us << " us";
    std::string err;
    config_ptr back = load(path, &err);
    // The file must also parse without a single note, so no partial line survived.
    EXPECT_EQ(err, "");
  }
}

TEST(ConfigSave, BareNameGoesToTheWorkingFolder) {
  temp_dir dir;
  const fs::path old = fs::current_path();
  // The working folder is changed so that the bare name resolves inside dir, and it is restored
  // before the save's result is checked.
  fs::current_path(dir.path());
  // The bare name has no slash, so config_save creates no folder and writes beside the working
  // folder.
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
  // A '\r' in a key is refused just like a '\n' in a value, and neither changes the store.
  EXPECT_EQ(config_set(c.get(), "b\r", "1"), -1);
  char msg[256] = "";
  EXPECT_EQ(config_set_and_save(c.get(), "c", "1\r\n", msg, sizeof msg), -1);
  // The failure comes from config_set, so the message names the key and the save is never tried.
  EXPECT_STREQ(msg, "cannot set c");
  ASSERT_EQ(config_save(c.get()), 0);
  // After the refusals, only "a = 1" has been stored.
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
  // The first three cases show the defaults for an empty file under three values of the
  // environment variable config_window_default reads. The fourth sets every key: window = windowed
  // overrides that variable, p2.confirm overrides confirm, and p2.analog = yes is not "on". The
  // fifth uses values in the wrong case or other words, which fall back to the defaults or to
  // "off". The last shows that "immediate" is accepted.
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
    // The environment variable read by config_window_default is given the case's value while the
    // case runs.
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
    // No case sets `display`, so it reads as null in all of them.
    EXPECT_EQ(config_display(c.get()), nullptr);
  }
}

TEST(ConfigKeys, PlayerKeysBindingsAndDevices) {
  temp_dir dir;
  // p2 sets both "x" and "cross" to show which one wins; p1 sets only "cross".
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
  // "none" comes back as text; only an absent key gives null.
  EXPECT_STREQ(config_binding(c.get(), 0, 0), "none");
  EXPECT_EQ(config_binding(c.get(), 1, 0), nullptr);
  EXPECT_STREQ(config_binding(c.get(), 1, 19), "key:V");
  EXPECT_EQ(config_binding(c.get(), 0, 19), nullptr);
  // Binding 20 is past the last index, 19, and player 2 is neither 0 nor 1; both give null.
  EXPECT_EQ(config_binding(c.get(), 0, 20), nullptr);
  EXPECT_EQ(config_binding(c.get(), 2, 6), nullptr);

  char key[16];
  EXPECT_EQ(config_player_key(key, sizeof key, 1, "analog"), 0);
  EXPECT_STREQ(key, "p2.analog");
  EXPECT_EQ(config_player_key(key, sizeof key, 2, "analog"), -1);
  // "p1.analog" is 9 characters and needs a 10th byte for the NUL, so 9 bytes are too few.
  EXPECT_EQ(config_player_key(key, 9, 0, "analog"), -1);  // "p1.analog" needs 10 bytes
  // The refused key leaves out empty.
  EXPECT_STREQ(key, "");
}

}  // namespace settings_test
