#include "host/app/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/app/settings.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"

namespace cli_test {

using brc_test::scoped_env;
using brc_test::temp_dir;

// Stands in for the content unlocks' parser: only the two words, enough to see that cli_parse asks it.
int fake_unlock_parse(const char* text) {
  // Every other word gives -1, the real item names included, so tests that need a refused unlock
  // value can use any such word. 15 is what run_unlock_bits is expected to hand back when the text
  // is "all".
  if (std::strcmp(text, "all") == 0) return 15;
  // An empty text counts as none, matching the rule that "" and "none" give no bits.
  if (std::strcmp(text, "none") == 0 || !*text) return 0;
  return -1;
}

// Passed to cli_parse as the counter frequency; the vblank log test looks for this number, in
// decimal, in the log's header.
constexpr uint64_t kFrequency = 1'000'000'000;

// The settings hold pointers into the argument strings given to parse, so their strings can be
// read only while those arguments are alive.
struct parsed {
  cli_result result;
  run_settings settings;
  std::string err;  // standard error as the program prints the result
};

// argv[0] is the program name because cli_parse reads from argv[1]. The vector gets no terminating
// null; argc alone bounds it.
parsed parse(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>("brc")};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  parsed p;
  p.result = cli_parse(int(argv.size()), argv.data(), &p.settings, fake_unlock_parse, kFrequency);
  // The message comes before the usage, as cli_result lays out, so err matches byte for byte what
  // a user would see.
  if (p.result.message[0]) p.err += std::string("brc: ") + p.result.message + "\n";
  if (p.result.usage) p.err += cli_usage();
  return p;
}

// Joins the arguments with spaces for failure output; {"--fields", "-1"} gives "--fields -1".
std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

// Builds option/value pairs whose values end in the index: repeated("--extension", 3, "x") gives
// --extension x0 --extension x1 --extension x2. With an empty prefix the values are the bare
// numbers 0, 1, 2, which the dump tests use as field numbers.
std::vector<std::string> repeated(const char* option, int times, const char* value_prefix) {
  std::vector<std::string> args;
  for (int i = 0; i < times; ++i) {
    args.push_back(option);
    args.push_back(value_prefix + std::to_string(i));
  }
  return args;
}

TEST(CliUsage, FifteenLinesOfTheProgramsName) {
  const std::string usage = cli_usage();
  // Fifteen line breaks with the last character a break means fifteen lines, each of them ended.
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 15);
  // rfind with position 0 finds the text only at the start, so this is a prefix check.
  EXPECT_EQ(usage.rfind("usage: brc [--data-dir <dir> | --disc <image>] ", 0), 0u);
  EXPECT_EQ(usage.back(), '\n');
  // The line breaks on both sides make the search match a whole line, not part of one.
  EXPECT_NE(usage.find("\n       brc --play <file.brcreplay> [--from start|fight] [the display and sound options]\n"),
            std::string::npos);
  EXPECT_NE(usage.find("\n       brc --replay <file> --dump-dir <dir> [--scale N] [--merge on|off] [--gpu <driver>] "
                       "[--stats]\n"),
            std::string::npos);
}

// The usage offers only the GPU drivers and vblank sources this platform has.
TEST(CliUsage, OffersOnlyThisPlatformsDriversAndSources) {
  const std::string usage = cli_usage();
#if defined(_WIN32)
  const bool d3d = true, metal = false, dxgi = true;
#elif defined(__APPLE__)
  const bool d3d = false, metal = true, dxgi = false;
#else
  const bool d3d = false, metal = false, dxgi = false;
#endif
  EXPECT_EQ(usage.find("direct3d12") != std::string::npos, d3d) << usage;
  EXPECT_EQ(usage.find("metal") != std::string::npos, metal) << usage;
  EXPECT_EQ(usage.find("dxgi") != std::string::npos, dxgi) << usage;
  // Only the start of the source list is checked, since what follows kernel differs by platform.
  EXPECT_NE(usage.find("[--vblank-source auto|kernel|"), std::string::npos) << usage;
  // Either vulkan is listed first, or the Apple form lists metal before vulkan.
  EXPECT_TRUE(usage.find("[--gpu vulkan") != std::string::npos || usage.find("[--gpu metal|vulkan]") != std::string::npos)
      << usage;
}

