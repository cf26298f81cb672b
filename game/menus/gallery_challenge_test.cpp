// A gallery challenge over the battle kit's fight: the record's fields from synthetic challenge
// records, the rules each field of the fight keeps (read from the players' words, the round's result
// through the real RequestWin), and the goal display read back from the draw list (the count's text,
// the marks by place, the box and the condition icons).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/results.h"
#include "game/battle/rows/input_feed.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/menus/gallery.h"
#include "game/menus/practice_marks.h"
#include "game/menus/rows/gallery_records.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace gallery_challenge_test {

using battle_kit::fight;

// Free guest addresses for the synthetic challenge record, command list and step list. The picture
// row points at kRule, and practice row 3 points at kMoves.
constexpr uint32_t kRule = 0x1900000;    // the challenge record of the picture
constexpr uint32_t kMoves = 0x1901000;   // the gallery player's command list
constexpr uint32_t kSteps = 0x1902000;   // the command's step list
constexpr uint32_t kDcPictures = 0x1880000;
constexpr uint32_t kStatePicture = 0x18C0000;
constexpr int32_t kDcSlot = 350;         // fonts 0-2 in 350-352: the mark texture is font 1's
constexpr int32_t kMarkSlot = kDcSlot + 1;
// The state picture's slot, made DcFontSlots slot 3 below; icons() reads the condition icons from
// it.
constexpr int32_t kStateSlot = 356;
constexpr int32_t kPict = 12;
constexpr uint32_t kJunk = 0x5A5A5A5A;   // the record's words before a challenge is set up
constexpr int32_t kFull = fight::kFullHealth;

// A fresh fight for each test or row. The constructor places the symbols the gallery code reads,
// enters the fonts and the state texture, and sets side 0 up as the gallery player.
struct challenge {
  fight f{3, 9};
  Core& c = f.c;

  challenge() {
    clib_initial_data(c, draw_kit::kReent, draw_kit::kBreak);
    draw_kit::module_data(c);
    f.t.place(brc_sym_Pause);
    f.t.place(brc_sym_field_counter);
    f.t.place(brc_sym_prac_table);
    f.t.place(brc_sym_GalleryPictures);
    f.t.place(brc_sym_ColorState);
    f.t.place(brc_sym_DcFontSlots);
    // Grey 0xFF makes the current colour 0xFFFFFF; the box test varies it.
    grey(0xFF);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    draw_kit::plain_image(c, kStatePicture, 8, 8);
    PXF_Entry(c, kStatePicture, kStateSlot, -1, 0);
    c.st_u32(DcFontSlots::slot_at(core_addr(c, brc_sym_DcFontSlots), 3), uint32_t(kStateSlot));
    // Side 0 plays the challenge against the computer; no goal, no command.
    c.st(fight::kGallery, GalleryInfo::side, 0);
    f.face(0, 0);
    c.st(fight::kGallery, GalleryInfo::command, -1);
    c.st(fight::kGallery, GalleryInfo::pict, kPict);
    for (uint32_t b = 0; b < 5; ++b) c.st(fight::data(0), PlayerData::keymask.at(b), 0x80u >> b);
    // Practice row 3 points at kMoves. Row 3 is side 0's character, the one CommandLimits' trap
    // names, so practice_item finds the moves that move() writes.
    c.st(core_addr(c, brc_sym_prac_table) + PracticeRow::bytes * 3, PracticeRow::list, kMoves);
    SpriteInit(c);
  }
  // g is copied into three bytes: 128 gives 0x808080.
  void grey(uint32_t g) { c.st(core_addr(c, brc_sym_ColorState), ColorState::current, g * 0x010101u); }
  void pause(int32_t p) { c.st_u32(core_addr(c, brc_sym_Pause), uint32_t(p)); }
  uint32_t gl() const { return fight::kGallery; }

  // Move `command` of side 0's character: its steps and condition flags.
  void move(int32_t command, const std::vector<uint32_t>& steps, uint32_t conditions = 0) {
    const uint32_t m = kMoves + PracticeItem::bytes * uint32_t(command);
    c.st(m, PracticeItem::steps, kSteps);
    c.st(m, PracticeItem::conditions, conditions);
    for (uint32_t k = 0; k <= steps.size(); ++k) {
      c.st(kSteps + PracticeStep::bytes * k, PracticeStep::duration, k < steps.size() ? 1 : -1);
      c.st(kSteps + PracticeStep::bytes * k, PracticeStep::input, k < steps.size() ? steps[k] : 0u);
    }
    c.st(gl(), GalleryInfo::command, command);
  }

