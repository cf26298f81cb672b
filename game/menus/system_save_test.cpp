// The system save data: the defaults over a pattern-filled record, the signature check, and the
// auto-load and auto-save jobs over the host's cards, their questions answered by pad presses and the
// credit-font text read back from the draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/effects/chase.h"
#include "game/effects/stage_bg.h"
#include "game/runtime/imports.h"
#include "game/battle/fight_end.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/memory_card_kit.h"
#include "game/system/pads.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/memory_card.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/system/rows/system_save.h"
#include "game/draw/resident_blocks.h"
#include "game/menus/system_save.h"
#include "game/system/userinfo.h"
#include "testing/disc_kit.h"
#include "testing/import_recorder.h"

namespace system_save_test {

using mc_rig::rig;

constexpr uint32_t kUser = brc_sym_userinfo;
constexpr uint32_t kUserBytes = 5652;
constexpr uint8_t kVolume = 0x66;

uint8_t pattern(uint32_t i) { return uint8_t(i * 13 + 5); }

void fill_pattern(Core& c, uint32_t at, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) c.st_u8(at + i, pattern(i));
}

std::vector<uint8_t> bytes_at(Core& c, uint32_t at, uint32_t n) {
  std::vector<uint8_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = c.ld_u8(at + i);
  return out;
}

// The record after the defaults, from the table: every byte the defaults give, the pattern elsewhere.
std::vector<uint8_t> default_image() {
  std::vector<uint8_t> img(kUserBytes);
  for (uint32_t i = 0; i < kUserBytes; ++i) img[i] = pattern(i);
  const auto w8 = [&](uint32_t at, uint8_t v) { img[at] = v; };
  const auto w16 = [&](uint32_t at, uint16_t v) { w8(at, uint8_t(v)), w8(at + 1, uint8_t(v >> 8)); };
  const auto w32 = [&](uint32_t at, uint32_t v) { w16(at, uint16_t(v)), w16(at + 2, uint16_t(v >> 16)); };
  const auto text = [&](uint32_t at, const std::string& s) {
    for (size_t i = 0; i <= s.size(); ++i) w8(at + uint32_t(i), uint8_t(s.c_str()[i]));
  };
  const uint32_t keys[11] = {0x80, 0x40, 0x10, 0x20, 0x08, 0x04, 0, 0, 0, 0, 0};
  for (uint32_t side = 0; side < 2; ++side)
    for (uint32_t i = 0; i < 11; ++i) w32(side * 44 + 4 * i, keys[i]);
  w32(0x58, 0);
  w32(0x5C, 0);
  w32(0x60, 22);
  w32(0x64, uint32_t(-22));
  const uint8_t rules[8] = {2, 1, 2, 1, 1, 0, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) w8(0x68 + i, rules[i]);
  w16(0x70, 0);
  w8(0x72, 0);
  w8(0x73, kVolume);
  w8(0x74, kVolume);
  w8(0x75, 0x7F), w8(0x76, 0x7F), w8(0x77, 0), w8(0x78, 3);
  for (uint32_t i = 0x7A; i < 0x82; ++i) w8(i, i == 0x7F ? 10 : 0);
  w8(0x82, 0), w8(0x83, 3);
  for (uint32_t id = 1; id <= 18; ++id) {
    const uint32_t at = 0x88 + 52 * (id - 1);
    w32(at, id);
    for (uint32_t i = 4; i < 52; ++i) w8(at + i, 0);
  }
  for (uint32_t i = 0; i < 18; ++i) w16(0x430 + 2 * i, 31);
  w32(0x454, 0);
  w32(0x45C, 0xE5E6E7E8);
  text(0x460, "TOVARNE");
  for (uint32_t i = 0; i < 153 * 16; ++i) w8(0x572 + i, 0xAA);
  for (uint32_t t = 0; t < 19; ++t)
    for (uint32_t row = 0; row < 5; ++row) {
      text(0xF08 + 40 * t + 8 * row, "BRC");
      w32(0xF08 + 40 * t + 8 * row + 4, 50000 - 10000 * row);
    }
  text(0x1204, "AAAAAAAA");
  for (uint32_t i = 0; i < 128; ++i) {
    w32(0x1214 + 4 * i, 0);
    w32(0x1414 + 4 * i, (i <= 23 || (i >= 32 && i <= 97)) ? 1 : 0);
  }
  return img;
}