// Every way to get the usage text, each with the line that names what is wrong before it: a value
// option last, unknown words, values an option refuses, the limits of the lists, and each combination
// rule once (the rules with several parts, each part).
TEST(CliParse, UsageErrors) {
  // All --play conflicts share one sentence; cards and own hold its fixed parts, so each case
  // names only the option.
  const std::string cards = "--play does not go with ";
  const std::string own = ": a replay plays with its own extensions, unlocks and cards";
  // The cases show the reading rules: a value option at the end has no value, a bare word is not
  // taken as an image, and a single dash is unknown. Numbers must be plain digits with no sign,
  // exponent or space, and 18446744073709551616, one past the largest uint64_t, is refused rather
  // than wrapped. --card2 refuses store, and --from is checked before the --play that follows it.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--fields"}, "--fields needs a value"},
      {{"--disc"}, "--disc needs a value"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--scale", "2", "--bogus", "--no-render"}, "unknown option '--bogus'"},
      {{"disc.iso"}, "'disc.iso' is not an option; an image goes after --disc or --first-run"},
      {{"-fields", "3"}, "unknown option '-fields'"},
      {{"--fields", "-1"}, "--fields takes a whole number, not '-1'"},
      {{"--fields", "1e3"}, "--fields takes a whole number, not '1e3'"},
      {{"--fields", " 3"}, "--fields takes a whole number, not ' 3'"},
      {{"--fields", "18446744073709551616"}, "--fields takes a whole number, not '18446744073709551616'"},
      {{"--scale", "9"}, "--scale takes a whole number 1 to 8, not '9'"},
      {{"--scale", "0"}, "--scale takes a whole number 1 to 8, not '0'"},
      {{"--frames-in-flight", "4"}, "--frames-in-flight takes 1, 2 or 3, not '4'"},
      {{"--frames-in-flight", "0"}, "--frames-in-flight takes 1, 2 or 3, not '0'"},
      {{"--card1", "STORE"}, "--card1 takes store, empty or none, not 'STORE'"},
      {{"--card2", "store"}, "--card2 takes empty or none, not 'store'"},
      {{"--present", "fifo"}, "--present takes vsync, mailbox or immediate, not 'fifo'"},
      {{"--merge", "On"}, "--merge takes on or off, not 'On'"},
      {{"--audio", "yes"}, "--audio takes on or off, not 'yes'"},
      {{"--pacing", "vsync"}, "--pacing takes display or clock, not 'vsync'"},
      {{"--scaling", "stretch"}, "--scaling takes fit or integer, not 'stretch'"},
      {{"--vblank-source", "vsync"}, "--vblank-source takes auto, kernel, dxgi or nowait, not 'vsync'"},
      {{"--confirm", "triangle"}, "--confirm takes x or circle, not 'triangle'"},
      {{"--prompts", "sega"},
       "--prompts takes auto, playstation, xbox, steam, nintendo, other or keyboard, not 'sega'"},
      {{"--mash", "seed"}, "--mash takes a whole number (0x for hexadecimal), not 'seed'"},
      {{"--mash", "-1"}, "--mash takes a whole number (0x for hexadecimal), not '-1'"},
      {{"--mash", "0x"}, "--mash takes a whole number (0x for hexadecimal), not '0x'"},
      {{"--dump", "1,,2"}, "--dump takes field numbers separated by commas, not '1,,2'"},
      {{"--dump", "1,"}, "--dump takes field numbers separated by commas, not '1,'"},
      {{"--dump", "4294967296"}, "--dump takes field numbers separated by commas, not '4294967296'"},
      {{"--gs-dump-fields", "5,x"}, "--gs-dump-fields takes a field, or the first and the end field as A,B, not '5,x'"},
      {{"--gs-dump-fields", "18446744073709551615"},
       "--gs-dump-fields takes a field, or the first and the end field as A,B, not '18446744073709551615'"},
      {{"--unlock", "everything"},
       "--unlock takes all, none, or a list of characters, colours, gallery, challenges, not 'everything'"},
      {{"--text", "fr"}, "--text takes en or off, not 'fr'"},
      {{"--from", "middle", "--play", "r.brcreplay"}, "--from takes start or fight, not 'middle'"},
      // 1 to 11
      {{"--no-log", "--log", "core.log"}, "--no-log and --log do not go together"},
      {{"--disc", "a.iso", "--data-dir", "d"}, "--disc and --data-dir do not go together: a disc is read in place"},
      {{"--dump", "10"}, "--dump needs --dump-dir, the folder for its pictures"},
      {{"--dump", "10", "--dump-dir", "out", "--no-render"},
       "--dump needs rendering; --no-render draws nothing to dump"},
      {{"--replay", "r.gs"}, "--replay needs --dump-dir, the folder for its pictures"},
      {{"--replay", "r.gs", "--dump-dir", "out", "--no-render"},
       "--replay needs rendering; --no-render draws nothing to dump"},
      {{"--gs-dump", "g.gs", "--dump-dir", "out", "--gs-dump-fields", "1,3"}, "--gs-dump needs --gs-dump-template"},
      {{"--gs-dump", "g.gs", "--gs-dump-template", "t.gs", "--gs-dump-fields", "1,3"}, "--gs-dump needs --dump-dir"},
      {{"--gs-dump", "g.gs", "--gs-dump-template", "t.gs", "--dump-dir", "out", "--gs-dump-fields", "1,3", "--no-render"},
       "--gs-dump needs rendering; --no-render draws nothing to dump"},
      {{"--gs-dump", "g.gs", "--gs-dump-template", "t.gs", "--dump-dir", "out", "--gs-dump-fields", "3,3"},
       "--gs-dump-fields A,B needs A below B, not 3,3"},
      {{"--gs-dump", "g.gs", "--gs-dump-template", "t.gs", "--dump-dir", "out"},
       "--gs-dump needs --gs-dump-fields, the fields it covers"},
      {{"--text", "en", "--no-render"}, "--text en needs rendering; --no-render draws nothing to show it on"},
      {{"--mash", "1", "--script", "s.bcs"}, "--mash and --script do not go together: each drives the game's input"},
      {{"--play", "r.brcreplay", "--trace", "t.brct"},
       "--play and --trace do not go together: each drives the game's input"},
      {{"--record", "r.brcreplay", "--trace", "t.brct"},
       "--record does not go with --trace: that run is recorded already"},
      {{"--record", "r.brcreplay", "--play", "p.brcreplay"},
       "--record does not go with --play: that run is recorded already"},
      {{"--from", "start"}, "--from needs --play, the replay to play from there"},
      {{"--play", "r.brcreplay", "--extension", "x"}, cards + "--extension" + own},
      {{"--play", "r.brcreplay", "--unlock", "none"}, cards + "--unlock" + own},
      {{"--play", "r.brcreplay", "--card2", "empty"}, cards + "--card2" + own},
      {{"--play", "r.brcreplay", "--card1", "none"}, cards + "--card1" + own},
      {{"--first-run", "a.iso", "--disc", "b.iso"},
       "--first-run and --disc do not go together: --first-run names the image"},
      {{"--first-run", "a.iso", "--trace", "t.brct"}, "--first-run does not go with --trace"},
      {{"--first-run", "a.iso", "--replay", "r.gs", "--dump-dir", "out"}, "--first-run does not go with --replay"},
      {{"--first-run", "a.iso", "--no-render"},
       "--first-run needs a window or --offscreen; --no-render draws nothing to choose with"},
  };
  // Each case must both exit with 64 and print exactly its message line followed by the whole
  // usage.
  for (const auto& [args, line] : cases) {
    const parsed p = parse(args);
    EXPECT_EQ(p.result.exit_code, RUN_EXIT_USAGE) << joined(args);
    EXPECT_EQ(p.err, "brc: " + line + "\n" + cli_usage()) << joined(args);
  }

  // A 17th extension and a 257th dump field, over one option or several.
  EXPECT_EQ(parse(repeated("--extension", 17, "x")).err,
            "brc: --extension is given more than 16 times\n" + std::string(cli_usage()));
  // The 257 fields 0 to 256 are given once as one comma list and once as 257 separate --dump
  // options. Both reach the same limit, so the count covers all options together, not each option
  // alone.
  const std::string too_many = "brc: --dump names more than 256 fields in all\n" + std::string(cli_usage());
  std::string fields = "0";
  // Starts at 1 because field 0 is already in the string.
  for (int i = 1; i < 257; ++i) fields += "," + std::to_string(i);
  EXPECT_EQ(parse({"--dump", fields, "--dump-dir", "out"}).err, too_many);
  std::vector<std::string> split = repeated("--dump", 257, "");
  // --dump-dir is added so that the count is the only rule broken.
  split.insert(split.end(), {"--dump-dir", "out"});
  EXPECT_EQ(parse(split).err, too_many);
}

