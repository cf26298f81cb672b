// The brc-save program, run as a user runs it: its usage, and copying saves between a temporary
// store and card images or folders.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "testing/disc_kit.h"
#include "testing/save_kit.h"
#include "tools/ps2mc.h"
#include "tools/ps2mc_kit.h"

namespace {

using brc_test::bytes;
using brc_test::fs::path;
using brc_test::quote;

// The two releases' system directory names, as in the tool's listings. kRP0 follows the game_dirs
// pattern: the system name plus "RP0".
constexpr char kKR[] = "BKSLPM-70913BRC";
constexpr char kJP[] = "BISLPS-28846BRC";
const std::string kRP0 = std::string(kKR) + "RP0";

// This must match the tool's usage text byte for byte, because each usage error's standard error
// is compared whole.
const char kUsage[] =
    "usage: brc-save list [--save-dir <dir>]\n"
    "       brc-save info <file.brcsave>\n"
    "       brc-save card <card>\n"
    "       brc-save import <card> [--release kr|jp] [--replace] [--save-dir <dir>]\n"
    "       brc-save export <card.ps2|card.mcd> [--release kr|jp] [--replace] [--save-dir <dir>]\n";

struct tool_result {
  int code;
  std::string out, err;
};

// Runs brc-save with the arguments (each one shell word), keeping its two outputs apart.
tool_result brc_save(const std::vector<std::string>& args, const std::string& env = "") {
  brc_test::temp_dir logs;
  std::string command = env + " " + quote(BRC_SAVE_PROGRAM);
  for (const std::string& a : args) command += " " + quote(a);
  command += " >" + quote(logs.file("out")) + " 2>" + quote(logs.file("err"));
  const brc_test::run_result r = brc_test::run(command);
  return {r.code, brc_test::read_text(logs.file("out")), brc_test::read_text(logs.file("err"))};
}

// A save as the game writes it, with times on the directory and every file and no extension stamps:
// what a PS2 card can carry whole.
std::unique_ptr<save_dir> card_save(const std::string& name, uint32_t seed) {
  auto dir = brc_test::perfect_save(name, seed);
  dir->stamp_count = 0;
  const card_time t{0, 1, 2, 3, 4, 5, 2001};
  dir->created = dir->modified = t;
  for (int i = 0; i < dir->file_count; ++i) dir->files[i].created = dir->files[i].modified = t;
  return dir;
}

path store_file(const path& store, const std::string& name) { return store / (name + ".brcsave"); }

// The ASSERT returns only from this helper on failure. The calling test goes on, with its later
// checks failing in turn.
void store_save(const path& store, const save_dir& dir) {
  brc_test::fs::create_directories(store);
  char msg[512] = "";
  ASSERT_EQ(save_write(store_file(store, dir.name).c_str(), &dir, msg, sizeof msg), 0) << msg;
}

// A store with both releases' system directories and a KR replay directory.
void fill_store(const path& store) {
  for (auto [name, seed] : {std::pair{std::string(kKR), 1u}, {kRP0, 2u}, {std::string(kJP), 3u}}) {
    auto dir = card_save(name, seed);
    store_save(store, *dir);
    save_dir_free(dir.get());
  }
}

// "-a.ps2" is taken as an option because of its leading '-'. "import --replace" counts no file,
// because options are not positional.
TEST(BrcSaveTool, Usage) {
  // Each usage error names what is wrong in its first line.
  const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
      {{}, "no command given: list, info, card, import or export"},
      {{"help"}, "unknown command 'help'; the commands are list, info, card, import and export"},
      {{"list", "extra"}, "unexpected argument 'extra': list takes no file"},
      {{"export"}, "export needs a card image"},
      {{"info"}, "info needs a save file"},
      {{"import", "--replace"}, "import needs a card"},
      {{"card", "a.ps2", "b.ps2"}, "unexpected argument 'b.ps2': card takes one file"},
      {{"card", "-a.ps2"}, "unknown option '-a.ps2'"},
      {{"card", ""}, "an empty argument"},
      {{"import", "c.ps2", "--release", "Kr"}, "--release takes kr or jp, not 'Kr'"},
      {{"import", "c.ps2", "--release"}, "--release needs kr or jp"},
      {{"list", "--save-dir"}, "--save-dir needs a folder"},
      {{"export", "c.ps2", "--force"}, "unknown option '--force'"},
  };
  for (const auto& [args, line] : rows) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    const tool_result r = brc_save(args);
    EXPECT_EQ(r.code, 64) << shown;
    EXPECT_EQ(r.err, "brc-save: " + line + "\n" + kUsage) << shown;
    EXPECT_EQ(r.out, "") << shown;
  }
  // Options go with every command, and kr and KR are both releases.
  brc_test::temp_dir tmp;
  for (const char* release : {"kr", "KR", "jp", "JP"}) {
    const tool_result r = brc_save({"list", "--release", release, "--replace", "--save-dir", tmp.path().string()});
    EXPECT_EQ(r.code, 0) << release << r.err;
    EXPECT_EQ(r.out, tmp.path().string() + ":\n  no saves\n");
  }
}