TEST(SystemSave, DefaultsOverAPatternFilledRecord) {
  rig r;
  Core& c = r.c();
  fill_pattern(c, kUser, kUserBytes);
  fill_pattern(c, brc_sym_sc, SystemControl::bytes);
  c.st_u8(r.addr(brc_sym_volume_default), kVolume);
  BackupromInit(c);
  userinfo_init(c);
  const std::vector<uint8_t> got = bytes_at(c, kUser, kUserBytes);
  const std::vector<uint8_t> want = default_image();
  for (uint32_t i = 0; i < kUserBytes; ++i) ASSERT_EQ(int(got[i]), int(want[i])) << "userinfo +0x" << std::hex << i;
  uint32_t open = 0;
  for (uint32_t i = 0; i < GALLERY_ENTRIES; ++i) open += c.ld(kUser, UserInfo::gstart.at(i));
  EXPECT_EQ(open, 90u);
  // sc: six fields cleared, the word at +0x14 whole (the auto-save flag with it).
  for (uint32_t i = 0; i < SystemControl::bytes; ++i) {
    const bool cleared = i == 0 || (i >= 0x14 && i < 0x18) || i == 0x1A || i == 0x1B || i == 0x1E || i == 0x24 ||
                         i == 0x26 || i == 0x27;
    EXPECT_EQ(int(c.ld_u8(brc_sym_sc + i)), cleared ? 0 : int(pattern(i))) << "sc +0x" << std::hex << i;
  }
}

TEST(SystemSave, SignatureCheck) {
  struct sig_case {
    const char* what;
    uint32_t offset;
    uint8_t byte;
    uint32_t result;
  };
  const sig_case cases[] = {
      {"as the defaults leave it", 0, 0, 0},
      {"one letter of the text changed", 0x463, 'a', 1},
      {"the text's NUL gone", 0x467, 'X', 1},
      {"the check word changed", 0x45F, 0xE4, 1},
  };
  for (const sig_case& k : cases) {
    rig r;
    fill_pattern(r.c(), kUser, kUserBytes);
    BackupromInit(r.c());
    if (k.offset) r.c().st_u8(kUser + k.offset, k.byte);
    EXPECT_EQ(BauckUpChkChank(r.c()), k.result) << k.what;
  }
  rig r;
  fill_pattern(r.c(), kUser, kUserBytes);
  EXPECT_EQ(BauckUpChkChank(r.c()), 1u) << "a record that never had the defaults";
}

// --- The jobs, answered by presses ---------------------------------------------------------------

struct drawn {
  std::string text;
  int32_t x, y;
  bool operator==(const drawn&) const = default;
};
std::ostream& operator<<(std::ostream& o, const drawn& d) { return o << d.text << " @" << d.x << "," << d.y; }

std::string str(Core& c, uint32_t a) {
  std::string s;
  for (char ch; (ch = char(c.ld_u8(a))) != 0; ++a) s += ch;
  return s;
}

// The credit font the screens write with: three pictures in texture slots, as CreditFontLoad leaves
// them, so that the text reads back from the draw list.
constexpr uint32_t kVertex03 = 0x1800000;
constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kCockpitBlock = 0x1808000;

void credit_font(Core& c) { text_kit::credit_font(c, kFontPictures, kFontSlot); }

// What the jobs showed, field by field, and the presses that answer their questions: a question's
// field (one with the yes/no line) is recorded as "question text" with all it drew, and in the field
// after the k-th question field the script's entry k - 1 is pressed (newly, on pad 0).
struct screen {
  std::vector<std::string> questions;            // every question field, in order
  std::vector<std::vector<drawn>> question_fonts;  // what each of them drew
  std::vector<uint32_t> script;                  // the presses, one per question field before
  std::vector<std::string> seen;                 // every text drawn so far
  std::vector<uint32_t> changes;        // the jobs the job numbers changed to; a step by one as 1000
  Core* core = nullptr;
  // Whether the common tear-down ran: the super finish's buffers are no longer held.
  uint32_t ends() const { return core->ld_s32(core_addr(*core, brc_sym_FinishBuffersHeld)) == 0 ? 1u : 0u; }