TEST(CliParse, DefaultsWithoutOptions) {
  const parsed p = parse({});
  ASSERT_EQ(p.result.exit_code, CLI_RUN);
  EXPECT_EQ(p.err, "");
  const run_settings& s = p.settings;
  // 2 and 0 are the store and none kinds that run_settings starts with.
  EXPECT_EQ(s.card_kinds[0], 2);
  EXPECT_EQ(s.card_kinds[1], 0);
  EXPECT_EQ(s.scale, 1u);
  EXPECT_EQ(s.merge, 1u);
  EXPECT_EQ(s.frames_in_flight, 0u) << "the GPU device's default";
  EXPECT_EQ(s.confirm, -1);
  // Without --offscreen no default field limit is applied.
  EXPECT_EQ(s.field_limit, 0u);
  EXPECT_TRUE(s.render);
  EXPECT_TRUE(s.focus);
  EXPECT_FALSE(s.offscreen || s.mash || s.no_log || s.text_en || s.text_given || s.frame_tag || s.verbose);
  EXPECT_EQ(s.extension_count + s.dump_count, 0u);
  EXPECT_EQ(s.data_dir, nullptr);
  EXPECT_EQ(s.window, nullptr);
  EXPECT_EQ(s.vblank_log, nullptr);
  // With no --display option the display list is not asked for.
  EXPECT_FALSE(run_display_list(s));
}