  // The marks drawn, in reading order: "text@x,y", the later character of a mark nearer.
  std::vector<std::string> marks() {
    static const std::map<std::pair<int, int>, char> kCells = {
        {{6, 7}, '1'}, {{3, 7}, '2'}, {{7, 7}, '3'}, {{0, 7}, '4'}, {{1, 7}, '6'}, {{4, 7}, '7'}, {{2, 7}, '8'},
        {{5, 7}, '9'}, {{1, 6}, 'D'}, {{5, 5}, 'a'}, {{4, 5}, 'b'}, {{3, 5}, 'd'}, {{7, 6}, 'f'}, {{6, 5}, 'h'},
        {{2, 5}, 'o'}};
    std::map<std::pair<float, float>, std::vector<std::pair<float, char>>> at;
    for (const draw_trace::prim& p : draw_trace::sprites(c, kMarkSlot)) {
      if (p.x1() - p.x0() != 32 || p.y1() - p.y0() != 32) continue;  // the font's own glyphs
      float u = p.v[0].u, v = p.v[0].v;
      for (const draw_trace::vertex& x : p.v) u = std::min(u, x.u), v = std::min(v, x.v);
      const auto cell = kCells.find({int(u) / 32, int(v) / 32});
      at[{p.y0(), p.x0()}].push_back({p.depth, cell == kCells.end() ? '?' : cell->second});
    }
    std::vector<std::string> out;
    for (auto& [place, chars] : at) {
      std::sort(chars.begin(), chars.end(), [](auto& a, auto& b) { return a.first > b.first; });
      std::string s;
      for (auto& ch : chars) s += ch.second;
      out.push_back(s + "@" + std::to_string(int(place.second)) + "," + std::to_string(int(place.first)));
    }
    return out;
  }
  // The state icons drawn: "icon@x,y" from left to right.
  std::vector<std::string> icons() {
    std::vector<std::pair<float, std::string>> got;
    for (const draw_trace::prim& p : draw_trace::sprites(c, kStateSlot)) {
      float u = p.v[0].u, v = p.v[0].v;
      for (const draw_trace::vertex& x : p.v) u = std::min(u, x.u), v = std::min(v, x.v);
      const int column = int(u) / 32, row = int(v) / 32;
      const int icon = column == 3 ? 8 : (column - 5) * 4 + row;
      got.push_back({p.x0(), std::to_string(icon) + "@" + std::to_string(int(p.x0())) + "," + std::to_string(int(p.y0()))});
    }
    std::sort(got.begin(), got.end());
    std::vector<std::string> out;
    for (auto& g : got) out.push_back(g.second);
    return out;
  }
  // The DC texts in draw order, as text@x,y.
  std::vector<std::string> dc() {
    std::vector<std::string> out;
    for (const draw_trace::dc_text& t : draw_trace::dc_texts(c))
      out.push_back(t.s + "@" + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)));
    return out;
  }
};

// ---- gallery_game_init -------------------------------------------------------------------------

// Every word of the record a challenge sets, by its name and index.
std::map<std::string, int32_t> fields(Core& c, uint32_t gl) {
  std::map<std::string, int32_t> m;
  // Adds name[0] and name[1] from a two-entry per-side field.
  const auto pair = [&](const std::string& n, auto field) {
    for (uint32_t s = 0; s < 2; ++s) m[n + "[" + std::to_string(s) + "]"] = int32_t(c.ld(gl, field.at(s)));
  };
  m["side"] = c.ld(gl, GalleryInfo::side);
  pair("chara", GalleryInfo::chara);
  pair("variant", GalleryInfo::kind);
  pair("immortal", GalleryInfo::cannot_die);
  for (uint32_t s = 0; s < 2; ++s) m["life[" + std::to_string(s) + "]"] = int16_t(c.ld(gl, GalleryInfo::health.at(s)));
  pair("regen", GalleryInfo::regen);
  pair("poison", GalleryInfo::poison);
  pair("tension_mode", GalleryInfo::tension_mode);
  pair("tension", GalleryInfo::tension);
  pair("guard_floor", GalleryInfo::guard_floor);
  const GallerySwitches::field<int32_t> kinds[4] = {GallerySwitches::normal, GallerySwitches::special,
                                                    GallerySwitches::overdrive, GallerySwitches::instant_kill};
  for (uint32_t s = 0; s < 2; ++s)
    for (uint32_t k = 0; k < 4; ++k)
      m["damage_ok[" + std::to_string(s) + "][" + std::to_string(k) + "]"] =
          c.ld(GalleryInfo::switches.at(s).in(gl), kinds[k]);
  // Seal i belongs to side i / 2 with kind i % 2, matching the 2 * side + kind layout.
  for (uint32_t i = 0; i < 4; ++i)
    m["seal[" + std::to_string(i / 2) + "][" + std::to_string(i % 2) + "]"] = c.ld(gl, GalleryInfo::seal.at(i));
  m["dummy"] = c.ld(gl, GalleryInfo::no_faint);
  m["goal"] = int32_t(c.ld(gl, GalleryInfo::rules));
  m["goal_count"] = c.ld(gl, GalleryInfo::goal_count);
  m["enemy_variant"] = c.ld(gl, GalleryInfo::opponent);
  m["cpu_level"] = c.ld(gl, GalleryInfo::cpu_level);
  m["time"] = c.ld(gl, GalleryInfo::time_limit);
  m["command"] = c.ld(gl, GalleryInfo::command);
  m["clear"] = c.ld(gl, GalleryInfo::won);
  m["reset"] = c.ld(gl, GalleryInfo::reset);
  m["pict"] = c.ld(gl, GalleryInfo::pict);
  return m;
}