  // The credit-font text of this field so far (FontDraw's glyphs in the draw list), each glyph at
  // depth 2.0.
  std::vector<drawn> fonts() const {
    for (const text_kit::quad& q : text_kit::quads(*core)) EXPECT_EQ(q.key, 0x40000000u) << "depth 2.0";
    std::vector<drawn> out;
    for (const text_kit::line& l : text_kit::credit_lines(*core)) out.push_back({l.text, l.x, l.y});
    return out;
  }
  // A field starts: a new draw list, and the script's press for the question shown last.
  void new_field() {
    SpriteInit(*core);
    const size_t k = questions.size();
    const uint32_t press = k > 0 && k <= script.size() ? script[k - 1] : 0;
    const uint32_t pads = core_addr(*core, brc_sym_PadWork);
    for (uint32_t p = 0; p < 2; ++p) {
      core->st(PadPorts::port.at(p).in(pads), PadWork::held, p == 0 ? press : 0);
      core->st(PadPorts::port.at(p).in(pads), PadWork::pressed, p == 0 ? press : 0);
    }
  }
  // A field ends: its texts kept, a question field recorded.
  void end_field() {
    const std::vector<drawn> f = fonts();
    std::string question, text;
    bool yes_no = false;
    for (const drawn& d : f) {
      seen.push_back(d.text);
      if (d.y == 260) question = d.text;
      if (d.y == 240) text = d.text;
      if (d == drawn{"NO", 278, 288}) yes_no = true;
    }
    if (!yes_no) return;
    questions.push_back(text.empty() ? question : question + " " + text);
    question_fonts.push_back(f);
  }
  bool showed(const std::string& t) const { return std::find(seen.begin(), seen.end(), t) != seen.end(); }
  // The job changes so far: JobMode is kept at a mark between looks, so that a step by one (JobNext)
  // and a change to a job (JobChange) tell apart.
  static constexpr int32_t kMark = 5000;
  const std::vector<uint32_t>& jobs() {
    const int32_t mode = core->ld(brc_sym_JobMode, JobState::mode);
    if (mode == kMark + 1)
      changes.push_back(1000);
    else if (mode != kMark)
      changes.push_back(uint32_t(mode));
    core->st(brc_sym_JobMode, JobState::mode, kMark);
    return changes;
  }
  void install(rig& r) {
    Core& c = r.c();
    core = &c;
    c.st(brc_sym_JobMode, JobState::mode, kMark);
    draw_kit::place_textures(r.t);
    r.t.place(brc_sym_ColorState);
    r.t.place(brc_sym_FadeState);
    c.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);
    credit_font(c);
    SpriteInit(c);
    // The common tear-down, and the words its calls use: it ends with the super finish's, whose
    // buffers are held here, so that its end shows.
    core_link& l = *c.link;
    for (auto row : {brc_sym_FinishRibbons, brc_sym_FinishBuffersHeld, brc_sym_DarkenLines_ptr, brc_sym_DarkenStreaks_ptr})
      mc_rig::bind(l, row);
    c.st_u32(core_addr(c, brc_sym_FinishBuffersHeld), 1);
    mc_rig::bind(l, brc_sym_SoundDriver);
    mc_rig::bind(l, brc_sym_SoundQueue);
    mc_rig::bind(l, brc_sym_SoundRequest);
    mc_rig::bind(l, brc_sym_BgmTrack);
    mc_rig::bind(l, brc_sym_se_packs);
    // The cockpit block, linked, whose entries 67 to 69 are the credit font's pictures: the font
    // loader takes them again into the same slots (the cockpit's base 320, + 20).
    const uint32_t cockpit = r.t.place(brc_sym_CockpitFile);
    r.t.place(brc_sym_CockpitFirstSlot);
    for (uint32_t e = 0; e < 70; ++e)
      c.st_u32(kCockpitBlock + 4 * e, kFontPictures + (e >= 67 ? 0x10000 * (e - 67) : 0));
    c.st_u32(cockpit, kCockpitBlock);
  }
};