TEST(CliParse, ValuesReachTheSettings) {
  // One long list exercises several rules: later values win, --dump and --extension add, and value
  // options swallow words that look like options. --until takes "--fields", so --fields is never
  // read as an option, and --pace-lead-ms takes "junk".
  std::vector<std::string> args = {
      "--disc", "game.iso", "--elf", "boot.elf", "--save-dir", "saves", "--card1", "empty", "--card2", "empty",
      "--scale", "2", "--scale", "3", "--merge", "off", "--dump", "1,20", "--dump", "300", "--dump-dir", "out",
      "--until", "--fields", "--forbid", "Title,Select", "--mash", "0x10", "--fake-vblank", "120.5",
      "--pace-lead-ms", "junk", "--frames-in-flight", "3", "--fullscreen", "--windowed", "--confirm", "CIRCLE",
      "--prompts", "auto", "--unlock", "all", "--gs-dump", "g.gs", "--gs-dump-template", "t.gs",
      "--gs-dump-fields", "7", "--no-focus", "--log", "core.log", "--display", "list", "--offscreen", "--verbose"};
  const std::vector<std::string> extensions = repeated("--extension", 16, "ext");
  args.insert(args.end(), extensions.begin(), extensions.end());
  const parsed p = parse(args);
  ASSERT_EQ(p.result.exit_code, CLI_RUN) << p.err;
  const run_settings& s = p.settings;
  EXPECT_STREQ(s.disc, "game.iso");
  EXPECT_STREQ(s.elf, "boot.elf");
  EXPECT_EQ(s.card_kinds[0], 1);
  EXPECT_EQ(s.card_kinds[1], 1);
  EXPECT_EQ(s.scale, 3u);  // the later value
  EXPECT_EQ(s.merge, 0u);
  ASSERT_EQ(s.dump_count, 3u);  // --dump adds
  EXPECT_EQ(s.dump_fields[1], 20u);
  EXPECT_EQ(s.dump_fields[2], 300u);
  EXPECT_STREQ(s.until, "--fields");  // a value option takes the next argument whatever it is
  EXPECT_STREQ(s.forbid, "Title,Select");
  EXPECT_TRUE(s.mash);
  // 0x10 is read as hexadecimal and gives 16.
  EXPECT_EQ(s.mash_seed, 16u);
  EXPECT_DOUBLE_EQ(s.fake_vblank, 120.5);
  // The text junk was accepted without a usage error and left 0, the adaptive setting.
  EXPECT_EQ(s.pace_lead_ms, 0.0);
  EXPECT_EQ(s.frames_in_flight, 3u);
  // --fullscreen and then --windowed: the later flag wins, as with value options.
  EXPECT_STREQ(s.window, "windowed");
  // --confirm ignores case: CIRCLE gives 0 here, and X gives 1 below.
  EXPECT_EQ(s.confirm, 0);
  EXPECT_STREQ(s.unlock, "all");
  EXPECT_EQ(s.gs_dump_first, 7u);
  // A single field 7 becomes the range 7 to 8, the end being excluded.
  EXPECT_EQ(s.gs_dump_end, 8u);
  EXPECT_FALSE(s.focus);
  EXPECT_TRUE(s.verbose);
  EXPECT_TRUE(run_display_list(s));
  // Exactly 16 extensions fit; the 17th is refused in UsageErrors.
  ASSERT_EQ(s.extension_count, 16u);
  EXPECT_STREQ(s.extensions[15], "ext15");
  EXPECT_EQ(s.field_limit, 0u);  // offscreen, but --until ends the run

  // The mash seed in strtoull's bases; the GS dump range as A,B.
  EXPECT_EQ(parse({"--mash", "010"}).settings.mash_seed, 8u);
  // The largest uint64_t is accepted as a seed, though --gs-dump-fields refuses the same number.
  EXPECT_EQ(parse({"--mash", "18446744073709551615"}).settings.mash_seed, UINT64_MAX);
  // A range given as 5,9 keeps both numbers as written, with no +1 added to the end.
  const parsed range = parse({"--gs-dump-fields", "5,9"});
  EXPECT_EQ(range.settings.gs_dump_first, 5u);
  EXPECT_EQ(range.settings.gs_dump_end, 9u);
  EXPECT_EQ(parse({"--confirm", "X"}).settings.confirm, 1);
  // The defaults given by name are no combination with --play.
  const std::vector<std::string> play_args = {"--play", "r", "--card1", "store", "--card2", "none", "--from", "start"};
  const parsed play = parse(play_args);
  ASSERT_EQ(play.result.exit_code, CLI_RUN) << play.err;
  EXPECT_STREQ(play.settings.play, "r");
  EXPECT_STREQ(play.settings.from, "start");
  // --record goes with --mash; only --trace and --play are refused with it.
  const std::vector<std::string> record_args = {"--record", "a.brcreplay", "--replay-dir", "fights", "--mash", "1"};
  const parsed record = parse(record_args);
  ASSERT_EQ(record.result.exit_code, CLI_RUN) << record.err;
  EXPECT_STREQ(record.settings.record, "a.brcreplay");
  EXPECT_STREQ(record.settings.replay_dir, "fights");
}

