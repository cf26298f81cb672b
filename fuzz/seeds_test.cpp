// The fuzz targets' seed corpora, made by the project's own fixtures and writers: every test makes one
// target's seeds and checks that each reaches the part of its reader it is there for (a seed the
// reader refuses would leave the fuzzer to find the format by chance). With BRC_FUZZ_SEEDS set to a
// folder, the seeds are also written to <folder>/<target>/<name>, which is how fuzz/corpus/ is made
// (scripts/fuzz.sh --seeds).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_card.h"
#include "fuzz/fuzz_release.h"
#include "fuzz/game_file_input.h"
#include "game/system/game_lz.h"
#include "host/app/bindings.h"
#include "host/app/cli.h"
#include "host/app/gs_replay.h"
#include "host/app/settings.h"
#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/core/core_host.h"
#include "host/core/elf.h"
#include "host/core/guest.h"
#include "host/core/pad.h"
#include "host/gs/dl_dma.h"
#include "host/gs/dl_stream.h"
#include "host/gs/gs_dump.h"
#include "host/play/play_kit.h"
#include "host/play/replay_file.h"
#include "host/overlay/game_files.h"
#include "host/overlay/text_file.h"
#include "host/play/script.h"
#include "host/play/trace.h"
#include "host/play/unlocks.h"
#include "host/storage/asset_store.h"
#include "host/storage/assets.h"
#include "host/storage/disc_image.h"
#include "host/storage/iso9660.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"
#include "host/sound/snd_log.h"
#include "host/sound/sndrv.h"
#include "host/sound/sndrv_kit.h"
#include "testing/disc_kit.h"
#include "testing/elf_builder.h"
#include "testing/save_kit.h"
#include "tools/ps2mc.h"
#include "tools/ps2mc_kit.h"
#include "testing/trace_file.h"

namespace {

using brc_test::bytes;
using brc_test::fs::path;
using brc_test::pattern;
using brc_test::sector_format;

struct seed {
  std::string name;
  bytes data;
};

bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

// Writes the seeds when BRC_FUZZ_SEEDS names a folder.
void keep(const char* target, const std::vector<seed>& seeds) {
  const char* out = std::getenv("BRC_FUZZ_SEEDS");
  if (!out || !*out) return;
  for (const seed& s : seeds) brc_test::write_file(path(out) / target / s.name, s.data);
}

struct image_closer {
  void operator()(disc_image* i) const { disc_image_close(i); }
};
using image_ptr = std::unique_ptr<disc_image, image_closer>;

image_ptr open_image(const path& p) {
  disc_image* img = nullptr;
  char msg[512];
  EXPECT_EQ(disc_image_open(&img, p.c_str(), msg, sizeof msg), 0) << p << ": " << msg;
  return image_ptr(img);
}

// The disc of fuzz_release.h in `dir`: unpadded (the seeds stay small) unless it is for chdman,
// which cannot always read back a CHD of only a few hunks. And a deeper tree for the walk.
path seed_disc(const brc_test::temp_dir& dir, bool pad = false) {
  const path iso = dir.file(pad ? "padded.iso" : "seed.iso");
  brc_test::make_iso({{"DATA.BIN", pattern(brc_fuzz::kSeedDataSize, 3)},
                      {"SYSTEM.CNF", text(brc_fuzz::kSeedCnf)},
                      {"TEST_000.01", pattern(brc_fuzz::kSeedBootSize, 77)}},
                     iso, {.volume_id = "TEST_DISC", .pad = pad});
  return iso;
}

path tree_disc(const brc_test::temp_dir& dir) {
  const path iso = dir.file("tree.iso");
  brc_test::make_iso({{"SYSTEM.CNF", text(brc_fuzz::kSeedCnf)},
                      {"A/B/C/DEEP.BIN", pattern(100, 1)},
                      {"A/README.TXT", text("read me")},
                      {"EMPTY/", {}},
                      {"SOUND/SE0.BIN", pattern(700, 2)},
                      {"SOUND/BGM1.BIN", pattern(2100, 3)}},
                     iso, {.volume_id = "TREE DISC", .pad = false});
  return iso;
}

TEST(FuzzSeeds, DiscImages) {
  BRC_REQUIRE_TOOL("xorriso");
  BRC_REQUIRE_TOOL("chdman");
  brc_test::temp_dir dir;
  const path iso = seed_disc(dir);
  const bytes iso_bytes = brc_test::read_file(iso);
  std::vector<seed> disc, chd;
  disc.push_back({"iso", iso_bytes});
  disc.push_back({"mode1_2352.bin", brc_test::to_raw(iso_bytes, sector_format::mode1_2352)});
  // CUE sheets naming the target's own BIN, track.bin (MODE1/2352, 20 sectors).
  for (const char* mode : {"MODE1/2352", "MODE1/2048", "MODE2/2336", "MODE2/2352"})
    disc.push_back({std::string("cue_") + (mode[4] == '1' ? "m1_" : "m2_") + (mode + 6),
                    text("REM made for fuzzing\r\nFILE \"track.bin\" BINARY\r\n  TRACK 01 " + std::string(mode) +
                         "\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:00:02\r\n")});
  const path padded = seed_disc(dir, true);
  const path cue = brc_test::make_bin_cue(padded, dir.file("disc.bin"), sector_format::mode2_2352);
  // Hunks of one sector: the chd target reads the first two sectors and the last, and each hunk
  // read is decompressed whole (a CD's with every sector's error codes made again). chdman picks a
  // codec per hunk, so those few hunks would reach few codecs: a seed per codec has them all.
  brc_test::make_chd_cd(cue, dir.file("cd.chd"), 1);
  brc_test::make_chd_cd(cue, dir.file("cd_deflate.chd"), 1, "cdzl");
  brc_test::make_chd_dvd(padded, dir.file("dvd.chd"), 2048);
  for (const char* codec : {"zlib", "lzma", "huff", "flac"})
    brc_test::make_chd_dvd(padded, dir.file(std::string("dvd_") + codec + ".chd"), 2048, codec);
  for (const char* name :
       {"cd.chd", "cd_deflate.chd", "dvd.chd", "dvd_zlib.chd", "dvd_lzma.chd", "dvd_huff.chd", "dvd_flac.chd"})
    chd.push_back({name, brc_test::read_file(dir.file(name))});
  for (const seed& s : chd) disc.push_back(s);

  // Every seed but the CUE sheets (whose BIN only the target makes) opens, and the images read as
  // the ISO they were made from (the padded one differs in its volume size and after the files):
  // the first sector of the first file.
  const uint32_t lba = brc_fuzz::kSeedItems[0].lba;
  for (const seed& s : disc) {
    if (s.name.starts_with("cue_")) continue;
    const path p = dir.file("check_" + s.name);
    brc_test::write_file(p, s.data);
    image_ptr img = open_image(p);
    ASSERT_TRUE(img) << s.name;
    bytes sector(ISO_SECTOR);
    ASSERT_EQ(disc_image_read(img.get(), lba, 1, sector.data()), 0) << s.name;
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), iso_bytes.begin() + std::ptrdiff_t(lba) * ISO_SECTOR))
        << s.name;
  }

  // Regression inputs: CHDs whose header made libchdr write past its hunk map (a hunk count whose
  // map size overflows an int) or take gigabytes for one hunk; both refused before libchdr reads them.
  const bytes dvd = brc_test::read_file(dir.file("dvd.chd"));
  auto patched = [&](std::size_t at, uint64_t value, int width) {
    bytes b = dvd;
    for (int i = 0; i < width; ++i) b[at + std::size_t(i)] = uint8_t(value >> (8 * (width - 1 - i)));
    return b;
  };
  const std::vector<seed> refused = {{"regression-chd-hunk-map-overflow", patched(32, uint64_t(1) << 40, 8)},
                                     {"regression-chd-3gb-hunks", patched(56, 0xC0000000u, 4)}};
  for (const seed& s : refused) {
    const path p = dir.file(s.name);
    brc_test::write_file(p, s.data);
    disc_image* img = nullptr;
    char msg[512] = "";
    EXPECT_EQ(disc_image_open(&img, p.c_str(), msg, sizeof msg), -1) << s.name;
    EXPECT_NE(std::strstr(msg, "damaged CHD header"), nullptr) << s.name << ": " << msg;
    disc.push_back(s);
    chd.push_back(s);
  }
  keep("disc_image", disc);
  keep("chd", chd);
}