constexpr uint32_t kCircle = 0x20, kRight = 0x2000;
// A question's presses after its first field: YES is Right (the answer flips from NO), then Circle.
const std::vector<uint32_t> kYes = {kRight, kCircle};

const drawn kSlot1{"MEMORY CARD SLOT 1", 212, 216};

// The record with its checksum byte, as a save of it holds it.
std::vector<uint8_t> saved_record(uint8_t seed) {
  std::vector<uint8_t> d(kUserBytes + 1);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kUserBytes; ++i) sum += d[i] = uint8_t(i * 7 + seed);
  d[kUserBytes] = uint8_t(1 - sum);
  return d;
}

class AutoLoad : public ::testing::Test {
 protected:
  void open(int port0, int port1) {
    brc_test::test_host_options o;
    o.card_kinds[0] = port0;
    o.card_kinds[1] = port1;
    ui = screen{};
    r = std::make_unique<rig>(o);
    ui.install(*r);
    fill_pattern(r->c(), kUser, kUserBytes);
    MemoryInit(r->c());
  }
  // Fields of the boot job's wait and the layer, until the auto-load returns 1; the fields it took.
  int run(int most) {
    AutoLoadInit(r->c());
    for (int f = 1; f <= most; ++f) {
      ui.new_field();
      const uint32_t done = AutoLoadMain(r->c());
      ui.end_field();
      MemoryMain(r->c());
      ++r->t.h.field;
      if (done) return f;
      each_field(f);
    }
    return -1;
  }
  std::function<void(int)> each_field = [](int) {};
  int32_t step() { return r->c().ld_s32(r->addr(brc_sym_AutoLoadStep)); }
  uint32_t poll() { return r->c().ld(brc_sym_MemoryControl, MemoryControl::poll); }

  std::unique_ptr<rig> r;
  screen ui;
};

// Both slots' problems over "CONTINUE?", asked until YES is confirmed: nothing pressed the first
// field, Right (YES) the second, Circle the third.
TEST_F(AutoLoad, NoCardsShowsBothProblemsThenAsksToContinue) {
  open(0, 0);
  ui.script = kYes;
  const int fields = run(40);
  ASSERT_GT(fields, 0);
  EXPECT_EQ(ui.questions, (std::vector<std::string>(3, "CONTINUE?")));
  EXPECT_EQ(ui.question_fonts.front(),
            (std::vector<drawn>{{"MEMORY CARD SLOT 1", 212, 124},
                                {"NO MEMORY CARD (PS2)", 200, 144},
                                {"MEMORY CARD SLOT 2", 212, 192},
                                {"NO MEMORY CARD (PS2)", 200, 212},
                                {"CONTINUE?", 266, 260},
                                {"NO", 278, 288},
                                {"YES", 332, 288}}));
  EXPECT_EQ(r->c().ld_s32(r->addr(brc_sym_AutoLoadCursor)), 1);
  EXPECT_EQ(poll(), 0u);
}

// Where nothing is loaded, the record keeps its bytes and no file is opened.
TEST_F(AutoLoad, OnlyASaveInSlotOneIsLoaded) {
  struct load_case {
    const char* what;
    int port0, port1;
    bool save0, save1;
  };
  const load_case cases[] = {
      {"an empty card in port 1 only", 0, 1, false, false},
      {"a save in port 1 only", 0, 1, false, true},
      {"an empty card in port 0, a save in port 1", 1, 1, false, true},
  };
  for (const load_case& k : cases) {
    open(k.port0, k.port1);
    if (k.save0) r->put_save(0, saved_record(1));
    if (k.save1) r->put_save(1, saved_record(2));
    const std::vector<uint8_t> before = bytes_at(r->c(), kUser, kUserBytes);
    const int fields = run(20);
    EXPECT_GT(fields, 0) << k.what;
    EXPECT_LE(fields, 8) << k.what << ": as soon as both ports are known";
    EXPECT_TRUE(ui.seen.empty()) << k.what << ": nothing shown";
    EXPECT_EQ(r->log().find("sceMcOpen"), std::string::npos) << k.what;
    EXPECT_EQ(bytes_at(r->c(), kUser, kUserBytes), before) << k.what;
    EXPECT_EQ(poll(), 0u) << k.what;
  }
}