TEST(CliParse, FieldLimit) {
  // The cases show the default limit applies only offscreen, and only when nothing else ends or
  // limits the run. --fields 0 leaves the default, a nonzero --fields wins, and --until, --script,
  // --play or --trace remove the limit. --mash does not end the run, so the default stays.
  const struct {
    std::vector<std::string> args;
    uint64_t limit;
  } cases[] = {
      {{"--fields", "5"}, 5},
      {{"--fields", "0"}, 0},
      {{"--no-render"}, 0},
      {{"--offscreen"}, RUN_OFFSCREEN_FIELDS},
      {{"--offscreen", "--fields", "0"}, RUN_OFFSCREEN_FIELDS},
      {{"--offscreen", "--fields", "10"}, 10},
      {{"--offscreen", "--until", "Title"}, 0},
      {{"--offscreen", "--script", "s.bcs"}, 0},
      {{"--offscreen", "--mash", "3"}, RUN_OFFSCREEN_FIELDS},
      {{"--replay", "r.gs", "--dump-dir", "out"}, RUN_OFFSCREEN_FIELDS},
      {{"--offscreen", "--play", "r.brcreplay"}, 0},
      {{"--offscreen", "--trace", "t.brct"}, 0},
  };
  for (const auto& c : cases) {
    const parsed p = parse(c.args);
    ASSERT_EQ(p.result.exit_code, CLI_RUN) << joined(c.args) << p.err;
    EXPECT_EQ(p.settings.field_limit, c.limit) << joined(c.args);
  }
  // --replay turns on offscreen by itself, which is why its case above gets the default.
  EXPECT_TRUE(parse({"--replay", "r.gs", "--dump-dir", "out"}).settings.offscreen);

  // A played replay's field count: the limit when none was given or the given one is larger.
  EXPECT_EQ(field_limit_for_replay(0, 1000), 1000u);
  EXPECT_EQ(field_limit_for_replay(5000, 1000), 1000u);
  EXPECT_EQ(field_limit_for_replay(10, 1000), 10u);
}

