// The demo disc's maker and its host (demo_disc.h).
#include "testing/demo_disc/demo_disc.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>

#include "game/folders.h"
#include "game/menus/opening_kit.h"
#include "game/menus/profile.h"
#include "game/menus/stage_select.h"
#include "game/menus/road_kit.h"
#include "game/menus/rows/profile.h"
#include "game/menus/rows/select_input.h"
#include "game/runtime/module.h"
#include "game/system/memory_card.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "host/common/le.h"
#include "host/core/core_host.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"
#include "testing/core_kit.h"
#include "testing/demo_disc/demo_arcade.h"
#include "testing/demo_disc/demo_attract.h"
#include "testing/demo_disc/demo_chars.h"
#include "testing/demo_disc/demo_ending.h"
#include "testing/demo_disc/demo_gallery.h"
#include "testing/demo_disc/demo_options.h"
#include "testing/demo_disc/demo_replay.h"
#include "testing/demo_disc/demo_story.h"
#include "testing/demo_disc/demo_survival.h"
#include "testing/demo_disc/demo_training.h"
#include "testing/demo_disc/demo_versus.h"
#include "testing/program_kit.h"

namespace demo_disc {

namespace fs = std::filesystem;

namespace {

bool registered(std::string_view name) {
  for (const core_fn_def& def : core_module_linked().functions)
    if (name == def.name) return true;
  return false;
}

// A symbol for every registered function the executable does not name yet, each at its own code
// address; one for every row neither release gives, one after another in the maker's block. Gives
// the functions' addresses by name.
std::map<std::string, uint32_t, std::less<>> name_the_rest(brc_test::boot_image& img) {
  std::map<std::string, uint32_t, std::less<>> placed;
  uint32_t code = kFunctionsAt;
  for (const core_fn_def& def : core_module_linked().functions) {
    if (img.names(def.name)) continue;
    if (code >= kFunctionsEnd) throw std::runtime_error("demo_disc: more functions than the code block holds");
    img.function(def.name, code);
    placed.emplace(def.name, code);
    code += 0x10;
  }
  uint32_t at = kRowsAt;
  for (const brc_test::row_both& row : brc_test::rows_both()) {
    // Every row either release places lies clear of the block.
    for (const uint32_t a : {row.kr, row.jp})
      if (a != CORE_ADDR_UNBOUND && a < kTextsEnd && a + row.size > kRowsAt)
        throw std::runtime_error(std::string("demo_disc: the row ") + row.name + " lies in the maker's row block");
    if (row.kr != CORE_ADDR_UNBOUND || row.jp != CORE_ADDR_UNBOUND || img.names(row.name)) continue;
    if (at + row.size > kRowsEnd) throw std::runtime_error("demo_disc: more rows than the row block holds");
    img.symbol(row.name, at, row.size);
    at = (at + row.size + 15) & ~15u;
  }
  return placed;
}

// The fight's tables of functions, each naming the registered function the Core runs there (at the
// address name_the_rest gave it). For each character whose module gives the act directory a word:
// its ActionTable with the engine's common acts, the stand punch and the character's own known acts at their
// numbers, its standing act at every other number (the table as long as its row, or its highest
// act); its special, excite and respect checks in the executable's check tables, by id. The stage
// objects' act tables: the common effects' act, which plays its animation and deletes the object.
void fight_tables(brc_test::boot_image& img, const std::map<std::string, uint32_t, std::less<>>& code) {
  const auto addr = [&code](std::string_view name) {
    const auto it = code.find(name);
    if (it == code.end()) throw std::runtime_error("demo_disc: the fight's function " + std::string(name) + " has no address of the maker's");
    return it->second;
  };
  const std::vector<core_fn_def>& fns = brc_game_lists_gathered().functions;
  const auto name_of = [&fns](void (*fn)(Core&, uint32_t)) -> std::string_view {
    const auto key = reinterpret_cast<void (*)()>(fn);
    for (const core_fn_def& def : fns)
      if (def.fn == key) return def.name;
    throw std::runtime_error("demo_disc: an act the character's lists do not register");
  };
  const uint32_t ids = ActDirectory::table.count;
  const std::vector<const char*> tables = core_data_ref_names(core_module_linked().data, brc_sym_ActDirectory, ids);
  brc_test::bytes checks[3] = {brc_test::bytes(4 * ids, 0), brc_test::bytes(4 * ids, 0), brc_test::bytes(4 * ids, 0)};
  const char* const check_names[3] = {"_SpecialAttackCheck", "_ExciteCommnadCheck", "_RespectCommnadCheck"};
  const uint32_t stand = addr(battle_kit::fight::common_acts().front().second.name);
  for (uint32_t id = 0; id < ids; ++id) {
    if (!tables[id]) continue;
    const std::string_view row = tables[id];
    std::vector<std::pair<uint16_t, uint32_t>> acts;
    for (const auto& [act, def] : battle_kit::fight::common_acts()) acts.emplace_back(act, addr(def.name));
    acts.emplace_back(attack_act().first, addr(attack_act().second));
    for (const core_act_table& t : brc_game_lists_gathered().act_tables)
      if (row == t.row)
        for (const core_act& a : t.acts) acts.emplace_back(a.act, addr(name_of(a.fn)));
    std::size_t words = brc_test::row_named(row).size / 4;
    for (const auto& [act, at] : acts) words = std::max<std::size_t>(words, act + 1u);
    brc_test::bytes table(4 * words, 0);
    for (std::size_t n = 0; n < words; ++n) le_put_u32(&table[4 * n], stand);
    for (const auto& [act, at] : acts) le_put_u32(&table[4u * act], at);
    img.data("", brc_test::row_named(row).at(), table);
    // The character's code: its table's name before "ActionTable".
    const std::string code_name(row.substr(0, row.find("ActionTable")));
    for (uint32_t k = 0; k < 3; ++k) le_put_u32(&checks[k][4 * id], addr(code_name + check_names[k]));
  }
  const char* const check_rows[3] = {"SpecialChecks", "ExciteChecks", "RespectChecks"};
  for (uint32_t k = 0; k < 3; ++k) img.data("", brc_test::row_named(check_rows[k]).at(), checks[k]);
  const uint32_t vanish = addr("CMNEFFActDef");
  for (const brc_test::row_both& r : brc_test::rows_both()) {
    if (std::string_view(r.name).substr(0, 11) != "StageActTb_") continue;
    brc_test::bytes acts(r.size, 0);
    for (uint32_t i = 0; i + 4 <= r.size; i += 4) le_put_u32(&acts[i], vanish);
    img.data("", r.at(), acts);
  }
}

constexpr std::size_t kAvailRow = 19;  // an availability row: a byte per character id 1-18 and the random box

// The profile file: its head {picture list, name pictures of characters 1-18, end}, the list of 21
// pictures (background, frame, the 18 portraits, the font), one picture per name; each piece a
// screen file of flat-colour sets at its own 0x100 boundary, its offsets its own.
brc_test::bytes profile_file() {
  brc_test::bytes f(0x100, 0);
  const auto append = [&f](const brc_test::bytes& piece) {
    const uint32_t at = uint32_t(f.size());
    f.insert(f.end(), piece.begin(), piece.end());
    f.resize((f.size() + 0xFF) & ~std::size_t(0xFF), 0);
    return at;
  };
  const uint32_t list = append(screen_kit::screen_file(kProfilePictures, 4, 4, 0x30));
  le_put_u32(&f[0], list);
  for (uint32_t k = 1; k <= 18; ++k) {
    const uint32_t at = append(screen_kit::screen_file(1, 4, 4, uint8_t(0x40 + k)));
    le_put_u32(&f[4 * k], at);
  }
  le_put_u32(&f[4 * 19], 0xFFFFFFFF);
  return f;
}

// The profile's texts: per character id four lines in each block, the first block's in capitals
// ("ID 5 LINE 2"), the second's in small letters, one after another in the text block; the two
// tables of text addresses by id.
void profile_texts(brc_test::boot_image& img) {
  brc_test::bytes texts;
  brc_test::bytes tables[2] = {brc_test::bytes(16 * 18, 0), brc_test::bytes(16 * 18, 0)};
  for (uint32_t b = 0; b < 2; ++b)
    for (uint32_t id = 1; id <= 18; ++id)
      for (uint32_t line = 0; line < 4; ++line) {
        const std::string text = (b == 0 ? "ID " : "id ") + std::to_string(id) + (b == 0 ? " LINE " : " line ") +
                                 std::to_string(line + 1);
        le_put_u32(&tables[b][16 * (id - 1) + 4 * line], kTextsAt + uint32_t(texts.size()));
        texts.insert(texts.end(), text.begin(), text.end());
        texts.resize((texts.size() + 4) & ~std::size_t(3), 0);
      }
  if (kTextsAt + texts.size() > kTextsEnd) throw std::runtime_error("demo_disc: the profile texts overrun their block");
  img.data("", kTextsAt, texts);
  img.data("", brc_test::row_addr(brc_sym_ProfileTextsFirst), tables[0]);
  img.data("", brc_test::row_addr(brc_sym_ProfileTextsSecond), tables[1]);
}

// The system save: the userinfo the boot left (the game's defaults over an empty card), with the
// fewest rounds and the auto-save on, and its checksum byte; the list icon and icon.sys beside it.
int write_save(const fs::path& folder, const brc_test::game_archive& archive, std::string* why) {
  char msg[512] = "";
  std::vector<uint8_t> data(UserInfo::bytes + 1);
  {
    demo_host h;
    if (h.open(folder, msg, sizeof msg, nullptr, 1) != 0 || core_host_boot(&h.host, msg, sizeof msg) != 0) {
      *why = msg;
      return -1;
    }
    constexpr int32_t kTitleMain = 8;
    for (uint32_t n = 0; core_host_job_mode(&h.host) != uint32_t(kTitleMain); ++n) {
      if (n == 600) {
        *why = "the demo's boot did not reach the title in 600 fields";
        return -1;
      }
      if (core_host_field(&h.host, msg, sizeof msg) != 0) {
        *why = msg;
        return -1;
      }
    }
    Core& c = h.host.core;
    const uint32_t u = core_addr(c, brc_sym_userinfo);
    c.st(u, UserInfo::rules.at(1), kRoundsSetting);
    c.st(u, UserInfo::rules_tail.at(0), uint8_t(1));  // the auto-save setting
    uint32_t sum = 0;
    for (uint32_t i = 0; i < UserInfo::bytes; ++i) sum += data[i] = c.ld_u8(u + i);
    data[UserInfo::bytes] = uint8_t(1 - sum);  // the bytes sum to 1 modulo 256
  }
  const fs::path saves = folder / "saves";
  std::error_code ec;
  fs::create_directories(saves, ec);
  mc_card* card = mc_card_open(saves.c_str(), BRC_RELEASE_VALUE, nullptr);
  if (!card) {
    *why = "cannot open a card over " + saves.string();
    return -1;
  }
  const std::string name = memory_system_dir_name();
  brc_test::bytes icon_sys(MEMORY_ICON_SYS_BYTES, 0x11);
  std::fill(icon_sys.begin() + MEMORY_ICON_NAME_AT, icon_sys.end(), 0);
  const std::string list_icon = screen_kit::kListIconName;
  std::copy(list_icon.begin(), list_icon.end(), icon_sys.begin() + MEMORY_ICON_NAME_AT);
  const brc_test::bytes& icon = archive.stored[155];  // the memory-card list icons
  const struct {
    std::string name;
    const std::vector<uint8_t>* bytes;
  } files[] = {{name, &data}, {list_icon, &icon}, {"icon.sys", &icon_sys}};
  int rc = mc_card_mkdir(card, name.c_str());
  const int dir = mc_card_find(card, name.c_str());
  for (const auto& f : files) {
    if (rc == MC_OK) rc = mc_card_create(card, dir, f.name.c_str());
    const int file = rc == MC_OK ? save_dir_find(mc_card_at(card, dir), f.name.c_str()) : -1;
    if (rc == MC_OK) rc = mc_card_write(card, dir, file, 0, f.bytes->data(), uint32_t(f.bytes->size()));
  }
  if (rc == MC_OK) rc = mc_card_commit(card, name.c_str());
  mc_card_close(card);
  if (rc != MC_OK) {
    *why = "cannot write the system save into " + saves.string() + " (card code " + std::to_string(rc) + ")";
    return -1;
  }
  return 0;
}

}  // namespace

void disc(screen_kit::screen_disc& d) {
  opening_kit::film_disc(d);
  road_kit::title_road::files(d);
  d.add_file(PROFILE_FILE, profile_file());
  d.add_file(STGSEL_FILE, screen_kit::screen_file(kStageDisplaySets, 4, 4, 0x60));
  arcade_fight(d);
  ending(d);
  options(d);
  training(d);
  versus(d);
  replay(d);
  story(d);  // before the rows are named: it names the picture strips' sizes
  gallery(d);
  for (const demo_job& j : kJobs)
    if (registered(j.name)) d.name_job(j.job, j.name);
  d.extend_executable([](brc_test::boot_image& img) {
    brc_test::bytes rounds;
    for (const uint32_t n : kRoundCounts)
      for (int b = 0; b < 4; ++b) rounds.push_back(uint8_t(n >> (8 * b)));
    img.data("", brc_test::row_addr(brc_sym_GameRoundTable), rounds);
    // The settings' time unit: fields a count of the fight's timer, which divides by it; the full
    // health of every health setting.
    img.words("", brc_test::row_addr(brc_sym_GameTimeUnit), {60});
    brc_test::bytes health(4 * kHealthSettings, 0);
    for (uint32_t k = 0; k < kHealthSettings; ++k) le_put_u32(&health[4 * k], uint32_t(kFullHealth));
    img.data("", brc_test::row_addr(brc_sym_GameHealthTable), health);
    road_kit::title_road::fight_quiet(img, kFightCodeAt);
    profile_texts(img);
    // Every unlock level's availability row offers every character but the random box, so the
    // arcade's opponents are drawn by the Core's own rules from all 18.
    brc_test::bytes avail(brc_test::row_named("randsel_avail").size, 1);
    for (std::size_t row = 0; row + kAvailRow <= avail.size(); row += kAvailRow) avail[row + kAvailRow - 1] = 0;
    img.data("", brc_test::row_addr(brc_sym_randsel_avail), avail);
    fight_tables(img, name_the_rest(img));
  });
  arcade_sound(d);
  survival(d);
  chars(d);
  attract(d);
}

int make(const fs::path& folder, std::string* why) {
  try {
    screen_kit::screen_disc d;
    disc(d);
    const std::unique_ptr<brc_test::game_archive> archive = d.archive();
    const brc_test::bytes elf = d.elf(*archive);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      *why = "cannot make " + folder.string() + ": " + ec.message();
      return -1;
    }
    if (brc_test::program::write_extracted(folder / "data", &archive->cddata, why) != 0) return -1;
    brc_test::write_file(folder / "boot.elf", elf);
    return write_save(folder, *archive, why);
  } catch (const std::exception& e) {
    *why = e.what();
    return -1;
  }
}

demo_host::~demo_host() {
  if (open_) core_host_close(&host);
}

int demo_host::open(const fs::path& folder, char* msg, std::size_t msg_size, FILE* log, int card1) {
  data_ = (folder / "data").string();
  elf_ = (folder / "boot.elf").string();
  saves_ = (folder / "saves").string();
  core_host_config c;
  c.data_dir = data_.c_str();
  c.elf_path = elf_.c_str();
  c.save_folder = saves_.c_str();
  c.card1_kind = card1;
  c.card2_kind = 0;
  c.log = log;
  if (core_host_open(&host, c, msg, msg_size) != 0) return -1;
  open_ = true;
  return 0;
}

}  // namespace demo_disc