TEST_F(AutoLoad, SaveInPortZeroIsLoadedAndShownComplete) {
  open(1, 0);
  const std::vector<uint8_t> card = saved_record(3);
  r->put_save(0, card);
  int complete = 0, loading = 0;
  each_field = [&](int) {
    if (ui.fonts() == std::vector<drawn>{kSlot1, {"LOAD COMPLETE", 242, 240}}) ++complete;
    if (ui.fonts() == std::vector<drawn>{kSlot1, {"LOADING.....", 248, 240}}) ++loading;
  };
  ASSERT_GT(run(400), 0);
  EXPECT_EQ(complete, 178);
  EXPECT_GT(loading, 0);
  EXPECT_EQ(bytes_at(r->c(), kUser, kUserBytes), std::vector<uint8_t>(card.begin(), card.end() - 1));
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_FALSE(ui.showed("NO")) << "no question";
}

TEST_F(AutoLoad, CorruptedSaveShowsTheErrorThenNoStartsAgain) {
  open(1, 0);
  std::vector<uint8_t> card = saved_record(4);
  card[100] ^= 1;
  r->put_save(0, card);
  int corrupted = 0;
  ui.script = {kCircle};  // on NO
  const std::vector<uint8_t> before = bytes_at(r->c(), kUser, kUserBytes);
  AutoLoadInit(r->c());
  for (int f = 0; f < 400 && ui.questions.size() < 2; ++f) {
    ui.new_field();
    ASSERT_EQ(AutoLoadMain(r->c()), 0u);
    if (ui.fonts() == std::vector<drawn>{kSlot1, {"LOAD ERROR!!", 248, 240}, {"DATA IS CORRUPTED", 218, 256}})
      ++corrupted;
    ui.end_field();
    MemoryMain(r->c());
  }
  ASSERT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(ui.questions[0], "SKIP AUTOLOAD? LOAD FAILED");
  EXPECT_EQ(ui.question_fonts[0], (std::vector<drawn>{kSlot1,
                                                      {"LOAD FAILED", 254, 240},
                                                      {"SKIP AUTOLOAD?", 236, 260},
                                                      {"NO", 278, 288},
                                                      {"YES", 332, 288}}))
      << "the slot line over the question";
  EXPECT_EQ(corrupted, 178);
  EXPECT_EQ(step(), 0) << "NO starts the auto-load again";
  EXPECT_EQ(poll(), 1u);
  EXPECT_EQ(bytes_at(r->c(), kUser, kUserBytes), before);
}

TEST_F(AutoLoad, ShortOfMemoryInPortZeroAndNoCardInPortOne) {
  open(1, 0);
  r->fill_to(0, 72);
  ui.script = kYes;
  ASSERT_GT(run(40), 0);
  ASSERT_EQ(ui.questions.size(), 3u);
  EXPECT_EQ(ui.question_fonts[1],
            (std::vector<drawn>{{"MEMORY CARD SLOT 1", 212, 124},
                                {"SHORT OF MEMORY", 230, 144},
                                {"73KB IS NEEDED", 236, 164},
                                {"MEMORY CARD SLOT 2", 212, 192},
                                {"NO MEMORY CARD (PS2)", 200, 212},
                                {"CONTINUE?", 266, 260},
                                {"NO", 278, 288},
                                {"YES", 332, 288}}));
}

// --- Auto-save --------------------------------------------------------------------------------------

uint8_t flag(rig& r) { return r.c().ld(brc_sym_sc, SystemControl::autosave); }
void set_flag(rig& r, uint8_t f) { r.c().st(brc_sym_sc, SystemControl::autosave, f); }