// Reads the file's bytes whole; a file that cannot be opened gives "(missing)", so a comparison
// fails with readable text.
std::string file_text(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "(missing)";
  std::string text;
  for (int ch; (ch = std::fgetc(f)) != EOF;) text += char(ch);
  std::fclose(f);
  return text;
}

// The pacing log is the one file the options touch: opened with its header as the option is read, so
// a failure comes in argument order with the usage errors, and a later usage error closes it again.
TEST(CliParse, VblankLogOpensWhileReading) {
  temp_dir dir;
  const std::string first = dir.file("first.csv").string();
  const std::string log = dir.file("vblank.csv").string();
  // Given twice, the later path is kept, and the earlier file is still written with its full
  // header before it is closed.
  parsed p = parse({"--vblank-log", first, "--vblank-log", log});
  ASSERT_EQ(p.result.exit_code, CLI_RUN) << p.err;
  ASSERT_NE(p.settings.vblank_log, nullptr);
  // Closing also sets the pointer back to null, as the next line checks.
  run_settings_close(&p.settings);
  EXPECT_EQ(p.settings.vblank_log, nullptr);
  const std::string header = file_text(log);
  // The header starts with '#' and carries the counter frequency given to cli_parse.
  EXPECT_EQ(header.rfind("#", 0), 0u) << header;
  EXPECT_NE(header.find(std::to_string(kFrequency)), std::string::npos) << header;
  EXPECT_EQ(file_text(first), header);  // the earlier one was closed whole

  // A path under folders that do not exist cannot be opened for writing.
  const std::string unwritable = dir.file("no/such/folder/v.csv").string();
  // The open fails while the options are read, before --scale 9 is reached, so the run exits with
  // 1 and its own message, without the usage.
  p = parse({"--vblank-log", unwritable, "--scale", "9"});
  EXPECT_EQ(p.result.exit_code, RUN_EXIT_ERROR);
  EXPECT_EQ(p.err, "brc: cannot write " + unwritable + "\n");
  // In the other order the usage error comes first, and the log is never tried.
  EXPECT_EQ(parse({"--scale", "9", "--vblank-log", unwritable}).err,
            "brc: --scale takes a whole number 1 to 8, not '9'\n" + std::string(cli_usage()));

  const std::string later = dir.file("later.csv").string();
  // A usage error after a successful open still closes the file, which keeps its complete header.
  p = parse({"--vblank-log", later, "--bogus"});
  EXPECT_EQ(p.result.exit_code, RUN_EXIT_USAGE);
  EXPECT_EQ(p.settings.vblank_log, nullptr);
  EXPECT_EQ(file_text(later), header);
}