TEST(BrcSaveTool, NoUserDataFolder) {
  const tool_result r = brc_save({"list"}, "env -u HOME -u XDG_DATA_HOME");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "brc-save: no user data directory: set HOME, or pass --save-dir\n");
}

// The store is 1073 characters long. With the 27-character "/BKSLPM-70913BRCRP0.brcsave" the path
// is 1100 characters, and its NUL needs a 1101st byte. The 1072-character folder just fits. Export
// is refused by the same check before it looks at the card.
TEST(BrcSaveTool, AStoreFolderTooLongForItsFilesIsRefused) {
  // One byte of room short for the longest save name: refused, not listed as holding no saves.
  const std::string store(1100 - std::string("/BKSLPM-70913BRCRP0.brcsave").size(), 'd');
  for (const char* command : {"list", "export"}) {
    std::vector<std::string> args{command};
    if (std::string(command) == "export") args.push_back("out.ps2");
    args.insert(args.end(), {"--save-dir", store});
    const tool_result r = brc_save(args);
    EXPECT_EQ(r.code, 1) << command;
    EXPECT_EQ(r.err, "brc-save: " + store + ": the folder's path is too long\n") << command;
    EXPECT_EQ(r.out, "") << command;
  }
  const std::string fits(store.size() - 1, 'd');
  EXPECT_EQ(brc_save({"list", "--save-dir", fits}).code, 0);
}