TEST(AutoSaveInit, ByTheFlag) {
  struct init_case {
    uint8_t flag;
    std::vector<uint32_t> jobs;
    uint32_t ends;
  };
  for (const init_case& k : {init_case{0, {}, 0}, init_case{7, {3}, 0}, init_case{255, {1000}, 1}}) {
    rig r;
    screen ui;
    ui.install(r);
    MemoryInit(r.c());
    r.c().st_u32(r.addr(brc_sym_AutoSaveState), 3);
    r.c().st_u32(r.addr(brc_sym_AutoSaveLastType), 4);
    r.c().st_u32(r.addr(brc_sym_JobStep), 9);
    r.c().st_u32(r.addr(brc_sym_JobTimer), 9);
    set_flag(r, k.flag);
    r.c().st(brc_sym_CreditFontSlots, CreditFontSlots::slot.at(0), int16_t(-1));
    AutoSaveInit(r.c());
    EXPECT_EQ(ui.jobs(), k.jobs) << int(k.flag);
    EXPECT_EQ(ui.ends(), k.ends) << int(k.flag);
    EXPECT_EQ(r.c().ld(brc_sym_CreditFontSlots, CreditFontSlots::slot.at(0)), k.ends ? kFontSlot : -1)
        << "the credit font loaded again: " << int(k.flag);
    EXPECT_EQ(flag(r), 0) << int(k.flag);
    const bool set_up = k.flag == 255;
    EXPECT_EQ(r.c().ld(brc_sym_MemoryControl, MemoryControl::poll), set_up ? 1u : 0u) << int(k.flag);
    EXPECT_EQ(r.c().ld_u32(r.addr(brc_sym_AutoSaveState)), set_up ? 0u : 3u) << int(k.flag);
    EXPECT_EQ(r.c().ld_u32(r.addr(brc_sym_AutoSaveLastType)), set_up ? 0u : 4u) << int(k.flag);
    EXPECT_EQ(r.c().ld_u32(r.addr(brc_sym_JobStep)), set_up ? 0u : 9u) << int(k.flag);
    EXPECT_EQ(r.c().ld_u32(r.addr(brc_sym_JobTimer)), set_up ? 0u : 9u) << int(k.flag);
  }
}

class AutoSaveJob : public ::testing::Test {
 protected:
  void open(const brc_test::test_host_options& o = {}) {
    r = std::make_unique<rig>(o);
    ui.install(*r);
    fill_pattern(r->c(), kUser, kUserBytes);
    MemoryInit(r->c());
    set_flag(*r, 255);
    AutoSaveInit(r->c());
    ui.jobs();
    ui.changes.clear();
  }
  // Fields of the job and the layer until the job changes; the fields it took.
  int run(int most) {
    for (int f = 1; f <= most; ++f) {
      ui.new_field();
      AutoSaveMain(r->c());
      ui.end_field();
      MemoryMain(r->c());
      ++r->t.h.field;
      each_field(f);
      if (!ui.jobs().empty()) return f;
    }
    return -1;
  }
  std::function<void(int)> each_field = [](int) {};
  std::unique_ptr<rig> r;
  screen ui;
};

TEST_F(AutoSaveJob, SaveOverTheSaveInPortZero) {
  open();
  r->put_save(0, saved_record(5));
  int completed = 0, saving = 0;
  each_field = [&](int) {
    if (ui.fonts() == std::vector<drawn>{kSlot1, {"SAVE COMPLETED", 236, 236}}) ++completed;
    if (ui.fonts() == std::vector<drawn>{kSlot1,
                                       {"NOW SAVING...", 242, 236},
                                       {"PLEASE DO NOT REMOVE THE MEMORY CARD (PS2)", 68, 272}})
      ++saving;
  };
  ASSERT_GT(run(600), 0);
  EXPECT_EQ(completed, 180);
  EXPECT_GT(saving, 0);
  EXPECT_EQ(ui.jobs(), std::vector<uint32_t>{3});
  EXPECT_EQ(flag(*r), 1);
  std::vector<uint8_t> want = bytes_at(r->c(), kUser, kUserBytes);
  uint32_t sum = 0;
  for (uint8_t b : want) sum += b;
  want.push_back(uint8_t(1 - sum));
  EXPECT_EQ(r->file(0, mc_rig::dir_name(), mc_rig::dir_name()), want);
}

// A card the script calls unformatted until it has been formatted.
mc_rig::script unformatted_card(rig* r) {
  mc_rig::script s;
  s.r = r;
  s.format = 0;
  s.format_formats = true;
  return s;
}