// Start-up's folders without a home folder: each option that names the folder lets the run go on.
TEST(RunFolders, WithoutHome) {
  // With HOME and XDG_DATA_HOME both removed, no user data folder can be found.
  scoped_env no_home("HOME", nullptr);
  scoped_env no_xdg("XDG_DATA_HOME", nullptr);
  // The cases show that --disc needs no data folder but then needs one for saves, and that
  // --save-dir alone does not spare the data folder.
  const struct {
    std::vector<std::string> args;
    const char* data;  // nullptr: none (--disc)
    const char* save;
    const char* failure;
  } cases[] = {
      {{}, nullptr, nullptr, "no user data directory: set HOME, or pass --data-dir"},
      {{"--data-dir", "/d/"}, "/d/", "/d/saves", nullptr},
      {{"--disc", "a.iso"}, nullptr, nullptr, "no user data directory for saves: set HOME, or pass --save-dir"},
      {{"--disc", "a.iso", "--save-dir", "s"}, nullptr, "s", nullptr},
      {{"--save-dir", "s"}, nullptr, nullptr, "no user data directory: set HOME, or pass --data-dir"},
  };
  for (const auto& c : cases) {
    const parsed p = parse(c.args);
    ASSERT_EQ(p.result.exit_code, CLI_RUN);
    char data_buf[1024], save_buf[1100], msg[256] = "";
    // "unset" marks outputs the functions never wrote.
    const char* data = "unset";
    const char* save = "unset";
    int rc = run_data_dir(p.settings, data_buf, sizeof data_buf, &data, msg, sizeof msg);
    // The save folder is asked for only after the data folder succeeded, since it takes the data
    // folder's result.
    if (rc == 0) rc = run_save_dir(p.settings, data, save_buf, sizeof save_buf, &save, msg, sizeof msg);
    if (c.failure) {
      EXPECT_EQ(rc, -1) << joined(c.args);
      EXPECT_STREQ(msg, c.failure) << joined(c.args);
      continue;
    }
    ASSERT_EQ(rc, 0) << joined(c.args) << ": " << msg;
    // With --disc the data folder is nullptr, so both sides map null to "(none)" before comparing.
    EXPECT_EQ(data ? std::string(data) : "(none)", c.data ? c.data : "(none)") << joined(c.args);
    EXPECT_STREQ(save, c.save) << joined(c.args);
  }

  char buf[1100];
  // Without a home folder the settings file falls back to the bare brc.cfg, even with --data-dir.
  EXPECT_STREQ(run_config_path(parse({"--data-dir", "/d/"}).settings, buf, sizeof buf), "brc.cfg");
  EXPECT_STREQ(run_config_path(parse({"--config", "my.cfg"}).settings, buf, sizeof buf), "my.cfg");
}

TEST(RunFolders, WithHome) {
  temp_dir dir;
  const std::string home = dir.path().string();
  scoped_env with_home("HOME", home.c_str());
  scoped_env no_xdg("XDG_DATA_HOME", nullptr);
  // The user data folder under HOME while XDG_DATA_HOME is unset. It ends in a slash, so file
  // names append directly.
  const std::string pref = home + "/.local/share/brc-circuit/";

  const parsed p = parse({"--data-dir", "/d/"});
  char buf[1100], data_buf[1024], save_buf[1100], msg[256] = "";
  // The settings file stays in the user data folder when --data-dir names another.
  EXPECT_EQ(std::string(run_config_path(p.settings, buf, sizeof buf)), pref + "brc.cfg");
  EXPECT_STREQ(run_config_path(p.settings, buf, 8), "brc.cfg");  // too long for the buffer

  const parsed plain = parse({});
  const char* data = nullptr;
  const char* save = nullptr;
  ASSERT_EQ(run_data_dir(plain.settings, data_buf, sizeof data_buf, &data, msg, sizeof msg), 0) << msg;
  EXPECT_EQ(std::string(data), pref);
  ASSERT_EQ(run_save_dir(plain.settings, data, save_buf, sizeof save_buf, &save, msg, sizeof msg), 0) << msg;
  EXPECT_EQ(std::string(save), pref + "saves");
}