// The walk's seeds start at sector 16, as iso9660_fuzz reads them: sectors before it read as zeros.
int read_from_16(void* handle, uint32_t lba, uint32_t count, void* out) {
  const bytes& b = *static_cast<const bytes*>(handle);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* dst = static_cast<uint8_t*>(out) + std::size_t(i) * ISO_SECTOR;
    std::memset(dst, 0, ISO_SECTOR);
    if (uint64_t(lba) + i < 16) continue;
    const uint64_t at = (uint64_t(lba) + i - 16) * ISO_SECTOR;
    if (at + ISO_SECTOR > b.size()) return -1;
    std::memcpy(dst, b.data() + at, ISO_SECTOR);
  }
  return 0;
}

TEST(FuzzSeeds, IsoWalk) {
  BRC_REQUIRE_TOOL("xorriso");
  brc_test::temp_dir dir;
  std::vector<seed> seeds;
  std::vector<iso_entry> entries(16);
  for (const path& iso : {seed_disc(dir), tree_disc(dir)}) {
    const bytes b = brc_test::read_file(iso);
    seeds.push_back({iso.stem().string(), bytes(b.begin() + 16 * ISO_SECTOR, b.end())});
    EXPECT_GE(iso_list(read_from_16, &seeds.back().data, entries.data(), 16), 3) << iso;
  }
  // A regression input: 40 folders whose records all lead back to the root, which walked 40^8
  // times before the depth limit; refused now after one reading of the root.
  brc_test::disc_tree many;
  for (int i = 0; i < 40; ++i) many.push_back({"S" + std::to_string(10 + i) + "/", {}});
  const path loop_iso = dir.file("loop.iso");
  brc_test::make_iso(many, loop_iso, {.pad = false});
  bytes loop = brc_test::read_file(loop_iso);
  const uint8_t* root = loop.data() + 16 * ISO_SECTOR + 156;
  const uint32_t root_lba = le_u32(root + 2), root_size = le_u32(root + 10);
  for (const auto& r : brc_test::iso_records(loop)) {
    le_put_u32(loop.data() + r.record_offset + 2, root_lba);
    le_put_u32(loop.data() + r.record_offset + 10, root_size);
  }
  seeds.push_back({"regression-shared-folders", bytes(loop.begin() + 16 * ISO_SECTOR, loop.end())});
  EXPECT_EQ(iso_list(read_from_16, &seeds.back().data, entries.data(), 16), -1);
  keep("iso9660", seeds);
  keep("identify", {{"regression-shared-folders.iso", loop}});
}

// The seed disc is the release of fuzz_release.h: identified as it, and extracted into the manifest
// the manifest target starts from.
TEST(FuzzSeeds, IdentifyAndManifest) {
  BRC_REQUIRE_TOOL("xorriso");
  brc_test::temp_dir dir;
  const path iso = seed_disc(dir);
  const release_table table{&brc_fuzz::kSeedRelease, 1};
  image_ptr img = open_image(iso);
  ASSERT_TRUE(img);
  char msg[2048] = "";
  EXPECT_EQ(assets_identify(img.get(), iso.c_str(), msg, sizeof msg, table), &brc_fuzz::kSeedRelease) << msg;
  keep("identify", {{"seed.iso", brc_test::read_file(iso)}});

  const path data = dir.file("data");
  ASSERT_EQ(assets_extract(iso.c_str(), data.c_str(), nullptr, nullptr, table), 0);
  // The image's temporary path and the files' times change with every run; the seed keeps fixed ones
  // so that making the seeds again leaves the checked-in file as it is.
  std::string seed_text;
  std::istringstream lines(brc_test::read_text(data / "assets" / "ts" / "manifest.txt"));
  for (std::string line; std::getline(lines, line);) {
    unsigned lba = 0, size = 0;
    long long mtime = 0;
    int rest = 0;
    if (line.rfind("image ISO ", 0) == 0) {
      line = "image ISO /seeds/seed.iso";
    } else if (std::sscanf(line.c_str(), "file %u %u %lld %n", &lba, &size, &mtime, &rest) == 3 && rest > 0) {
      line = "file " + std::to_string(lba) + " " + std::to_string(size) + " 1700000000 " + line.substr(size_t(rest));
    }
    seed_text += line + "\n";
  }
  const bytes manifest(seed_text.begin(), seed_text.end());
  asset_store* store = nullptr;
  ASSERT_EQ(asset_store_open(&store, data.c_str(), &brc_fuzz::kSeedRelease, nullptr), 0);
  asset_store_close(store);
  keep("manifest", {{"manifest.txt", manifest}, {"header_only.txt", text("brc-assets 1\nrelease TS\n")}});
}

// Save files as the card writes them: the system directory with game files and extension stamps,
// an empty one, and a replay directory.
std::vector<seed> save_seeds() {
  std::vector<seed> seeds;
  const char* system = save_system_dir(1);
  for (int kind = 0; kind < 3; ++kind) {
    save_dir dir;
    const std::string name = kind == 2 ? std::string(system) + "RP3" : std::string(system);
    save_dir_init(&dir, name.c_str());
    const card_time t{0, 10, 20, 12, 1, 4, 2004};
    if (kind != 1) {
      save_dir_put(&dir, "icon.sys", SAVE_FILE_ATTRIBUTE, &t, &t, pattern(964, 1).data(), 964);
      save_dir_put(&dir, name.c_str(), SAVE_FILE_ATTRIBUTE, &t, &t, pattern(300, 2).data(), 300);
      save_dir_touch(&dir, "brc.widescreen", SAVE_EXT_COMPATIBLE);
      save_dir_touch(&dir, "brc.training", 0);
    }
    std::vector<uint8_t> out;
    EXPECT_EQ(save_encode(&dir, &out), 0);
    seeds.push_back({"save" + std::to_string(kind), out});
    save_dir_free(&dir);
  }
  return seeds;
}