// The plain challenge: characters 3 and 9, full life on both sides, no tension, no flags, no goal
// and enemy_variant -1.
struct rule {
  uint32_t player = 3, enemy = 9;
  int16_t player_life = 8, enemy_life = 8, player_tension = 0, enemy_tension = 0, player_guard = 0, enemy_guard = 0;
  uint32_t flags = 0;
  int32_t goal = 0, goal_count = 0, enemy_variant = -1;
};

// Written at kRule, which each row's picture points its rule word at.
void write_rule(Core& c, const rule& r) {
  c.st(kRule, GalleryChallenge::player, r.player);
  c.st(kRule, GalleryChallenge::enemy, r.enemy);
  c.st(kRule, GalleryChallenge::player_life, r.player_life);
  c.st(kRule, GalleryChallenge::enemy_life, r.enemy_life);
  c.st(kRule, GalleryChallenge::player_tension, r.player_tension);
  c.st(kRule, GalleryChallenge::enemy_tension, r.enemy_tension);
  c.st(kRule, GalleryChallenge::player_guard, r.player_guard);
  c.st(kRule, GalleryChallenge::enemy_guard, r.enemy_guard);
  c.st(kRule, GalleryChallenge::flags, r.flags);
  c.st(kRule, GalleryChallenge::goal, r.goal);
  c.st(kRule, GalleryChallenge::goal_count, r.goal_count);
  c.st(kRule, GalleryChallenge::enemy_variant, r.enemy_variant);
}