TEST(RunUnlocks, OptionThenSettingAndARefusedSetting) {
  temp_dir dir;
  // A settings record loaded from a path in an empty temporary folder; with neither option nor
  // setting the bits come out 0.
  config* cfg = config_load(dir.file("brc.cfg").c_str(), nullptr);
  ASSERT_NE(cfg, nullptr);
  brc_test::captured_notes notes;
  EXPECT_EQ(run_unlock_bits(parse({}).settings, cfg, fake_unlock_parse, notes.sink()), 0u);
  ASSERT_EQ(config_set(cfg, CONFIG_UNLOCK, "all"), 0);
  EXPECT_EQ(run_unlock_bits(parse({}).settings, cfg, fake_unlock_parse, notes.sink()), 15u);
  // The --unlock option overrides the setting all.
  EXPECT_EQ(run_unlock_bits(parse({"--unlock", "none"}).settings, cfg, fake_unlock_parse, notes.sink()), 0u);
  // Accepted values leave no note.
  EXPECT_EQ(notes.text(), "");

  ASSERT_EQ(config_set(cfg, CONFIG_UNLOCK, "everything"), 0);
  // A refused setting gives 0 and exactly one note naming its value.
  EXPECT_EQ(run_unlock_bits(parse({}).settings, cfg, fake_unlock_parse, notes.sink()), 0u);
  EXPECT_EQ(notes.text(),
            "brc: unlock = everything: not all, none, or characters, colours, gallery, challenges; none\n");
  config_free(cfg);
}

TEST(JobLists, UntilNextCutsNamesInOrder) {
  // 70 characters, more than the 63 a name can hold.
  const std::string long_name(70, 'J');
  const struct {
    const char* list;
    std::vector<std::string> names;
  } cases[] = {
      {"Title,Fight", {"Title", "Fight"}},
      {"Title", {"Title"}},
      {"", {}},
      {nullptr, {}},
      {",A,,B,", {"A", "B"}},
  };
  // Empty items are skipped, so ",A,,B," gives only A and B, and an empty or null list gives no
  // names.
  for (const auto& c : cases) {
    const char* cursor = c.list;
    char name[JOB_NAME_SIZE];
    std::vector<std::string> got;
    while (until_next(&cursor, name)) got.push_back(name);
    EXPECT_EQ(got, c.names) << (c.list ? c.list : "(null)");
    // After the last name, until_next leaves name empty.
    EXPECT_STREQ(name, "");
  }
  const std::string list = long_name + ",Next";
  const char* cursor = list.c_str();
  char name[JOB_NAME_SIZE];
  ASSERT_EQ(until_next(&cursor, name), 1);
  // The long name is cut to 63 characters, yet the cursor still moves past its comma, so the next
  // call gives Next rather than the rest of the long name.
  EXPECT_EQ(std::string(name), long_name.substr(0, 63));
  ASSERT_EQ(until_next(&cursor, name), 1);
  EXPECT_STREQ(name, "Next");
}

TEST(JobLists, ForbidMatchesWholeItemsOnly) {
  // Only whole items match: a prefix, a suffix, a longer item or the whole list used as a name are
  // refused. An empty name does not match an empty item, and a null list matches nothing.
  const struct {
    const char* list;
    const char* name;
    bool listed;
  } cases[] = {
      {"Title,Fight", "Fight", true}, {"Title,Fight", "Title", true}, {"Fight", "Fight", true},
      {"Title,Fight", "Figh", false}, {"Title,Fight", "ight", false}, {"Fighting", "Fight", false},
      {"Title,Fight", "Title,Fight", false}, {"A,,B", "", false},    {nullptr, "Fight", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(job_listed(c.list, c.name), c.listed) << (c.list ? c.list : "(null)") << " / " << c.name;
}

}  // namespace cli_test