TEST(FuzzSeeds, SavesAndCards) {
  std::vector<seed> seeds = save_seeds();
  // A regression input: bytes after the NUL that ends the directory's name, which decoding kept and
  // encoding dropped, so a card's hash changed with nothing changed. They decode as zeros now.
  bytes after_nul = seeds[0].data;
  const std::size_t name_end = 32 + strnlen(reinterpret_cast<const char*>(after_nul.data() + 32), 32);
  ASSERT_LT(name_end + 4, 64u);
  std::memcpy(after_nul.data() + 60, "junk", 4);
  le_put_u64(after_nul.data() + after_nul.size() - 8, xxh3_64(after_nul.data(), after_nul.size() - 8));
  seeds.push_back({"regression-save-bytes-after-name", after_nul});
  brc_test::temp_dir dir;
  for (const seed& s : seeds) {
    save_dir d;
    save_dir_init(&d, nullptr);
    char msg[256];
    EXPECT_EQ(save_decode(s.data.data(), s.data.size(), &d, nullptr, msg, sizeof msg), 0) << s.name << ": " << msg;
    EXPECT_EQ(std::memcmp(d.name + 28, "\0\0\0\0", 4), 0) << s.name << ": bytes after the NUL are dropped";
    save_dir_free(&d);
  }
  // The card target stores its input as the system directory's file: that seed's card has it.
  char file[1100];
  ASSERT_EQ(save_store_path(file, sizeof file, dir.path().c_str(), save_system_dir(1)), 0);
  brc_test::write_file(file, seeds[0].data);
  mc_card* card = mc_card_open(dir.path().c_str(), 1, nullptr);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(mc_card_count(card), 1);
  mc_card_close(card);
  keep("save", seeds);
  keep("mc_card", seeds);
}

TEST(FuzzSeeds, SettingsAndBindings) {
  brc_test::temp_dir dir;
  const std::string file = dir.file("brc.cfg").string();
  config* c = config_load(file.c_str(), nullptr);
  ASSERT_NE(c, nullptr);
  const char* pairs[][2] = {{CONFIG_PRESENT, "mailbox"}, {CONFIG_WINDOW, "fullscreen"}, {CONFIG_SCALING, "integer"},
                            {CONFIG_DISPLAY, "1"},       {CONFIG_PACING, "display"},   {CONFIG_AUDIO, "off"},
                            {CONFIG_UNLOCK, "all"},      {CONFIG_REPLAYS, "off"},      {CONFIG_CONFIRM, "o"},
                            {CONFIG_SOCD, "off"},        {CONFIG_RUMBLE, "off"},       {CONFIG_PROMPTS, "xbox"},
                            {"p1.analog", "on"},         {"p2.confirm", "x"}};
  for (const auto& p : pairs) ASSERT_EQ(config_set(c, p[0], p[1]), 0);
  char key[64];
  for (int b = 0; b < CONFIG_BINDINGS; ++b) {
    ASSERT_EQ(config_player_key(key, sizeof key, b % 2, config_binding_names[b]), 0);
    ASSERT_EQ(config_set(c, key, bind_default_text(b)), 0);
  }
  ASSERT_EQ(config_save(c), 0);
  config_free(c);
  const bytes saved = brc_test::read_file(file);
  config* back = config_load(file.c_str(), nullptr);
  EXPECT_STREQ(config_present(back), "mailbox");
  EXPECT_TRUE(config_analog(back, 0));
  config_free(back);
  const std::vector<seed> files = {{"brc.cfg", saved},
                                   {"comments.cfg", text("# a comment\n\nbad line\nkey = value # not one\n")}};
  keep("settings", files);
  keep("settings_round_trip", files);

  std::vector<seed> lists = {{"mixed", text("key:Z, pad:south, pad:leftx+, joy:b3, joy:h0.up, joy:a1-")},
                             {"none", text("none")}};
  for (int b = 0; b < BIND_COUNT; b += 4) lists.push_back({"default" + std::to_string(b), text(bind_default_text(b))});
  for (const seed& s : lists) {
    if (s.name == "none") continue;
    bind_source out[BIND_SLOTS];
    const std::string t(s.data.begin(), s.data.end());
    EXPECT_GT(bind_parse_list(t, "p1.x", out, nullptr), 0) << t;
  }
  keep("bindings", lists);
}