TEST(BrcSaveTool, ExportThenImportGivesTheSameFiles) {
  brc_test::temp_dir tmp;
  const path store = tmp.path() / "store", back = tmp.path() / "back";
  fill_store(store);
  const std::string card = (tmp.path() / "card.ps2").string();
  // card.ps2 does not exist yet, so export creates a new formatted card.
  tool_result r = brc_save({"export", card, "--save-dir", store.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string saved = ", saved 2001-05-04 03:02:01 JST\n";
  const std::string progress = "    progress: phase ";
  // Saves are exported in game_dirs order, so the first output line is the KR system directory.
  // Its progress line follows it, which is why the output is cut at the first progress line.
  EXPECT_EQ(r.out.substr(0, r.out.find(progress)), std::string("exported:  ") + kKR + "  KR (SLPM-709.13)" + saved);
  EXPECT_NE(r.out.find("exported:  " + kRP0 + "  KR (SLPM-709.13)" + saved), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(std::string("exported:  ") + kJP + "  JP (SLPS-288.46)" + saved), std::string::npos) << r.out;
  // Three directories of 3 + 1 + 61 KB and 6 (system) or 29 (replay) KB, and the root's second and
  // third clusters.
  const int free_kb = 8134 - (71 + 71 + 94) - 2;
  EXPECT_NE(r.out.find("3 exported to " + card + " (a new formatted 8 MB card), " + std::to_string(free_kb) +
                       " KB free\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "");

  r = brc_save({"card", card});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), card + ": 3 saves, " + std::to_string(free_kb) + " KB free\n");
  EXPECT_NE(r.out.find(std::string("  ") + kJP + "  JP (SLPS-288.46)" + saved), std::string::npos) << r.out;

  r = brc_save({"import", card, "--save-dir", back.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("3 imported into " + back.string() + "\n"), std::string::npos) << r.out;
  // Store, card and back to store must give byte-identical .brcsave files for all three saves.
  for (const std::string& name : {std::string(kKR), kRP0, std::string(kJP)})
    EXPECT_EQ(brc_test::read_file(store_file(back, name)), brc_test::read_file(store_file(store, name))) << name;

  // An erased card (all 0xFF) is formatted anew too.
  const path erased = tmp.path() / "erased.mcd";
  // An image of exactly PS2MC_CARD_BYTES, all 0xFF, is treated as missing, and a new card is
  // formatted in its place.
  brc_test::write_file(erased, bytes(PS2MC_CARD_BYTES, 0xFF));
  r = brc_save({"export", erased.string(), "--release", "jp", "--save-dir", store.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1 exported to " + erased.string() + " (a new formatted 8 MB card), "), std::string::npos);
  r = brc_save({"card", erased.string()});
  // With only the JP system directory on it, the card has 8062 KB free. The progress part of the
  // expected output is taken from the output itself, since its contents are not what is tested
  // here.
  EXPECT_EQ(r.out, erased.string() + ": 1 saves, 8062 KB free\n  " + kJP + "  JP (SLPS-288.46)" + saved +
                       r.out.substr(r.out.find(progress)));

  // Exporting again finds them on the card: without --replace nothing is written.
  const bytes before = brc_test::read_file(card);
  r = brc_save({"export", card, "--save-dir", store.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string("brc-save: not exported: ") + kKR + ": the card already holds " + kKR +
                       " (replace it to overwrite it); nothing was written to " + card + "\n");
  EXPECT_EQ(brc_test::read_file(card), before);
  r = brc_save({"export", card, "--replace", "--save-dir", store.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  // No "new formatted" note appears, because the card exists and is not erased. Free space is
  // unchanged because each replaced directory is the same size as before.
  EXPECT_NE(r.out.find("3 exported to " + card + ", " + std::to_string(free_kb) + " KB free\n"), std::string::npos)
      << r.out;
}

// The target already holds its own RP0, made from seed 9. Without --replace, that one save is
// refused and left as it was, the other two are imported, and the exit code is 1.
TEST(BrcSaveTool, ImportKeepsWhatTheStoreHasWithoutReplace) {
  brc_test::temp_dir tmp;
  const path store = tmp.path() / "store", target = tmp.path() / "target";
  fill_store(store);
  const std::string card = (tmp.path() / "card.ps2").string();
  ASSERT_EQ(brc_save({"export", card, "--save-dir", store.string()}).code, 0);
  auto mine = card_save(kRP0, 9);
  store_save(target, *mine);
  const bytes kept = brc_test::read_file(store_file(target, kRP0));

  tool_result r = brc_save({"import", card, "--save-dir", target.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "brc-save: not imported: " + kRP0 + ": the store already has it (" +
                       store_file(target, kRP0).string() + "); --replace overwrites it\n");
  EXPECT_NE(r.out.find("2 imported into " + target.string() + ", 1 not\n"), std::string::npos) << r.out;
  EXPECT_EQ(brc_test::read_file(store_file(target, kRP0)), kept);
  EXPECT_TRUE(brc_test::fs::exists(store_file(target, kKR)));
  EXPECT_TRUE(brc_test::fs::exists(store_file(target, kJP)));

  // --release KR limits the import to the two KR directories. --replace overwrites RP0 with the
  // card's copy, which equals the original store's.
  r = brc_save({"import", card, "--release", "KR", "--replace", "--save-dir", target.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("2 imported into " + target.string() + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(brc_test::read_file(store_file(target, kRP0)), brc_test::read_file(store_file(store, kRP0)));
  save_dir_free(mine.get());
}

// A card file opened; nullptr after a failed expectation.
ps2mc_kit::card_ptr open_card(const std::string& image) {
  ps2mc* card = nullptr;
  char msg[512] = "";
  EXPECT_EQ(ps2mc_open(&card, image.c_str(), msg, sizeof msg), 0) << image << ": " << msg;
  return ps2mc_kit::card_ptr(card);
}

std::string dir_modes(const std::string& image, const char* name) {
  ps2mc_kit::card_ptr card = open_card(image);
  return card ? ps2mc_kit::dir_modes(card.get(), name) : "no card";
}

// A copy-protected save stays so from the store to a card and back, and a card directory whose mode
// also has the file bit, which no directory can carry, comes into the store and out again protected.
TEST(BrcSaveTool, CopyProtectedSavesStaySo) {
  brc_test::temp_dir tmp;
  const path store = tmp.path() / "store", back = tmp.path() / "back";
  auto sys = card_save(kKR, 1);
  sys->attribute = 0x842F;
  store_save(store, *sys);
  save_dir_free(sys.get());
  const std::string protected_line =
      std::string("  ") + kKR + "  KR (SLPM-709.13), saved 2001-05-04 03:02:01 JST, copy-protected\n";
  const std::string protected_modes = "2F840000 2F840000 27840000";

  const std::string card = (tmp.path() / "card.ps2").string();
  tool_result r = brc_save({"export", card, "--save-dir", store.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "exported:" + protected_line);
  EXPECT_EQ(dir_modes(card, kKR), protected_modes);
  r = brc_save({"card", card});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\n" + protected_line), std::string::npos) << r.out;
  r = brc_save({"import", card, "--save-dir", back.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(brc_test::read_file(store_file(back, kKR)), brc_test::read_file(store_file(store, kKR)));

  // The mode is changed in a copy, saved as a separate image. The scope closes that card before
  // the tool opens the copy.
  const std::string marked = (tmp.path() / "marked.ps2").string();
  {
    ps2mc_kit::card_ptr c = open_card(card);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(ps2mc_kit::set_dir_mode(c.get(), kKR, 0x843F));
    char msg[512] = "";
    ASSERT_EQ(ps2mc_save(c.get(), marked.c_str(), msg, sizeof msg), 0) << msg;
  }
  // Importing the marked card with --replace must give the same store record as before. Exporting
  // that record again must give the first card's modes.
  r = brc_save({"import", marked, "--replace", "--save-dir", back.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "imported:" + protected_line);
  EXPECT_EQ(brc_test::read_file(store_file(back, kKR)), brc_test::read_file(store_file(store, kKR)))
      << "the same record as the one exported";
  const std::string again = (tmp.path() / "again.ps2").string();
  r = brc_save({"export", again, "--save-dir", back.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(dir_modes(again, kKR), protected_modes);
}

TEST(BrcSaveTool, CardsWithoutTheGamesSaves) {
  brc_test::temp_dir tmp;
  save_dir other;
  save_dir_init(&other, "BESLES-55555OTHER");
  brc_test::put_file(&other, "data", bytes(100, 1));
  // card_with builds a card in memory holding just this one non-game directory, which is then
  // saved as an image for the tool.
  ps2mc* card = ps2mc_kit::card_with({&other});
  ASSERT_NE(card, nullptr);
  const std::string image = (tmp.path() / "other.ps2").string();
  char msg[512] = "";
  ASSERT_EQ(ps2mc_save(card, image.c_str(), msg, sizeof msg), 0) << msg;
  ps2mc_close(card);
  save_dir_free(&other);

  // The non-game directory is printed by name alone, and the card still reports 1 save.
  tool_result r = brc_save({"card", image});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, image + ": 1 saves, 8130 KB free\n  BESLES-55555OTHER\n");
  const path store = tmp.path() / "store";
  // An import that finds nothing exits with 1 and prints no summary. The same holds after the
  // store is filled, where --release jp adds "for JP".
  r = brc_save({"import", image, "--save-dir", store.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "brc-save: " + image + " holds no Bramble Circuit save\n");
  EXPECT_EQ(r.out, "");
  fill_store(store);
  r = brc_save({"import", image, "--release", "jp", "--save-dir", store.string()});
  EXPECT_EQ(r.err, "brc-save: " + image + " holds no Bramble Circuit save for JP\n");

  // A card that is no card, and a damaged root.
  r = brc_save({"card", store_file(store, kKR).string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "brc-save: " + store_file(store, kKR).string() +
                       ": it is not a formatted PS2 memory card (no superblock)\n");
}

// Export fails on the first directory, KR, while writing into the folder card. The card is never
// saved, so the folder stays empty.
TEST(BrcSaveTool, ExportToAFolderCardWritesNothing) {
  brc_test::temp_dir tmp;
  const path store = tmp.path() / "store", folder = tmp.path() / "folder card";
  fill_store(store);
  brc_test::fs::create_directories(folder);
  const tool_result r = brc_save({"export", folder.string(), "--save-dir", store.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string("brc-save: not exported: ") + kKR +
                       ": export writes card images (.ps2, .mcd); a folder memory card is read only here; nothing was "
                       "written to " +
                       folder.string() + "\n");
  EXPECT_TRUE(brc_test::fs::is_empty(folder));
}

TEST(BrcSaveTool, OneRefusedSaveWritesNothing) {
  brc_test::temp_dir tmp;
  const path store = tmp.path() / "store";
  fill_store(store);
  const std::string card = (tmp.path() / "card.ps2").string();
  // At first the card holds only the JP system directory.
  ASSERT_EQ(brc_save({"export", card, "--release", "jp", "--save-dir", store.string()}).code, 0);
  const bytes before = brc_test::read_file(card);
  auto bad = card_save(kRP0, 2);
  // One flipped byte in RP0's data file breaks the game's checksum, so the export check refuses it
  // before any card is opened.
  bad->files[save_dir_find(bad.get(), kRP0.c_str())].data[0] ^= 1;
  store_save(store, *bad);
  save_dir_free(bad.get());

  // --replace does not matter here, because the refusal happens in the check phase. Standard
  // output stays empty, the card keeps its bytes, and no .tmp file is left beside it.
  const tool_result r = brc_save({"export", card, "--replace", "--save-dir", store.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "brc-save: refused: " + kRP0 + ": its data file " + kRP0 +
                       " fails the game's checksum\nbrc-save: nothing was written to " + card + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(brc_test::read_file(card), before);
  EXPECT_FALSE(brc_test::fs::exists(card + ".tmp"));

  const path empty = tmp.path() / "empty";
  // A store folder that does not exist just holds no saves: the error names the release and the
  // exit code is 1.
  const tool_result none = brc_save({"export", card, "--release", "kr", "--save-dir", empty.string()});
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "brc-save: " + empty.string() + " holds no save for KR to export\n");
}

// 5651 and 5652 bytes lie on either side of the size a progress line needs. 0xFE at 0x6D prints as
// phase -2, and the bytes 0x34 and 0x12 at 0x70 print as clear 0x1234.
TEST(BrcSaveTool, ProgressFromTheWholeSystemData) {
  brc_test::temp_dir tmp;
  const path store = tmp.path() / "store";
  const std::string progress = "    progress: phase -2, clear 0x1234, medal 3, autosave on\n";
  for (std::size_t size : {5651u, 5652u}) {
    SCOPED_TRACE(size);
    save_dir dir;
    save_dir_init(&dir, kKR);
    bytes data(size, 0);
    data[0x6D] = 0xFE;
    data[0x6E] = 1;
    data[0x6F] = 3;
    data[0x70] = 0x34;
    data[0x71] = 0x12;
    brc_test::put_file(&dir, kKR, data);
    // The stamp "turbo" with flags 0 is not save-compatible. info lists it and explains why the
    // save cannot be exported.
    save_dir_touch(&dir, "turbo", 0);
    store_save(store, dir);
    save_dir_free(&dir);
    const std::string file = store_file(store, kKR).string();
    tool_result r = brc_save({"info", file});
    EXPECT_EQ(r.code, 0) << r.err;
    // The directory has no times, so no ", saved" part appears. info's detailed view adds the file
    // line and the stamp line, which list leaves out.
    EXPECT_EQ(r.out, file + ": save format version 1, release KR (SLPM-709.13)\n  " + kKR + "  KR (SLPM-709.13)\n" +
                         "    " + kKR + std::string(20 - std::strlen(kKR), ' ') + "   " + std::to_string(size) +
                         " bytes\n    written with extension \"turbo\"\n" + (size >= 5652 ? progress : "") +
                         "  can't be exported to a PS2 memory card: it was written with the extension \"turbo\", "
                         "which is not save-compatible: the PS2 game can't represent what it changed\n");
    r = brc_save({"list", "--save-dir", store.string()});
    EXPECT_EQ(r.out, store.string() + ":\n  " + kKR + "  KR (SLPM-709.13)\n" + (size >= 5652 ? progress : ""));
  }
  // A store file that is not a save is still listed, with its reason. info on it exits with 1.
  brc_test::write_file(store_file(store, kJP), "not a save");
  const tool_result r = brc_save({"list", "--save-dir", store.string()});
  EXPECT_NE(r.out.find(std::string("  ") + kJP + "  can't be read: not a brc save file\n"), std::string::npos) << r.out;
  const tool_result bad = brc_save({"info", store_file(store, kJP).string()});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, "brc-save: " + store_file(store, kJP).string() + ": not a brc save file\n");
}

TEST(BrcSaveTool, FolderCards) {
  brc_test::temp_dir tmp;
  const path folder = tmp.path() / "cards";
  auto sys = card_save(kKR, 4);
  // A folder card is a folder holding one subfolder per save, with the save's files inside it.
  for (int i = 0; i < sys->file_count; ++i) brc_test::write_file(folder / kKR / sys->files[i].name, sys->files[i].data);
  brc_test::fs::create_directories(folder / "SOMETHING-ELSE");
  tool_result r = brc_save({"card", folder.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  // SOMETHING-ELSE counts toward the "2 saves" but is printed by name alone.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), folder.string() + ": a folder memory card, 2 saves\n");
  EXPECT_NE(r.out.find("\n  SOMETHING-ELSE\n"), std::string::npos) << r.out;
  const path store = tmp.path() / "store";
  r = brc_save({"import", folder.string(), "--save-dir", store.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  save_dir back;
  save_dir_init(&back, nullptr);
  char msg[256] = "";
  ASSERT_EQ(save_read(store_file(store, kKR).c_str(), &back, nullptr, msg, sizeof msg), 0) << msg;
  // The folder save comes back with three files and release 1, which import took from the
  // directory's name.
  ASSERT_EQ(back.file_count, 3);
  EXPECT_EQ(back.release, 1);
  EXPECT_EQ(save_check_layout(&back, msg, sizeof msg), 0) << msg;
  save_dir_free(&back);
  save_dir_free(sys.get());

  // More folders than a card lists: the listing says how many it left out.
  for (int i = 0; i < 520; ++i) brc_test::fs::create_directories(folder / ("DIR" + std::to_string(1000 + i)));
  r = brc_save({"card", folder.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "brc-save: " + folder.string() + ": 10 more directories are left out (the first 512 are taken)\n");
  EXPECT_NE(r.out.find("\n  DIR1510\n"), std::string::npos) << "the first 512 by name, " << kKR << " first";
  EXPECT_EQ(r.out.find("DIR1511"), std::string::npos);
  EXPECT_EQ(r.out.find("SOMETHING-ELSE"), std::string::npos);
}

}  // namespace