// Each row: a challenge record (the rest plain), the player's side, and the fields that differ from
// the plain record's for side 0.
TEST(GalleryChallenge, GameInitFillsTheRecordFromTheChallenge) {
  struct row {
    const char* what;
    int32_t side;
    rule r;
    std::map<std::string, int32_t> want;
  };
  // A default rule changed by `set`, so each row names only what differs.
  const auto with = [](auto set) {
    rule r;
    set(r);
    return r;
  };
  // Worked for the side 1 row. 0x1105 gives character 5, variant 2 and cannot-die on side 1. 4
  // eighths gives 210, half of kFull. Tension 64 gives 5000. Flags 0x3055 set P's regen, poison,
  // hold and arm bits (hold wins, 10000) and both seals.
  const row rows[] = {
      {"plain", 0, rule{}, {}},
      {"characters, variants and immortality", 0,
       with([](rule& r) { r.player = 0x1105, r.enemy = 0x31107; }),
       {{"chara[0]", 5}, {"chara[1]", 7}, {"variant[0]", 2}, {"variant[1]", 2}, {"immortal[0]", 1}, {"immortal[1]", 1}}},
      {"bit 11 alone is no variant, bit 9 no immortality", 0, with([](rule& r) { r.player = 0xA03, r.enemy = 0x1009; }),
       {{"variant[0]", 0}, {"immortal[0]", 0}, {"variant[1]", 2}}},
      {"the gallery player on side 1", 1,
       with([](rule& r) { r.player = 0x1105, r.player_life = 4, r.flags = 0x3055, r.player_tension = 64; }),
       {{"side", 1}, {"chara[1]", 5}, {"chara[0]", 9}, {"variant[1]", 2}, {"immortal[1]", 1}, {"life[1]", 210},
        {"regen[1]", 1}, {"poison[1]", 1}, {"tension_mode[1]", 10000}, {"tension[1]", 5000}, {"seal[1][0]", 1},
        {"seal[1][1]", 1}, {"damage_ok[1][0]", 1}, {"damage_ok[0][0]", 1}, {"life[0]", kFull}, {"variant[0]", 0},
        {"chara[1]", 5}}},
      {"life 0 is one point, 8 full, eighths between", 0,
       with([](rule& r) { r.player_life = 0, r.enemy_life = 3; }), {{"life[0]", 1}, {"life[1]", 3 * kFull / 8}}},
      {"tension in 128ths of 10,000, rounded down", 0,
       with([](rule& r) { r.player_tension = 1, r.enemy_tension = 127; }),
       {{"tension[0]", 78}, {"tension[1]", 9921}}},
      {"guard floors as written", 0, with([](rule& r) { r.player_guard = -5, r.enemy_guard = 30; }),
       {{"guard_floor[0]", -5}, {"guard_floor[1]", 30}}},
      {"regen P", 0, with([](rule& r) { r.flags = 0x1; }), {{"regen[0]", 1}}},
      {"regen E", 0, with([](rule& r) { r.flags = 0x2; }), {{"regen[1]", 1}}},
      {"poison P", 0, with([](rule& r) { r.flags = 0x4; }), {{"poison[0]", 1}}},
      {"poison E", 0, with([](rule& r) { r.flags = 0x8; }), {{"poison[1]", 1}}},
      {"P's tension held", 0, with([](rule& r) { r.flags = 0x10; }), {{"tension_mode[0]", 10000}}},
      {"E's tension held", 0, with([](rule& r) { r.flags = 0x20; }), {{"tension_mode[1]", 10000}}},
      {"P armed", 0, with([](rule& r) { r.flags = 0x40; }), {{"tension_mode[0]", -1}}},
      {"E armed", 0, with([](rule& r) { r.flags = 0x80; }), {{"tension_mode[1]", -1}}},
      {"holding goes before arming", 0, with([](rule& r) { r.flags = 0xF0; }),
       {{"tension_mode[0]", 10000}, {"tension_mode[1]", 10000}}},
      {"E's normal damage off", 0, with([](rule& r) { r.flags = 0x100; }), {{"damage_ok[1][0]", 0}}},
      {"E's special damage off", 0, with([](rule& r) { r.flags = 0x200; }), {{"damage_ok[1][1]", 0}}},
      {"E's overdrive damage off", 0, with([](rule& r) { r.flags = 0x400; }), {{"damage_ok[1][2]", 0}}},
      {"E's instant kill off", 0, with([](rule& r) { r.flags = 0x800; }), {{"damage_ok[1][3]", 0}}},
      {"P's specials sealed", 0, with([](rule& r) { r.flags = 0x1000; }), {{"seal[0][0]", 1}}},
      {"P's jumps sealed", 0, with([](rule& r) { r.flags = 0x2000; }), {{"seal[0][1]", 1}}},
      {"bit 14 does nothing", 0, with([](rule& r) { r.flags = 0x4000; }), {}},
      {"a dummy opponent", 0, with([](rule& r) { r.flags = 0x8000; }), {{"dummy", 1}}},
      {"goals and the special version", 0,
       with([](rule& r) { r.goal = 0x12, r.goal_count = 10, r.enemy_variant = 0; }),
       {{"goal", 0x12}, {"goal_count", 10}, {"enemy_variant", 0}}},
  };
  // The plain record for side 0: what each row starts from.
  const std::map<std::string, int32_t> plain = {
      {"side", 0}, {"chara[0]", 3}, {"chara[1]", 9}, {"variant[0]", 0}, {"variant[1]", 0}, {"immortal[0]", 0},
      {"immortal[1]", 0}, {"life[0]", kFull}, {"life[1]", kFull}, {"regen[0]", 0}, {"regen[1]", 0}, {"poison[0]", 0},
      {"poison[1]", 0}, {"tension_mode[0]", 0}, {"tension_mode[1]", 0}, {"tension[0]", 0}, {"tension[1]", 0},
      {"guard_floor[0]", 0}, {"guard_floor[1]", 0}, {"damage_ok[0][0]", 1}, {"damage_ok[0][1]", 1},
      {"damage_ok[0][2]", 1}, {"damage_ok[0][3]", 1}, {"damage_ok[1][0]", 1}, {"damage_ok[1][1]", 1},
      {"damage_ok[1][2]", 1}, {"damage_ok[1][3]", 1}, {"seal[0][0]", 0}, {"seal[0][1]", 0}, {"seal[1][0]", 0},
      {"seal[1][1]", 0}, {"dummy", 0}, {"goal", 0}, {"goal_count", 0}, {"enemy_variant", -1}, {"cpu_level", 17},
      {"time", -1}, {"command", 4}, {"clear", 0}, {"reset", 0}, {"pict", kPict}};
  // Each row builds a fresh fight and a picture row at kPict pointing at kRule. It also fills the
  // record from won to its end with 0x5A and writes a junk side, so any later word
  // gallery_game_init leaves alone shows up.
  for (const row& r : rows) {
    challenge ch;
    Core& c = ch.c;
    const uint32_t picture = core_addr(c, brc_sym_GalleryPictures) + GalleryPicture::bytes * kPict;
    // The picture's own words, expected back as cpu_level 17, time -1 and command 4 in the plain
    // record.
    c.st(picture, GalleryPicture::challenge, 1);
    c.st(picture, GalleryPicture::cpu_level, 17);
    c.st(picture, GalleryPicture::time, -1);
    c.st(picture, GalleryPicture::command, 4);
    c.st(picture, GalleryPicture::rule, kRule);
    write_rule(c, r.r);
    c.fill(GalleryInfo::won.in(ch.gl()), 0x5A, GalleryInfo::bytes - GalleryInfo::won.off);
    // pict is set here and expected unchanged, since gallery_game_init does not write it.
    c.st(ch.gl(), GalleryInfo::pict, kPict);
    c.st(ch.gl(), GalleryInfo::side, int32_t(kJunk));
    gallery_game_init(c, kPict, r.side, 1 - r.side);
    std::map<std::string, int32_t> want = plain;
    // For side 1 the plain values' side index flips. '0' + '1' - s turns life[0] into life[1] and
    // damage_ok[0][2] into damage_ok[1][2], changing only the first index.
    if (r.side == 1) {  // the plain record's per-side words change places
      for (auto& [name, value] : plain) {
        const size_t at = name.find('[');
        if (at == std::string::npos) continue;
        const char s = name[at + 1];
        want[name.substr(0, at + 1) + char('0' + '1' - s) + name.substr(at + 2)] = value;
      }
    }
    // The row's own values go last, over the swapped plain ones.
    for (auto& [name, value] : r.want) want[name] = value;
    const std::map<std::string, int32_t> got = fields(c, ch.gl());
    // got.at throws for a name fields() does not make, so a misspelt key stops the test.
    for (auto& [name, value] : want) EXPECT_EQ(got.at(name), value) << r.what << ": " << name;
    // That word lies inside the 0x5A fill, so it must still read kJunk.
    EXPECT_EQ(c.ld_u32(ch.gl() + 1176), kJunk) << r.what << ": the unused word is left";
  }
}

// ---- gallery_status_chk ----------------------------------------------------------------------------