// Argument lists as cli_fuzz takes them (NUL between arguments), each one a run the options accept.
TEST(FuzzSeeds, CommandLine) {
  const std::vector<std::vector<std::string>> lists = {
      {"--disc", "game.iso", "--fields", "600", "--hash-log", "h.txt", "--no-render", "--mash", "0x2A"},
      {"--data-dir", "d/", "--offscreen", "--dump", "1,60", "--dump-dir", "out", "--scale", "2", "--merge", "off"},
      {"--gs-dump", "g.gs", "--gs-dump-template", "t.gs", "--gs-dump-fields", "5,9", "--dump-dir", "out",
       "--until", "Title,Select", "--forbid", "Fight"},
      {"--card1", "empty", "--card2", "empty", "--extension", "a", "--extension", "b", "--unlock", "all",
       "--confirm", "circle", "--prompts", "xbox", "--present", "mailbox", "--pacing", "display",
       "--fake-vblank", "120", "--frames-in-flight", "2", "--vblank-log", "v.csv", "--windowed", "--frame-tag"},
  };
  std::vector<seed> seeds;
  int n = 0;
  for (const auto& args : lists) {
    bytes joined;
    std::vector<char*> argv{const_cast<char*>("brc")};
    for (const std::string& a : args) {
      if (!joined.empty()) joined.push_back(0);
      joined.insert(joined.end(), a.begin(), a.end());
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    seeds.push_back({"args" + std::to_string(n++), joined});
    // The vblank log goes where the fuzz target puts it; here, nowhere that lasts.
    brc_test::temp_dir dir;
    const std::string log = dir.file("v.csv").string();
    for (std::size_t i = 1; i + 1 < argv.size(); ++i)
      if (std::strcmp(argv[i], "--vblank-log") == 0) argv[i + 1] = const_cast<char*>(log.c_str());
    run_settings s;
    const cli_result r = cli_parse(int(argv.size()), argv.data(), &s,
                                   [](const char* t) { return std::strcmp(t, "all") == 0 ? 15 : -1; }, 1000);
    EXPECT_EQ(r.exit_code, CLI_RUN) << seeds.back().name << ": " << r.message;
    run_settings_close(&s);
  }
  keep("cli", seeds);
}

// What the Core host's load check says of a boot executable: "" when it may be loaded.
std::string load_check(const bytes& elf, const char* name = "seed.elf") {
  std::vector<elf_load> segments;
  char msg[512] = "";
  return elf_load_check(elf.data(), elf.size(), EE_RAM_SIZE, name, &segments, msg, sizeof msg) == 0 ? "" : msg;
}

// A boot executable whose second segment ends 16 bytes past guest RAM.
bytes past_ram_elf() { return brc_test::make_elf({{0x100000, pattern(64, 4)}, {EE_RAM_SIZE - 16, pattern(32, 5)}}); }

TEST(FuzzSeeds, UnlockLists) {
  const std::vector<seed> lists = {{"all", text("all")},
                                   {"none", text("none")},
                                   {"two", text("colours,gallery")},
                                   {"trailing_comma", text("gallery,")},
                                   {"every_group", text("challenges,characters,gallery,colours")}};
  for (const seed& s : lists) EXPECT_GE(unlock_parse(std::string(s.data.begin(), s.data.end()).c_str()), 0) << s.name;
  keep("unlock", lists);
}

TEST(FuzzSeeds, Elf) {
  using brc_test::elf_segment;
  std::vector<seed> seeds;
  seeds.push_back({"code_and_symbols.elf",
                   brc_test::make_elf({{0x100000, pattern(256, 1)}, {0x200000, pattern(64, 2), 0x1000}},
                                      {{"main", 0x100008, 64}, {"data", 0x200000, 64, false}, {"start", 0x100000, 8}})});
  seeds.push_back({"no_symbols.elf", brc_test::make_elf({{0x100000, pattern(128, 3)}, {0, {}, 0, 4}})});
  for (const seed& s : seeds) {
    std::vector<elf_load> segments;
    EXPECT_EQ(elf_segments(s.data.data(), s.data.size(), &segments), 0) << s.name;
    EXPECT_EQ(load_check(s.data), "") << s.name;
    std::vector<elf_function> functions;
    EXPECT_EQ(elf_functions(s.data.data(), s.data.size(), &functions), 0) << s.name;
  }
  // A regression input: a well-formed file whose segment runs past guest RAM, which ended the
  // process when the host copied it; refused by the load check now.
  seeds.push_back({"regression-elf-segment-past-ram", past_ram_elf()});
  EXPECT_NE(load_check(seeds.back().data).find("reaches past the end of guest RAM"), std::string::npos);
  keep("elf", seeds);
}

// The boot executable on a disc, as the Core host reads it: the seed disc's layout with an ELF for its
// boot file. Regression inputs: a boot record of nearly 4 GB, which the host allocated before
// reading, and a boot ELF whose segment lies past guest RAM.
path boot_disc(const brc_test::temp_dir& dir, const char* name, const bytes& elf) {
  const path iso = dir.file(name);
  brc_test::make_iso({{"SYSTEM.CNF", text(brc_fuzz::kSeedCnf)}, {"TEST_000.01", elf}}, iso,
                     {.volume_id = "TEST_DISC", .pad = false});
  return iso;
}

// What core_host_read_boot and the load check say of an image: "" when both pass.
std::string read_boot(const bytes& iso) {
  brc_test::temp_dir dir;
  const path p = dir.file("boot.iso");
  brc_test::write_file(p, iso);
  image_ptr img = open_image(p);
  if (!img) return "does not open";
  core_host host;
  host.image = img.get();
  std::vector<uint8_t> elf;
  std::string name;
  char msg[512] = "";
  const int rc = core_host_read_boot(&host, &elf, &name, msg, sizeof msg);
  host.image = nullptr;
  return rc != 0 ? msg : load_check(elf, name.c_str());
}

TEST(FuzzSeeds, Boot) {
  BRC_REQUIRE_TOOL("xorriso");
  brc_test::temp_dir dir;
  const bytes elf = brc_test::make_elf({{0x100000, pattern(256, 1)}, {0x200000, pattern(64, 2), 0x1000}},
                                       {{"main", 0x100008, 64}});
  std::vector<seed> seeds;
  seeds.push_back({"seed.iso", brc_test::read_file(boot_disc(dir, "seed.iso", elf))});
  EXPECT_EQ(read_boot(seeds.back().data), "");

  bytes huge = seeds.front().data;
  bool found = false;
  for (const brc_test::iso_record& r : brc_test::iso_records(huge))
    if (r.path == "TEST_000.01;1") {
      le_put_u32(huge.data() + r.record_offset + 10, 0xF0000000u);
      found = true;
    }
  ASSERT_TRUE(found);
  seeds.push_back({"regression-boot-4gb-record.iso", huge});
  EXPECT_NE(read_boot(huge).find("is 4026531840 bytes, more than the 32 MB of guest RAM"), std::string::npos);

  seeds.push_back({"regression-boot-segment-past-ram.iso",
                   brc_test::read_file(boot_disc(dir, "past.iso", past_ram_elf()))});
  EXPECT_NE(read_boot(seeds.back().data).find("reaches past the end of guest RAM"), std::string::npos);
  keep("boot", seeds);
}

// A GS recording of a few vsyncs without its GS memory, as gs_replay_fuzz takes it: the privileged
// registers, a packet of register writes and a sprite, and the vsyncs after them.
bytes recording() {
  bytes r = {'B', 'R', 'C', 'R', 2, 0, 0, 0};
  auto record = [&](uint8_t type, uint8_t path, const bytes& data) {
    const std::size_t at = r.size();
    r.resize(at + BRCR_RECORD_HEADER);
    r[at] = type;
    r[at + 1] = path;
    le_put_u32(r.data() + at + 4, uint32_t(data.size()));
    r.insert(r.end(), data.begin(), data.end());
  };
  bytes priv(BRCR_REGS_SIZE);
  le_put_u64(priv.data() + GS_PRIV_PMODE, 0x66);
  le_put_u64(priv.data() + GS_PRIV_DISPFB2, 0x1400);
  le_put_u64(priv.data() + GS_PRIV_DISPLAY2, 0x001BF9FF0182427Cull);
  record(BRCR_REGS, 0, priv);
  // One PACKED tag of address + data writes: frame, test, a sprite with its colour and corners.
  const std::vector<std::pair<uint32_t, uint64_t>> writes = {
      {GS_FRAME_1, 0x0A0000}, {GS_TEST_1, 0x30000},           {GS_PRIM, 6},
      {GS_RGBAQ, 0x80FF4020}, {GS_XYZ2, (8000ull << 16) | 8000}, {GS_XYZ2, (9000ull << 16) | 9000}};
  bytes gif(16 * (1 + writes.size()));
  le_put_u64(gif.data(), uint64_t(writes.size()) | 1ull << 15 | uint64_t(GIF_PACKED) << 58 | 1ull << 60);
  le_put_u64(gif.data() + 8, GIF_AD);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    le_put_u64(gif.data() + 16 * (i + 1), writes[i].second);
    le_put_u64(gif.data() + 16 * (i + 1) + 8, writes[i].first);
  }
  record(BRCR_GIF, BRCR_PATH3, gif);
  record(2, 0, {});
  record(BRCR_GIF, BRCR_PATH3, gif);
  record(2, 0, {});
  return r;
}