TEST_F(AutoSaveJob, UnformattedCardFormatNowYesFormatsAndSaves) {
  open();
  brc_test::import_recorder rec(&r->t.h);
  mc_rig::script card = unformatted_card(r.get());
  rec.answer_with(std::ref(card));
  ui.script = kYes;
  ASSERT_GT(run(600), 0);
  EXPECT_EQ(ui.questions, (std::vector<std::string>(3, "FORMAT NOW? UNFORMATTED MEMORY CARD (PS2)")));
  EXPECT_EQ(ui.question_fonts.front(), (std::vector<drawn>{kSlot1,
                                                           {"UNFORMATTED MEMORY CARD (PS2)", 146, 240},
                                                           {"FORMAT NOW?", 254, 260},
                                                           {"NO", 278, 288},
                                                           {"YES", 332, 288}}));
  EXPECT_EQ(card.format, 1u) << "formatted";
  EXPECT_EQ(ui.jobs(), std::vector<uint32_t>{3});
  EXPECT_EQ(flag(*r), 1);
}

// Each problem of port 0 is put to the player under its slot line; YES skips the auto-save.
TEST_F(AutoSaveJob, CardProblemsAskToSkip) {
  struct problem_case {
    const char* what;
    int kind;          // port 0's card: 0 none, 1 empty
    int free_kb;       // filled down to this, or 0
    uint32_t type;     // a scripted card type, or 0 for the host's card
    std::vector<drawn> fonts;  // before the question's text
    drawn problem;
  };
  const problem_case cases[] = {
      {"no card", 0, 0, 0, {kSlot1}, {"NO MEMORY CARD (PS2)", 200, 240}},
      {"72 KB free", 1, 72, 0, {kSlot1, {"73KB IS NEEDED", 236, 316}}, {"SHORT OF MEMORY", 230, 240}},
      {"a card of another type", 1, 0, 5, {kSlot1}, {"ILLEGAL MEMORY CARD (PS2)", 170, 240}},
  };
  for (const problem_case& k : cases) {
    brc_test::test_host_options o;
    o.card_kinds[0] = k.kind;
    ui = screen{};
    open(o);
    if (k.free_kb) r->fill_to(0, k.free_kb);
    brc_test::import_recorder rec(&r->t.h);
    mc_rig::script card;
    card.r = r.get();
    card.type = k.type;
    if (k.type) rec.answer_with(std::ref(card));
    ui.script = kYes;
    ASSERT_GT(run(60), 0) << k.what;
    EXPECT_EQ(ui.questions, (std::vector<std::string>(3, "SKIP AUTOSAVE? " + k.problem.text))) << k.what;
    std::vector<drawn> shown = k.fonts;
    for (const drawn& d : {k.problem, drawn{"SKIP AUTOSAVE?", 236, 260}, drawn{"NO", 278, 288}, drawn{"YES", 332, 288}})
      shown.push_back(d);
    EXPECT_EQ(ui.question_fonts.back(), shown) << k.what;
    EXPECT_EQ(ui.jobs(), std::vector<uint32_t>{3}) << k.what;
    EXPECT_EQ(flag(*r), 1) << k.what;
    EXPECT_EQ(r->c().ld(brc_sym_MemoryControl, MemoryControl::poll), 0u) << k.what << ": polling off";
  }
}

// The format question's NO and the skip question's NO go through the shared declined flag, which the
// two question routines keep: the format question comes back.
TEST_F(AutoSaveJob, UnformattedCardNoThenNoAsksToFormatAgain) {
  open();
  brc_test::import_recorder rec(&r->t.h);
  mc_rig::script card = unformatted_card(r.get());
  rec.answer_with(std::ref(card));
  ui.script = std::vector<uint32_t>(12, kCircle);  // Circle on NO each time
  for (int f = 0; f < 12; ++f) {
    ui.new_field();
    AutoSaveMain(r->c());
    ui.end_field();
    MemoryMain(r->c());
  }
  // The first question field has no press yet; each Circle then answers the question it shows.
  std::vector<std::string> asked(ui.questions.begin(), ui.questions.begin() + std::min<size_t>(4, ui.questions.size()));
  const std::string format = "FORMAT NOW? UNFORMATTED MEMORY CARD (PS2)", skip = "SKIP AUTOSAVE? UNFORMATTED MEMORY CARD (PS2)";
  EXPECT_EQ(asked, (std::vector<std::string>{format, format, skip, format}));
  EXPECT_EQ(card.format, 0u) << "not formatted";
  EXPECT_TRUE(ui.jobs().empty());
}