struct side_state {
  int16_t health;
  uint8_t poison, nojump, nocommand, armed, cpu;
  int16_t tension;
};
side_state state(Core& c, uint32_t s) {
  const uint32_t d = fight::data(s);
  return {c.ld(fight::player(s), CharacterWork::vital), c.ld(d, PlayerData::poison), c.ld(d, PlayerData::nojump),
          c.ld(d, PlayerData::nocommand),           c.ld(d, PlayerData::itigekimode), c.ld(d, PlayerData::cpu),
          c.ld(d, PlayerData::tension)};
}
std::string show(const side_state& s) {
  return "health " + std::to_string(s.health) + " poison " + std::to_string(s.poison) + " nojump " +
         std::to_string(s.nojump) + " nocommand " + std::to_string(s.nocommand) + " armed " + std::to_string(s.armed) +
         " cpu " + std::to_string(s.cpu) + " tension " + std::to_string(s.tension);
}

// One field of the check from a row of fields and fight words; both sides' words afterwards.
TEST(GalleryChallenge, StatusCheckKeepsTheRules) {
  struct row {
    const char* what;
    std::vector<std::pair<GalleryInfo::field<int32_t>, int32_t>> set;  // record words
    int32_t referee, flow, counter, pause;
    int16_t health1;       // E's health before the field (P's stays 300)
    bool damaged1;         // E in its damaged state
    std::string want0, want1;
  };
  using GI = GalleryInfo;
  // P's expected words when nothing touches it: health 300, cpu corrected to 0, tension 500 as set
  // before the check.
  const std::string p_plain = show({300, 0, 0, 0, 0, 0, 500});
  // E's expected words: cpu corrected to 1, and the instant-kill state 2 the fixture leaves unless
  // the row changes it.
  const auto e = [](int16_t health, uint8_t poison = 0, uint8_t armed = 2, int16_t tension = 500) {
    return show({health, poison, 0, 0, armed, 1, tension});
  };
  // The rows write referee 2 for the fight and 1 before it; flow 10 is where the starting tension
  // stops. Worked: immortal from 0 undamaged ends at 1 + 4 = 5, and from kFull - 2 clamps to
  // kFull. Regen on counter 20 or 0 adds 1; on 21 it adds nothing.
  const row rows[] = {
      {"nothing set", {}, 2, 9, 20, 0, 200, false, p_plain, e(200)},
      {"immortal: 0 becomes 1, no refill while damaged", {{GI::cannot_die.at(1), 1}}, 2, 9, 21, 0, 0, true, p_plain, e(1)},
      {"immortal: 0 becomes 1 and refills", {{GI::cannot_die.at(1), 1}}, 2, 9, 21, 0, 0, false, p_plain, e(5)},
      {"immortal refills 4", {{GI::cannot_die.at(1), 1}}, 2, 9, 21, 0, 200, false, p_plain, e(204)},
      {"immortal refill capped", {{GI::cannot_die.at(1), 1}}, 2, 9, 21, 0, kFull - 2, false, p_plain, e(kFull)},
      {"immortal above full cut", {{GI::cannot_die.at(1), 1}}, 2, 9, 21, 0, kFull + 9, true, p_plain, e(kFull)},
      {"immortal goes before regen", {{GI::cannot_die.at(1), 1}, {GI::regen.at(1), 1}}, 2, 9, 20, 0, 200, false,
       p_plain, e(204)},
      {"regen on a counter of 20", {{GI::regen.at(1), 1}}, 2, 9, 20, 0, 200, false, p_plain, e(201)},
      {"regen not on 21", {{GI::regen.at(1), 1}}, 2, 9, 21, 0, 200, false, p_plain, e(200)},
      {"regen on 0", {{GI::regen.at(1), 1}}, 2, 9, 0, 0, 200, false, p_plain, e(201)},
      {"regen not before the fight", {{GI::regen.at(1), 1}}, 1, 9, 20, 0, 200, false, p_plain, e(200)},
      {"regen not while damaged", {{GI::regen.at(1), 1}}, 2, 9, 20, 0, 200, true, p_plain, e(200)},
      {"regen not at 0 health", {{GI::regen.at(1), 1}}, 2, 9, 20, 0, 0, false, p_plain, e(0)},
      {"regen not at full", {{GI::regen.at(1), 1}}, 2, 9, 20, 0, kFull, false, p_plain, e(kFull)},
      {"poison", {{GI::poison.at(1), 1}}, 2, 9, 20, 0, 200, false, p_plain, e(200, 64)},
      {"seals are P's only", {{GI::seal.at(0), 1}, {GI::seal.at(1), 1}, {GI::seal.at(2), 1}, {GI::seal.at(3), 1}},
       2, 9, 20, 0, 200, false, show({300, 0, 64, 64, 0, 0, 500}), e(200)},
      {"starting tension before the fight", {{GI::tension.at(0), 7000}, {GI::tension.at(1), 1200}}, 1, 9, 20, 0, 200,
       false, show({300, 0, 0, 0, 0, 0, 7000}), e(200, 0, 2, 1200)},
      {"not once the round flow reaches 10", {{GI::tension.at(1), 1200}}, 1, 10, 20, 0, 200, false, p_plain, e(200)},
      {"not while fighting", {{GI::tension.at(1), 1200}}, 2, 9, 20, 0, 200, false, p_plain, e(200)},
      {"a starting tension of 0 leaves it", {{GI::tension.at(1), 0}}, 1, 9, 20, 0, 200, false, p_plain, e(200)},
      {"held tension while fighting, the armed state undone", {{GI::tension_mode.at(1), 10000}, {GI::tension.at(1), 2500}},
       2, 9, 20, 0, 200, false, p_plain, e(200, 0, 0, 2500)},
      {"armed", {{GI::tension_mode.at(0), -1}}, 2, 9, 20, 0, 200, false, show({300, 0, 0, 0, 2, 0, 500}), e(200)},
      {"paused: only the control flags", {{GI::cannot_die.at(1), 1}, {GI::poison.at(1), 1}, {GI::seal.at(0), 1}}, 2, 9,
       20, 1, 200, false, p_plain, e(200)},
      {"any pause value holds the rules", {{GI::regen.at(1), 1}}, 2, 9, 20, 0x80, 200, false, p_plain, e(200)},
  };
  for (const row& r : rows) {
    challenge ch;
    Core& c = ch.c;
    // The row's record words first, then the fight's referee, flow, counter and pause.
    for (auto& [field, value] : r.set) c.st(ch.gl(), field, value);
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(r.referee));
    c.st_u32(core_addr(c, brc_sym_EnterFightState), uint32_t(r.flow));
    c.st_u32(core_addr(c, brc_sym_field_counter), uint32_t(r.counter));
    ch.pause(r.pause);
    c.st(fight::player(0), CharacterWork::vital, int16_t(300));
    c.st(fight::player(1), CharacterWork::vital, r.health1);
    if (r.damaged1) ch.f.status(1, STATUS_DAMAGED);
    // Both sides start each row at tension 500 with their cpu flags the wrong way round, so every
    // row also checks the correction.
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(fight::data(s), PlayerData::tension, int16_t(500));
      c.st(fight::data(s), PlayerData::itigekimode, uint8_t(s == 1 ? 2 : 0));  // E in the instant-kill state
      c.st(fight::data(s), PlayerData::cpu, uint8_t(s == 0 ? 1 : 0));  // the wrong way round
    }
    gallery_status_chk(c);
    EXPECT_EQ(show(state(c, 0)), r.want0) << r.what;
    EXPECT_EQ(show(state(c, 1)), r.want1) << r.what;
  }
}