TEST(FuzzSeeds, GsRecordingAndDumpTemplate) {
  brc_test::temp_dir dir;
  const bytes rec = recording();
  bytes full(rec.begin(), rec.begin() + BRCR_HEADER);
  full.resize(BRCR_HEADER + GS_MEM_SIZE);
  full.insert(full.end(), rec.begin() + BRCR_HEADER, rec.end());
  const path file = dir.file("seed.brcr");
  brc_test::write_file(file, full);
  std::unique_ptr<dl_stream, void (*)(dl_stream*)> stream(dl_stream_new(), dl_stream_free);
  uint32_t vsyncs = 0;
  auto count = [](void* user, dl_stream*, uint32_t) {
    ++*static_cast<uint32_t*>(user);
    return 0;
  };
  EXPECT_EQ(replay_records(file.c_str(), stream.get(), count, &vsyncs), 0);
  EXPECT_EQ(vsyncs, 2u);
  keep("gs_replay", {{"two_vsyncs.brcr", rec}});

  // A template's start: its header and name; gs_dump_fuzz adds the zeros up to the size it names.
  const std::string name = "seed dump";
  const uint32_t h = uint32_t(GS_MEM_SIZE + GSDUMP_MEM_END_GAP - 8);
  bytes head(16);
  le_put_u32(head.data(), 0xFFFFFFFFu);
  le_put_u32(head.data() + 4, h);
  le_put_u32(head.data() + 8, GSDUMP_VERSION);
  le_put_u32(head.data() + 12, uint32_t(name.size()));
  head.insert(head.end(), name.begin(), name.end());
  bytes whole = head;
  whole.resize(uint64_t(h) + name.size() + GSDUMP_PRIV_SIZE + 8);
  const path tmpl = dir.file("template.gs");
  brc_test::write_file(tmpl, whole);
  gs_local gs;
  ASSERT_EQ(gs_mem_init(&gs), 0);
  gs_dump d;
  ASSERT_EQ(gsdump_start(&d, dir.file("out.gs").c_str(), tmpl.c_str(), &gs), 0);
  EXPECT_EQ(gsdump_end(&d), 0);
  keep("gs_dump", {{"template_head", head}});
}

// Sound logs written by the log writer: the driver's boot, effects, a bank and music, and the
// game's disc reads, over a few fields.
TEST(FuzzSeeds, SoundLogs) {
  brc_test::temp_dir dir;
  std::vector<seed> seeds;
  for (int kind = 0; kind < 2; ++kind) {
    const path file = dir.file("log" + std::to_string(kind));
    snd_log* log = snd_log_create(file.c_str(), 1);
    ASSERT_NE(log, nullptr);
    auto words = [](std::initializer_list<uint32_t> w) {
      bytes b(w.size() * 4);
      std::size_t i = 0;
      for (uint32_t v : w) le_put_u32(b.data() + 4 * i++, v);
      return b;
    };
    snd_log_cmd(log, 0, SND_INIT | SND_LAST, nullptr, 0);
    snd_log_field(log, 0, 1);
    if (kind == 0) {
      const bytes vol = words({0x3FFF, 0x2000});
      snd_log_cmd(log, 1, SND_SE_VOLUME, vol.data(), uint32_t(vol.size()));
      const bytes trans = sndrv_test::trans_payload(1, 256, 1);
      snd_log_cmd(log, 1, SND_SE_TRANS | SND_LAST, trans.data(), uint32_t(trans.size()));
      snd_log_field(log, 1, 1);
      const bytes again = words({1, 0x3FFF});
      snd_log_cmd(log, 2, SND_SE_AGAIN | SND_LAST, again.data(), uint32_t(again.size()));
      snd_log_field(log, 2, 2);
    } else {
      const bytes load = words({3, 16});
      snd_log_cmd(log, 1, SND_BGM_LOAD_CD, load.data(), uint32_t(load.size()));
      const bytes start = words({1});
      snd_log_cmd(log, 1, SND_BGM_START | SND_LAST, start.data(), uint32_t(start.size()));
      snd_log_disc(log, 1, 150, 4);
      snd_log_field(log, 1, 2);
      const bytes stop = words({0});
      snd_log_cmd(log, 2, SND_BGM_STOP | SND_LAST, stop.data(), uint32_t(stop.size()));
      snd_log_field(log, 2, 1);
    }
    ASSERT_EQ(snd_log_close(log), 0);
    seeds.push_back({kind == 0 ? "effects.brcsnd" : "music.brcsnd", brc_test::read_file(file)});

    char msg[256];
    snd_reader* r = snd_read_open(file.c_str(), nullptr, msg, sizeof msg);
    ASSERT_NE(r, nullptr) << msg;
    snd_record rec;
    int n = 0, rc;
    while ((rc = snd_read_next(r, &rec)) == 1) ++n;
    snd_read_close(r);
    EXPECT_EQ(rc, 0);
    EXPECT_GE(n, 5);
  }
  keep("snd_log", seeds);
  keep("snd_driver", seeds);
}

// Input scripts using every kind of line, and the refusals a fuzzer should start near: each seed
// loads, and each run shows what it is for (the shots asked for, the quit, the end).
TEST(FuzzSeeds, Scripts) {
  struct script_seed {
    const char* name;
    std::string text;
    int state;          // after its first 100 frames
    const char* shots;  // the first frame's shot list, names joined by ','
  };
  const std::vector<script_seed> scripts = {
      {"moves.bcs",
       "# a round of moves\nmap P=Circle D=L2\nface left\nface2 right\nwait 30\n60 6P 2K\n0 236S\n"
       "5 Up+Start x+R1\n2 H D\nquit\n",
       BCS_QUIT, ""},
      {"sticks_and_shots.bcs",
       "stick 0 255 16 32\r\nshot first.png\r\nshot second.png\r\n1 5\r\nturbo on\r\nrec\r\nsave 1\r\n"
       "log all\r\n2\t4\t6\r\nshot last.png",
       BCS_ENDED, "first.png,second.png"},
      {"eight_tokens.bcs", "map P=L1 K=L2 S=R1 H=R2 D=Up P=Down K=Left\n4294967295 PK 123456789\n",
       BCS_PLAYING, ""},
  };
  brc_test::temp_dir dir;
  std::vector<seed> seeds;
  for (const script_seed& c : scripts) {
    const path file = dir.file(c.name);
    brc_test::write_file(file, c.text);
    char msg[256] = "";
    bcs_script* s = bcs_load(file.c_str(), msg, sizeof msg);
    ASSERT_NE(s, nullptr) << c.name << ": " << msg;
    pad_state pads[2] = {};
    bcs_play_to(s, 1, &pads[0], &pads[1]);
    std::string shots;
    for (const char* p = bcs_shots(s); *p; p += std::strlen(p) + 1)
      shots += (shots.empty() ? "" : ",") + std::string(p);
    EXPECT_EQ(shots, c.shots) << c.name;
    EXPECT_EQ(bcs_play_to(s, 100, &pads[0], &pads[1]), c.state) << c.name;
    bcs_free(s);
    seeds.push_back({c.name, text(c.text)});
  }
  keep("script", seeds);
}