TEST_F(AutoSaveJob, FailedSaveSkipNoAsksForTheSaveAgain) {
  open();
  r->put_save(0, saved_record(6));
  int failed = 0;
  each_field = [&](int) {
    // The card goes once the job has decided to save: the save finds none.
    if (r->c().ld_u32(r->addr(brc_sym_AutoSaveState)) == 3) r->t.h.card_present[0] = 0;
    if (ui.fonts() == std::vector<drawn>{kSlot1, {"MEMORY CARD (PS2) NOT INSERTED!!", 128, 236}}) ++failed;
  };
  ui.script = {kCircle};  // on NO
  ASSERT_GT(run(600), 0);
  EXPECT_EQ(ui.questions, (std::vector<std::string>(2, "SKIP AUTOSAVE? SAVE FAILED")));
  EXPECT_EQ(failed, 180);
  EXPECT_EQ(ui.jobs(), std::vector<uint32_t>{45});
  EXPECT_EQ(flag(*r), 255);
}

// The layer's failed call reads "SAVE ERROR!!" on this screen, then YES to the skip question ends
// the auto-save.
TEST_F(AutoSaveJob, RefusedCallShowsSaveErrorThenSkipYesGoesOn) {
  open();
  brc_test::import_recorder rec(&r->t.h);
  mc_rig::script card;
  card.r = r.get();
  card.results[13] = 1;  // the save is there
  card.refused[IMPORT_sceMcOpen] = uint32_t(-1);
  rec.answer_with(std::ref(card));
  int failed = 0;
  each_field = [&](int) {
    if (ui.fonts() == std::vector<drawn>{kSlot1, {"SAVE ERROR!!", 248, 236}}) ++failed;
  };
  ui.script = kYes;
  ASSERT_GT(run(600), 0);
  EXPECT_EQ(failed, 180);
  EXPECT_EQ(ui.questions, (std::vector<std::string>(3, "SKIP AUTOSAVE? SAVE FAILED")));
  EXPECT_EQ(ui.jobs(), std::vector<uint32_t>{3});
  EXPECT_EQ(flag(*r), 1);
}

// --- Round trip ---------------------------------------------------------------------------------------

// What one session saves, the next (a new card read from the same folder) loads.
TEST(SystemSaveRoundTrip, SaveThenLoadGivesBackTheRecord) {
  brc_test::temp_dir tmp;
  brc_test::test_host_options o;
  o.card_kinds[0] = 2;
  o.card_kinds[1] = 0;
  o.save_folder = tmp.path().string();
  o.release = BRC_RELEASE_VALUE;
  const auto settle = [](rig& r) {
    for (int f = 0; f < 40 && MemoryCheck(r.c()) != 0; ++f) MemoryMain(r.c());
    return MemoryCheck(r.c());
  };
  std::vector<uint8_t> record;
  {
    rig r(o);
    fill_pattern(r.c(), kUser, kUserBytes);
    BackupromInit(r.c());
    userinfo_init(r.c());
    r.c().st(kUser, UserInfo::phase, 4);
    record = bytes_at(r.c(), kUser, kUserBytes);
    MemoryInit(r.c());
    MemorySetSystemDir(r.c(), kUser, kUserBytes);
    MemorySave(r.c(), 0);
    ASSERT_EQ(settle(r), 0);
  }
  rig r(o);
  MemoryInit(r.c());
  MemorySetSystemDir(r.c(), kUser, kUserBytes);
  MemoryLoad(r.c(), 0);
  ASSERT_EQ(settle(r), 0);
  EXPECT_EQ(bytes_at(r.c(), kUser, kUserBytes), record);
  EXPECT_EQ(BauckUpChkChank(r.c()), 0u);
}

}  // namespace system_save_test