// The combo goal, through the real RequestWin: 9 hits of 10 do nothing, the 10th beats E and clears
// the picture.
TEST(GalleryChallenge, TheComboGoalWinsOnItsCount) {
  // Each side in turn as the gallery player. GAME_MODE_GALLERY | 1 is the mode under which the
  // test expects RequestWin to set won and the picture's gcheck.
  for (const uint32_t p : {0u, 1u}) {
    challenge ch;
    Core& c = ch.c;
    const uint32_t e = 1 - p;
    c.st(ch.gl(), GalleryInfo::side, int32_t(p));
    c.st(ch.gl(), GalleryInfo::rules, GALLERY_RULE_COMBO);
    c.st(ch.gl(), GalleryInfo::goal_count, 10);
    c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_GALLERY | 1u);
    // E's combo word is the one counted: P's 12, above the goal, does nothing while E's is 9.
    c.st(fight::data(e), PlayerData::combo, uint8_t(9));
    c.st(fight::data(p), PlayerData::combo, uint8_t(12));
    gallery_status_chk(c);
    EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_RefereeState)), REFEREE_FIGHTING) << "9 hits";
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::gcheck.at(kPict)), 0u);
    c.st(fight::data(e), PlayerData::combo, uint8_t(10));
    gallery_status_chk(c);
    EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_RefereeState)), REFEREE_DECIDED) << "the 10th hit";
    // Only side p's win bit is set: the masked result equals 1 << p.
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_ResultFlag)) & (RESULT_SIDE0_WON | RESULT_SIDE1_WON), 1u << p);
    EXPECT_EQ(c.ld(ch.gl(), GalleryInfo::won), 1);
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::gcheck.at(kPict)), 1u);
  }
  challenge ch;  // without the goal bit the count is not a goal
  ch.c.st(ch.gl(), GalleryInfo::goal_count, 10);
  ch.c.st(fight::data(1), PlayerData::combo, uint8_t(30));
  gallery_status_chk(ch.c);
  EXPECT_EQ(ch.c.ld_s32(core_addr(ch.c, brc_sym_RefereeState)), REFEREE_FIGHTING);
}

// The control flags every field, paused or not: the gallery player's own, the opponent the computer
// unless it is a dummy; whatever changed them is undone the next field.
TEST(GalleryChallenge, ControlFlagsAreRestoredEachField) {
  // Every pairing of a dummy flag with pause 0 or 2, with side 1 as the player. Each field first
  // sets both cpu flags the wrong way, and the check must put them back.
  for (const int32_t dummy : {0, 1}) {
    for (const int32_t pause : {0, 2}) {
      challenge ch;
      Core& c = ch.c;
      c.st(ch.gl(), GalleryInfo::side, 1);
      c.st(ch.gl(), GalleryInfo::no_faint, dummy);
      ch.pause(pause);
      for (int field = 0; field < 2; ++field) {
        c.st(fight::data(1), PlayerData::cpu, uint8_t(1));
        c.st(fight::data(0), PlayerData::cpu, uint8_t(dummy == 0 ? 0 : 1));
        gallery_status_chk(c);
        EXPECT_EQ(c.ld(fight::data(1), PlayerData::cpu), 0u) << "dummy " << dummy << " pause " << pause;
        EXPECT_EQ(c.ld(fight::data(0), PlayerData::cpu), dummy == 0 ? 1u : 0u) << "dummy " << dummy << " pause " << pause;
      }
    }
  }
}