// Card images cut after their last used cluster, as the image target takes them, and folder cards.
TEST(FuzzSeeds, MemoryCards) {
  const std::string kr = save_system_dir(1);
  auto sys = brc_test::perfect_save(kr, 1);
  auto replay = brc_test::perfect_save(kr + "RP0", 2);
  // The game's files with a small icon, so that the cards (and the fuzzer's inputs, which are their
  // beginnings) stay small: the icon's bytes are only copied.
  for (save_dir* d : {sys.get(), replay.get()}) {
    ASSERT_GE(d->file_count, 2);
    brc_test::put_file(d, d->files[1].name, pattern(1500, 8));
  }
  save_dir many;
  save_dir_init(&many, save_system_dir(2));
  for (int i = 0; i < 16; ++i) brc_test::put_file(&many, "f" + std::to_string(i), pattern(std::size_t(i) * 300, i));
  struct card_seed {
    const char* name;
    std::vector<const save_dir*> dirs;
    bool plain_pages;
  };
  const card_seed cards[] = {{"empty_card", {}, false},
                             {"game_card", {sys.get(), replay.get()}, false},
                             {"game_card_512", {sys.get(), replay.get()}, true},
                             {"sixteen_files", {&many}, false}};
  brc_test::temp_dir dir;
  std::vector<seed> seeds;
  for (const card_seed& c : cards) {
    std::string failure;
    ps2mc* card = ps2mc_kit::card_with(c.dirs, &failure);
    ASSERT_NE(card, nullptr) << c.name << ": " << failure;
    uint32_t used = card->root_cluster;
    for (uint32_t n = 0; n < card->alloc_end; ++n)
      if (ps2mc_kit::fat(card, n) & 0x80000000u) used = n;
    bytes image = c.plain_pages ? ps2mc_kit::without_spare(card) : card->data;
    const uint64_t page = c.plain_pages ? 512 : 528;
    // A smaller card, so that each input reads fast: the used clusters and 64 free ones, the FAT
    // entries past its end left as they are.
    const uint32_t clusters = card->alloc_offset + used + 1 + 64;
    le_put_u32(image.data() + 0x30, clusters);
    le_put_u32(image.data() + 0x38, clusters - card->alloc_offset);
    image.resize((uint64_t(card->alloc_offset) + used + 1) * 2 * page);
    if (c.plain_pages) image[0x2E] |= 1;
    ps2mc_close(card);

    bytes whole = image;
    whole.resize(brc_fuzz::card_image_length(image.data(), image.size()), 0);
    ASSERT_EQ(whole.size(), clusters * 2 * page) << c.name;
    brc_test::write_file(dir.file("card"), whole);
    char msg[256] = "";
    ASSERT_EQ(ps2mc_open(&card, dir.file("card").c_str(), msg, sizeof msg), 0) << c.name << ": " << msg;
    char names[4][32];
    ASSERT_EQ(ps2mc_list(card, names, 4), int(c.dirs.size())) << c.name;
    for (std::size_t i = 0; i < c.dirs.size(); ++i) {
      save_dir d;
      save_dir_init(&d, nullptr);
      EXPECT_EQ(ps2mc_read_dir(card, names[i], &d, msg, sizeof msg), 0) << c.name << ": " << msg;
      EXPECT_EQ(d.file_count, c.dirs[i]->file_count) << c.name;
      save_dir_free(&d);
    }
    EXPECT_EQ(ps2mc_free_kb(card), 64) << c.name;
    ps2mc_close(card);
    seeds.push_back({c.name, image});
  }
  keep("ps2mc", seeds);
  // The round trip starts from the same cards: each directory they hold is read, written to a new
  // card and read back.
  keep("ps2mc_round_trip", seeds);

  bytes game;
  for (int i = 0; i < sys->file_count; ++i) {
    const bytes record = brc_fuzz::card_folder_record(kr, sys->files[i].name, sys->files[i].data);
    game.insert(game.end(), record.begin(), record.end());
  }
  bytes skipped;
  for (const std::string& folder : {std::string(".hidden"), std::string("_pcsx2_index"), std::string(32, 'n'),
                                    std::string("OTHER")}) {
    const bytes record = brc_fuzz::card_folder_record(folder, "data", {1, 2, 3});
    skipped.insert(skipped.end(), record.begin(), record.end());
  }
  const std::vector<seed> folders = {{"game_folder", game}, {"skipped_names", skipped}};
  for (const seed& s : folders) {
    const path root = dir.path() / s.name;
    for (const brc_fuzz::card_file& f : brc_fuzz::card_folder_files(s.data.data(), s.data.size()))
      brc_test::write_file(root / f.folder / f.name, f.data);
    ps2mc* card = nullptr;
    char msg[256] = "";
    ASSERT_EQ(ps2mc_open(&card, root.c_str(), msg, sizeof msg), 0) << msg;
    char names[4][32];
    ASSERT_EQ(ps2mc_list(card, names, 4), 1) << s.name;
    save_dir d;
    save_dir_init(&d, nullptr);
    EXPECT_EQ(ps2mc_read_dir(card, names[0], &d, msg, sizeof msg), 0) << s.name << ": " << msg;
    EXPECT_EQ(d.file_count, s.name == "game_folder" ? 3 : 1);
    save_dir_free(&d);
    ps2mc_close(card);
  }
  keep("ps2mc_folder", folders);
  save_dir_free(&many);
}

// Replay files: a generated replay with an extension and unlocks, one whose single run holds
// 2^32 - 1 fields, and an empty one; each decodes and encodes back to its own bytes.
TEST(FuzzSeeds, Replays) {
  replay_build build = brc_test::sample_build();
  build.extension_count = 1;
  std::snprintf(build.extensions[0], sizeof build.extensions[0], "brc.fast");
  std::vector<replay_data*> made;
  made.push_back(rp_synthetic(build, 250));
  made.back()->unlocks = 6;
  replay_data* longest = rp_new();
  session_input in{};
  pad_clear(&in.pads[0]);
  pad_clear(&in.pads[1]);
  ASSERT_EQ(rp_push_input(longest, in), 0);
  longest->runs[0].count = longest->fields = 0xFFFFFFFFu;
  made.push_back(longest);
  made.push_back(rp_new());
  const char* names[] = {"synthetic", "longest_run", "empty"};
  std::vector<seed> seeds;
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_NE(made[i], nullptr);
    const bytes file = brc_test::replay_image(made[i]);
    ASSERT_FALSE(file.empty());
    char msg[256] = "";
    replay_data* back = rp_decode(file.data(), file.size(), msg, sizeof msg);
    ASSERT_NE(back, nullptr) << names[i] << ": " << msg;
    EXPECT_EQ(rp_fields(back), rp_fields(made[i])) << names[i];
    rp_free(back);
    rp_free(made[i]);
    seeds.push_back({names[i], file});
  }
  keep("replay", seeds);
}

// English text file sets as text_file_fuzz takes them: main.lang, then 1.lang .. 3.lang after NULs.
TEST(FuzzSeeds, TextFiles) {
  struct text_seed {
    const char* name;
    std::vector<std::string> files;
    uint32_t entries;
  };
  const std::vector<text_seed> sets = {
      {"one_group.lang",
       {"\xEF\xBB\xBF# title screen\nbrc-lang 1\r\nlang en\n[title]\nreleases KR JP\nfile 12\nfont sans-bold\n"
        "layout rows 20\nalign center\nsize 18\narea 0 0 255 63\n000 Press Start\n?001-002 Options\n"
        "40/003-001-002-004-005-006 Deep\n"},
       3},
      {"includes.lang",
       {"brc-lang 1\n[a]\nreleases KR\nfile 7\ninclude 1.lang\n000 After\n",
        "brc-lang 1\nlang en\nreleases KR\nfont serif\n8/001 Inside\ninclude 2.lang\n",
        "brc-lang 1\n[jp]\nreleases JP\n9/002 Skipped here\n[both]\nreleases KR JP\nlayout block\nalign left\n"
        "10/003 Last\n"},
       3},
  };
  brc_test::temp_dir dir;
  std::vector<seed> seeds;
  for (const text_seed& c : sets) {
    std::string joined;
    for (std::size_t f = 0; f < c.files.size(); ++f) {
      brc_test::write_file(dir.file(f == 0 ? std::string("main.lang") : std::to_string(f) + ".lang"), c.files[f]);
      joined += (f ? std::string(1, '\0') : std::string()) + c.files[f];
    }
    char msg[512] = "";
    tl_text* t = tl_open(TL_RELEASE_KR, dir.file("main.lang").c_str(), nullptr, msg, sizeof msg);
    ASSERT_NE(t, nullptr) << c.name << ": " << msg;
    EXPECT_EQ(tl_count(t), c.entries) << c.name;
    tl_free(t);
    seeds.push_back({c.name, text(joined)});
  }
  keep("text_file", seeds);
}