// The in-fight restart runs its step from the record every field, the game paused or not: idle at 0;
// step 2 asks for the music's fade-out and stores step 3 back in the record.
TEST(GalleryChallenge, TheRestartStepsFromTheRecord) {
  challenge ch;
  Core& c = ch.c;
  // SongControl is placed so that step 2's fade-out request can be read back.
  ch.f.t.place(brc_sym_SongControl);
  const uint32_t music = core_addr(c, brc_sym_SongControl);
  for (int32_t paused : {0, 1}) {
    SCOPED_TRACE(paused);
    ch.pause(paused);
    c.st(ch.gl(), GalleryInfo::reset, 0);
    c.st(music, SongControl::state, SONG_IDLE);
    gallery_status_chk(c);
    EXPECT_EQ(c.ld(ch.gl(), GalleryInfo::reset), 0) << "idle at 0";
    EXPECT_EQ(c.ld(music, SongControl::state), SONG_IDLE);
    c.st(ch.gl(), GalleryInfo::reset, 2);
    gallery_status_chk(c);
    EXPECT_EQ(c.ld(ch.gl(), GalleryInfo::reset), 3);
    EXPECT_EQ(c.ld(music, SongControl::state), SONG_FADE_OUT);
  }
}

// ---- the goal display -------------------------------------------------------------------------------

// The combo goal's count and "BEAT" in font 1; nothing without the goal bit; neither the count nor
// the marks while a pause sub-page is open.
TEST(GalleryChallenge, TheComboGoalIsShown) {
  // Rules 0x18 lack the combo bit, so neither the count nor BEAT shows. sub_page 1 also sets Pause
  // 1, which hides the count and, through the pause-menu check, the marks.
  struct row {
    uint32_t rules;
    int32_t count;
    uint8_t sub_page;
    std::vector<std::string> want;
  } rows[] = {
      {GALLERY_RULE_COMBO, 100, 0, {"100@256,80", "BEAT@304,80"}},
      {GALLERY_RULE_COMBO, 10, 0, {"10@263,80", "BEAT@304,80"}},  // " 10": one space of font 1
      {GALLERY_RULE_COMBO | 0x10, 5, 0, {"5@270,80", "BEAT@304,80"}},
      {0x18, 10, 0, {}},
      {GALLERY_RULE_COMBO, 10, 1, {}},
  };
  for (const row& r : rows) {
    challenge ch;
    Core& c = ch.c;
    c.st(ch.gl(), GalleryInfo::rules, r.rules);
    c.st(ch.gl(), GalleryInfo::goal_count, r.count);
    c.st(brc_sym_sc, SystemControl::pause_menu, r.sub_page);
    ch.pause(r.sub_page != 0 ? 1 : 0);
    // Command 0 is a single down step: one mark at the first place.
    ch.move(0, {PRACTICE_DOWN});
    gallery_status_chk(c);
    std::vector<std::string> got = ch.dc();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, r.want) << r.count;
    EXPECT_EQ(ch.marks(), r.sub_page != 0 ? std::vector<std::string>{} : std::vector<std::string>{"2@16,368"});
    for (const draw_trace::dc_text& t : draw_trace::dc_texts(c)) {
      EXPECT_EQ(t.font, 1) << t.s;
      EXPECT_EQ(t.depth, 2.0f) << t.s;
    }
  }
}