// Game files as game_file_fuzz takes them: a stored file and a packed one, each with its picture.
TEST(FuzzSeeds, GameFiles) {
  auto u32 = [](bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto header = [](uint8_t format, uint8_t flags, uint16_t w, uint16_t h) {
    bytes b = {format, flags, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    b.resize(TL_PICTURE_HEADER, 0);
    return b;
  };
  // Stored: a one-entry table, then a PSMT8 picture with 256 colours.
  bytes stored;
  u32(stored, 8);
  u32(stored, 0xFFFFFFFFu);
  bytes pic = header(TL_PSMT8, 0x00, 8, 4);
  for (uint32_t j = 0; j < 256; ++j) u32(pic, j * 0x00010203u | 0x80000000u);
  const bytes pixels = pattern(32, 5);
  pic.insert(pic.end(), pixels.begin(), pixels.end());
  stored.insert(stored.end(), pic.begin(), pic.end());
  // Packed: two levels of tables, then a PSMT4 picture with 16-bit colours and run-length pixels;
  // packed as literal runs and one back reference.
  bytes plain;
  u32(plain, 12);
  u32(plain, 12);
  u32(plain, 0xFFFFFFFFu);
  u32(plain, 8);
  u32(plain, 0xFFFFFFFFu);
  bytes pic4 = header(TL_PSMT4, 0x42, 16, 16);
  for (uint32_t j = 0; j < 16; ++j) {
    pic4.push_back(uint8_t(j * 2));
    pic4.push_back(j % 2 ? 0x80 : 0x7C);
  }
  const bytes runs = {0x02, 0x12, 0x34, 0x56, 0x7F, 0x03, 0x21, 0x43, 0x65, 0x87, 0xC0, 0x40};
  pic4.insert(pic4.end(), runs.begin(), runs.end());
  plain.insert(plain.end(), pic4.begin(), pic4.end());
  bytes packed;
  for (std::size_t at = 0; at < plain.size(); at += 100) {
    const std::size_t n = std::min<std::size_t>(100, plain.size() - at);
    packed.push_back(uint8_t(n - 1));
    packed.insert(packed.end(), plain.begin() + std::ptrdiff_t(at), plain.begin() + std::ptrdiff_t(at + n));
  }
  packed.insert(packed.end(), {0xF8, 0x00});  // 18 bytes past the picture: input left once it is full
  const uint32_t unpacked = uint32_t(plain.size());

  auto archive = [](const std::vector<bytes>& files) {
    bytes a;
    for (const bytes& f : files) {
      a.insert(a.end(), f.begin(), f.end());
      a.resize((a.size() + TL_SECTOR - 1) / TL_SECTOR * TL_SECTOR, 0);
    }
    return a;
  };
  const uint32_t stored_sectors = uint32_t((stored.size() + TL_SECTOR - 1) / TL_SECTOR);
  struct game_seed {
    const char* name;
    bytes data;
    uint32_t format;
  };
  const std::vector<game_seed> seeds = {
      {"stored_psmt8",
       brc_fuzz::game_file_bytes({{0, 0}, {stored_sectors, unpacked}, {stored_sectors + 1, 0}}, "000",
                                 archive({stored, packed})),
       TL_PSMT8},
      {"packed_psmt4",
       brc_fuzz::game_file_bytes({{0, unpacked}, {1, 0}, {1 + stored_sectors, 0}}, "001-000", archive({packed, stored})),
       TL_PSMT4},
  };
  std::vector<seed> out;
  for (const game_seed& c : seeds) {
    brc_fuzz::game_file_input in;
    ASSERT_TRUE(in.parse(c.data.data(), c.data.size())) << c.name;
    const uint32_t count = tl_count_files(in.table.data(), in.archive_size);
    EXPECT_EQ(count, 2u) << c.name;
    indexed_picture p;
    ASSERT_EQ(tl_read_picture(&brc_fuzz::game_file_input::read, &in, 0, in.table.data(), count, 0, in.path.c_str(), &p), 0)
        << c.name;
    EXPECT_EQ(p.format, c.format) << c.name;
    std::free(p.pixels);
    out.push_back({c.name, c.data});
  }
  keep("game_file", out);
}

// Lockstep traces, plain and zstd-compressed (with and without the frame's content size): an empty
// one, and one with masks, rules, repeated calls with outputs, mask groups and page entries. Each
// opens with its records.
TEST(FuzzSeeds, Traces) {
  brc_test::trace_file empty;
  brc_test::trace_file full;
  full.masks = {{0x1000, 16}, {0x70000010, 4}};
  full.rules = {{2, {{2, 0}}}, {9, {{0, 31}}}};
  full.note = "seed";
  brc_test::trace_file_field a, b;
  a.calls = {{31, 1, 0, {}}, {2, 3, 1, {{1, 2, 3, 4, 5, 6, 7, 8}}}, {9, 1, 0xFFFFFFFF, {{9, 9}}}};
  a.groups = {{0x2000, 8, 16, 3}, {0, 4, 4, 65537}};
  a.pages = {{0, 0xA}, {1, 0xB}, {8192, 0xC}};
  b.number = 1;
  b.pages = {{8195, 0xD}};
  full.fields = {a, b};

  brc_test::temp_dir dir;
  std::vector<seed> seeds = {{"empty.brct", empty.bytes()}, {"fields.brct", full.bytes()}};
  const std::string plain = dir.file("fields.brct").string();
  brc_test::write_file(plain, seeds[1].data);
  const std::string sized = dir.file("sized.zst").string(), unsized = dir.file("unsized.zst").string();
  ASSERT_TRUE(brc_test::compress(plain, sized));
  ASSERT_EQ(std::system(("zstd -q -c < '" + plain + "' > '" + unsized + "'").c_str()), 0);
  seeds.push_back({"fields.brct.zst", brc_test::read_bytes(sized)});
  seeds.push_back({"fields-unsized.brct.zst", brc_test::read_bytes(unsized)});
  for (const seed& s : seeds) {
    const std::string file = dir.file("check.brct").string();
    brc_test::write_file(file, s.data);
    char msg[512] = "";
    lockstep_trace* t = trace_open(file.c_str(), msg, sizeof msg);
    ASSERT_NE(t, nullptr) << s.name << ": " << msg;
    EXPECT_EQ(trace_fields(t), s.name == "empty.brct" ? 0u : 2u) << s.name;
    trace_free(t);
  }
  keep("trace", seeds);
}

// Compressed PXF pictures as pxf_fuzz takes them (a header, then the stream): one of each scheme.
// The Core's expansion cannot run in this program (it links the test module), so the check is that
// each header names a scheme the expansion decodes and a picture with texels.
TEST(FuzzSeeds, PxfPictures) {
  auto picture = [](uint16_t format, uint16_t w, uint16_t h, bytes stream) {
    bytes b = {uint8_t(format), uint8_t(format >> 8), uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    b.resize(16, 0);
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
  };
  const bytes palette16(32, 0x42), palette32(1024, 0x24);
  bytes indexed = palette16;
  indexed.insert(indexed.end(), {0x03, 1, 2, 3, 4, 0x45, 0x00, 9});
  bytes plain8 = palette32;
  plain8.insert(plain8.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  const std::vector<seed> seeds = {
      {"rgb32.pxf", picture(0x1000, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
      {"bitmap32.pxf", picture(0x2000, 4, 2, {0xA5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
      {"alpha32.pxf", picture(0x3000, 2, 2, {0, 0x40, 0x80, 0, 1, 2, 3, 4, 5, 6})},
      {"rgb16.pxf", picture(0x1002, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8})},
      {"bitmap16.pxf", picture(0x2002, 8, 1, {0x81, 0x34, 0x12, 0x01, 0x00})},
      {"rle4.pxf", picture(0x4214, 8, 4, indexed)},
      {"plain8.pxf", picture(0x1013, 4, 2, plain8)},
  };
  for (const seed& s : seeds) {
    ASSERT_GE(s.data.size(), 16u) << s.name;
    const uint32_t format = s.data[0] | s.data[1] << 8;
    EXPECT_NE(format & 0xF000, 0u) << s.name << ": compressed";
    const uint32_t psm = format & 0xFF;
    EXPECT_TRUE(psm == 0x00 || psm == 0x02 || psm == 0x13 || psm == 0x14) << s.name;
    EXPECT_NE(s.data[2] | s.data[3] << 8, 0) << s.name;
    EXPECT_NE(s.data[4] | s.data[5] << 8, 0) << s.name;
  }
  keep("pxf", seeds);
}

// Packed files as unpack_fuzz takes them: the unpacked size in three bytes, then the packed stream.
// Each seed's stream, unpacked by the whole-buffer unpacker, gives exactly its size.
TEST(FuzzSeeds, PackedFiles) {
  auto file = [](uint32_t unpacked, bytes stream) {
    bytes b = {uint8_t(unpacked), uint8_t(unpacked >> 8), uint8_t(unpacked >> 16)};
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
  };
  bytes run = {0x00, 'R'};  // one literal, then copies of it 1 back, 18 bytes each
  for (int i = 0; i < 100; ++i) run.insert(run.end(), {0xF8, 0x00});
  bytes far = {0x7F};  // 128 literals, then a copy from 128 back
  for (int i = 0; i < 128; ++i) far.push_back(uint8_t(i * 7));
  far.insert(far.end(), {0xF8, 0x7F});
  const std::vector<seed> seeds = {
      {"repeat.lz", file(8, {0x03, 'A', 'B', 'C', 'D', 0x88, 0x03})},
      {"overlap.lz", file(4, {0x00, 'A', 0x80, 0x00})},
      {"cut_literal.lz", file(3, {0x05, 'A', 'B', 'C', 'D', 'E', 'F'})},
      {"cut_copy.lz", file(5, {0x01, 'X', 'Y', 0xF8, 0x01})},
      {"run.lz", file(1801, run)},
      {"far.lz", file(146, far)},
  };
  for (const seed& s : seeds) {
    const uint32_t unpacked = s.data[0] | s.data[1] << 8 | s.data[2] << 16;
    bytes out(unpacked);
    EXPECT_EQ(game_lz_unpack(bytes(s.data.begin() + 3, s.data.end()), out), 0) << s.name;
  }
  keep("unpack", seeds);
}

// The debug text's font lists as text_fonts_fuzz takes them: records of a 16-byte header (size with
// the header, GS pixel format, block, width, height) and an image, the next at +size with its lowest
// bit cleared, a size of 0 last. Each seed's walk ends where it is there for: at the zero size inside
// the seed, or at a size below the header.
TEST(FuzzSeeds, FontLists) {
  auto font = [](uint32_t size, uint32_t dpsm, uint32_t block, uint16_t w, uint16_t h, uint32_t image) {
    bytes b(16 + image);
    le_put_u32(b.data(), size);
    le_put_u32(b.data() + 4, dpsm);
    le_put_u32(b.data() + 8, block);
    le_put_u16(b.data() + 12, w);
    le_put_u16(b.data() + 14, h);
    for (uint32_t i = 0; i < image; ++i) b[16 + i] = uint8_t(0x10 + i * 7);
    return b;
  };
  auto list = [](std::initializer_list<bytes> records) {
    bytes out;
    for (const bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
  };
  const bytes end(16, 0);
  struct font_seed {
    seed s;
    uint32_t records, last_size;  // records walked, and the size the walk stops at
  };
  const font_seed seeds[] = {
      // 128 x 64 4-bit glyphs and their 8 x 2 32-bit palette.
      {{"glyphs_and_palette.bin", list({font(16 + 4096, 0x14, 0x100, 128, 64, 4096), font(80, 0x00, 0x20, 8, 2, 64), end})},
       2, 0},
      // An odd size: its image's last byte is the next record's first, the next starting at +48.
      {{"odd_size.bin", list({font(80, 0x14, 0x1E01, 32, 4, 64), font(49, 0x02, 0x20, 128, 1, 32),
                              font(16, 0x13, 0x100, 64, 2, 0), end})},
       3, 0},
      {{"header_only.bin", list({font(16, 0x13, 0, 64, 2, 0), end})}, 1, 0},
      {{"empty.bin", end}, 0, 0},
      {{"short_size.bin", list({font(80, 0x14, 0, 32, 4, 64), font(8, 0, 0, 0, 0, 0)})}, 1, 8},
  };
  std::vector<seed> out;
  for (const font_seed& f : seeds) {
    uint32_t at = 0, walked = 0, size = 0;
    while (at + 4 <= f.s.data.size() && (size = le_u32(f.s.data.data() + at)) >= 16) {
      at += size & ~1u;
      ++walked;
    }
    EXPECT_LE(at + 4, f.s.data.size()) << f.s.name << ": the walk stays inside the seed";
    EXPECT_EQ(walked, f.records) << f.s.name;
    EXPECT_EQ(size, f.last_size) << f.s.name;
    out.push_back(f.s);
  }
  keep("text_fonts", out);
}

}  // namespace