// The command's marks: 19 a line, a 25-mark command wrapping after the 19th; the facing turns 4 and
// 6; the box behind them unless the pause menu shows; the condition icons right-aligned.
TEST(GalleryChallenge, GoalMarksWrapAfterNineteen) {
  challenge ch;
  const uint32_t P = PRACTICE_PUNCH, K = PRACTICE_KICK, F = PRACTICE_FORWARD, B = PRACTICE_BACK;
  // Twelve steps of a direction and a button each, then one repeating the direction: 25 marks.
  std::vector<uint32_t> steps;
  // Alternating steps keep each direction different from the last, so every step makes two marks:
  // 24, plus the last step's one.
  for (int i = 0; i < 12; ++i) steps.push_back(i % 2 == 0 ? F | P : B | K);
  steps.push_back(B | P | K);
  ch.move(2, steps);
  prac_mark_disp_gallery(ch.c);
  std::vector<std::string> want;
  for (int l = 0; l < 25; ++l) {
    const bool even_step = (l / 2) % 2 == 0;
    // Even steps draw 6 and d, odd ones 4 and b, and the last mark is f. x advances 32 per mark
    // and wraps after 19, moving y to 400.
    const std::string text = l == 24 ? "f" : l % 2 == 0 ? (even_step ? "6" : "4") : (even_step ? "d" : "b");
    want.push_back(text + "@" + std::to_string(16 + 32 * (l % 19)) + "," + std::to_string(368 + 32 * (l / 19)));
  }
  const std::vector<std::string> got = ch.marks();
  EXPECT_EQ(got, want);
  EXPECT_EQ(got.back(), "f@176,400") << "the 25th mark, sixth of the second line";
  for (const draw_trace::prim& p : draw_trace::sprites(ch.c, kMarkSlot)) EXPECT_EQ(p.depth, 2.0f);

  // Facing flipped: forward draws 4 and back draws 6. F | P after F adds only d, since its
  // direction repeats, so three steps make four marks.
  ch.f.face(0, 1);
  SpriteInit(ch.c);
  ch.move(2, {F, F | P, B | K});
  prac_mark_disp_gallery(ch.c);
  EXPECT_EQ(ch.marks(), (std::vector<std::string>{"4@16,368", "d@48,368", "6@80,368", "b@112,368"}));
  // Facing restored, the same command draws 6 for forward again; SpriteInit comes before each new
  // draw.
  ch.f.face(0, 0);
  SpriteInit(ch.c);
  prac_mark_disp_gallery(ch.c);
  EXPECT_EQ(ch.marks(), (std::vector<std::string>{"6@16,368", "d@48,368", "4@80,368", "b@112,368"}));
}

// The box's red part from the grey of the current colour, 0xC0 alpha (0x60 for the GS), behind the
// marks; none while the pause menu holds the fight.
TEST(GalleryChallenge, TheBoxBehindTheMarks) {
  struct row {
    uint32_t grey;
    int32_t pause;
    int boxes;
    uint32_t red;
  } rows[] = {{255, 0, 1, 16}, {128, 0, 1, 8}, {15, 0, 1, 0}, {16, 0, 1, 1}, {255, 1, 0, 0}, {255, 2, 0, 0},
              {255, 0x80, 1, 16}, {255, 3, 1, 16}};
  for (const row& r : rows) {
    challenge ch;
    ch.grey(r.grey);
    ch.pause(r.pause);
    ch.move(0, {PRACTICE_DOWN});
    prac_mark_disp_gallery(ch.c);
    const std::vector<draw_trace::prim> boxes = draw_trace::boxes(ch.c);
    ASSERT_EQ(int(boxes.size()), r.boxes) << "grey " << r.grey << " pause " << r.pause;
    EXPECT_EQ(ch.marks(), (std::vector<std::string>{"2@16,368"})) << "pause " << r.pause;
    if (boxes.empty()) continue;
    const draw_trace::prim& b = boxes[0];
    EXPECT_EQ(b.x0(), 8.0f);
    EXPECT_EQ(b.y0(), 364.0f);
    EXPECT_EQ(b.x1(), 664.0f);
    EXPECT_EQ(b.y1(), 430.0f);
    EXPECT_EQ(b.depth, 12.0f);
    for (const draw_trace::vertex& v : b.v) EXPECT_EQ(v.rgba, 0x60000000u | r.red) << "grey " << r.grey;
  }
}

// The condition icons: the set bits in order, the row ending at x 592 on y 332; none without marks.
TEST(GalleryChallenge, ConditionIconsRightAligned) {
  struct row {
    uint32_t conditions;
    std::vector<uint32_t> steps;
    std::vector<std::string> want;
  } rows[] = {
      {0x1, {PRACTICE_DOWN}, {"0@592,332"}},
      {0x85, {PRACTICE_DOWN}, {"0@528,332", "2@560,332", "7@592,332"}},
      {0xFF, {PRACTICE_DOWN},
       {"0@368,332", "1@400,332", "2@432,332", "3@464,332", "4@496,332", "5@528,332", "6@560,332", "7@592,332"}},
      {0x100, {PRACTICE_DOWN}, {}},
      {0x85, {}, {}},
  };
  for (const row& r : rows) {
    challenge ch;
    ch.move(1, r.steps, r.conditions);
    prac_mark_disp_gallery(ch.c);
    EXPECT_EQ(ch.icons(), r.want) << std::hex << r.conditions;
    if (r.steps.empty()) {
      EXPECT_TRUE(draw_trace::boxes(ch.c).empty()) << "an empty command draws nothing";
    }
  }
}

// No command (-1) draws no marks; a command of more than 64 marks traps naming the character and the
// command.
TEST(GalleryChallenge, CommandLimits) {
  challenge ch;
  // With the fixture's command of -1, nothing at all is traced.
  prac_mark_disp_gallery(ch.c);
  EXPECT_TRUE(draw_trace::trace(ch.c).empty());
  std::vector<uint32_t> steps;
  // 33 steps alternating down and up with a kick, two marks each: 66 marks, more than 64.
  for (int i = 0; i < 33; ++i) steps.push_back((i % 2 == 0 ? PRACTICE_DOWN : PRACTICE_UP) | PRACTICE_KICK);
  ch.move(6, steps);
  EXPECT_EQ(brc_test::trap_what([&] { prac_mark_disp_gallery(ch.c); }),
            "practice marks: character 3, command 6 makes more than 64 marks");
}

}  // namespace gallery_challenge_test
