// The characters' kit, over a battle kit fight: a side made a character (its id, kind byte, boss word,
// computer flag, tension and instant-kill mode; the id's entries in the special, taunt, respect and
// no-cancel tables; its instant-kill record answering through scripted test checks) with the
// character's functions registered at synthetic code addresses, so that core_fn_addr and the tables
// reach them by name; act tables and object-kind tables from {act, name} lists; animations by length,
// end mode and frame commands; input by the computer's command byte or through the kit's command
// tables; the game's replay mode with a recorded seed; and three runners: check_rows (a state, then a
// real dispatcher: its answer, the act it started or left pending and the attack flags), act_trace (n
// fields of a work through the one step function, as named columns with the random steps of each
// field) and spawn_log (the kind, act and place of every record the fields create).
//
// The step function is `step`: the engine's players' pass (input, collision, interrupts, the act
// through the side's table with its per-field counters, the animation, the move) over the battle
// kit's act tables, then the engine's object and effect passes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/commands.h"
#include "game/battle/effects.h"
#include "game/battle/interrupts.h"
#include "game/battle/key_data.h"
#include "game/battle/objects.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/links.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/records/rows/anime_commands.h"
#include "game/records/rows/player.h"
#include "game/records/rows/replay.h"

namespace char_kit {

// A character as its module gives it: the code its function names start with ("XX" of
// "XX_SpecialAttackCheck"), its list of functions, the index of its instant-kill record among the
// ItigekiCommands row's records (-1: none), and where its ActionTable row lies (0: none yet), which
// `acts` fills as well as the kit's table, so an engine step reading the act-table directory finds
// the same acts.
struct character {
  std::string code;
  std::span<const core_fn_def> functions;
  int32_t itigeki_record = -1;
  uint32_t action_table = 0;
};

// What a side starts with besides its character.
struct side_setup {
  bool cpu = false;
  int16_t tension = 0;
  uint8_t itigeki = 0;
};

// A frame command as the animation holds it: its id and the bytes after it (the kit pads it to the
// length its AfCommandTable row gives).
struct command {
  uint8_t id;
  std::vector<uint8_t> bytes;
};
struct frame {
  uint8_t duration;
  std::vector<command> commands = {};
  int16_t image = 0;
};

// What a check left: its answer, the act it started (`pending` false) or left in `nextact` (true), -1
// when neither changed, and the attack flags after it.
struct check_result {
  int32_t result;
  int32_t act;
  bool pending;
  uint32_t attackflags;
  bool operator==(const check_result&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const check_result& r) {
  return o << "{" << r.result << ", " << std::hex << "0x" << r.act << (r.pending ? " pending" : "") << ", 0x"
           << r.attackflags << std::dec << "}";
}

// The real dispatchers check_rows goes through.
enum class via { SPECIAL, NO_CANCEL, EXCITE, RESPECT, GUARD, THROW, EX_CHECK };

// A trace: one row per field, one column per name.
struct trace {
  std::vector<std::string> names;
  std::vector<std::vector<int64_t>> rows;
  std::vector<int64_t> operator[](std::string_view name) const {
    for (size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) {
        std::vector<int64_t> out;
        for (const auto& r : rows) out.push_back(r[k]);
        return out;
      }
    throw std::runtime_error("char_kit: the trace has no column " + std::string(name));
  }
};

// A record some field created: the field (0 the first), its pool, kind, act and where it stood at the
// end of that field.
struct spawn {
  uint32_t field;
  bool effect;
  uint16_t kind;
  uint16_t act;
  int32_t x, y;
  uint32_t work;
  bool operator==(const spawn& o) const {
    return field == o.field && effect == o.effect && kind == o.kind && act == o.act && x == o.x && y == o.y;
  }
};
inline std::ostream& operator<<(std::ostream& o, const spawn& s) {
  return o << "{field " << s.field << (s.effect ? " effect " : " object ") << s.kind << " act " << s.act << " at ("
           << s.x << ", " << s.y << ")}";
}

struct char_fight : battle_kit::fight {
  // Where the kit registers the characters' functions, 8 apart, clear of the battle kit's code.
  static constexpr uint32_t kCharCode = 0x1C0000;
  static constexpr uint32_t kCharCodeEnd = 0x1F0000;
  // The battle kit's test checks 2 and 3 answer an instant-kill record's motion and button.
  static constexpr uint32_t kItigekiMotion = 2, kItigekiButton = 3;

  std::map<std::string, uint32_t, std::less<>> named;  // every registered character function by name
  uint32_t next_code = kCharCode;
  std::array<std::string, 2> codes;  // each side's character code, for the traps' lines
  std::array<uint32_t, 2> action_tables{};  // each side's character's ActionTable row, 0 none

  explicit char_fight(int16_t character0 = 1, int16_t character1 = 2) : fight(character0, character1) {
    for (auto row : {brc_sym_SpecialChecks, brc_sym_ExciteChecks, brc_sym_RespectChecks, brc_sym_ItigekiCommands})
      t.place(row);
    t.place(brc_sym_AfCommandTable);
    t.place(brc_sym_LastAfCommand);
    t.place(brc_sym_ForceStopTime);
    t.place(brc_sym_LinkPointCounter);
    t.place(brc_sym_EffectLiveCount);  // the effect pass's count, which the step runs
    test_fns();
    // The engine's procedure the win acts hand to a pool search (FaintClear), at its documented place.
    static const core_fn_def kStar = CORE_FN_AS(ActFn, PIYODeadProc, 0x140C08);
    t.register_fn(kStar);
  }

  // ---- Characters -------------------------------------------------------------------------------

  // Registers the character's functions (once each) and makes side s that character.
  void as_character(uint32_t s, uint16_t id, uint8_t kind, int32_t boss, const character& ch, side_setup setup = {}) {
    for (const core_fn_def& def : ch.functions) {
      if (named.count(def.name)) continue;
      if (next_code >= kCharCodeEnd) throw std::runtime_error("char_kit: the characters' code area is full");
      t.register_fn(def, next_code);
      named.emplace(def.name, next_code);
      next_code += 8;
    }
    codes[s] = ch.code;
    action_tables[s] = ch.action_table;
    const uint32_t w = player(s);
    c.st(w, CharacterWork::idno, id);
    c.st(w, CharacterWork::side, uint8_t(s));
    c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), int16_t(id));
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(s), kind);
    c.st(brc_sym_g_info, GameInfo::boss.at(s), boss);
    c.st(data(s), PlayerData::cpu, uint8_t(setup.cpu ? 1 : 0));
    c.st(data(s), PlayerData::tension, setup.tension);
    c.st(data(s), PlayerData::itigekimode, setup.itigeki);
    for (uint32_t b = 0; b < kButtonBits.size(); ++b) c.st(data(s), PlayerData::keymask.at(b), kButtonBits[b]);
    // The id's entries: a name the character lacks leaves 0 (a call through it traps).
    c.st(core_addr(c, brc_sym_SpecialChecks), CheckTable::check.at(id), addr_or_0(ch.code + "_SpecialAttackCheck"));
    c.st(core_addr(c, brc_sym_ExciteChecks), CheckTable::check.at(id), addr_or_0(ch.code + "_ExciteCommnadCheck"));
    c.st(core_addr(c, brc_sym_RespectChecks), CheckTable::check.at(id), addr_or_0(ch.code + "_RespectCommnadCheck"));
    c.st(brc_sym_NoCancelChecks, CheckTable::check.at(id), addr_or_0(ch.code + "_NoCancelAttackCheck"));
    if (ch.itigeki_record >= 0) {
      const uint32_t rec = itigeki_record(ch.itigeki_record);
      c.st(rec, ItigekiCommand::motion, battle_kit::test_check_addr(kItigekiMotion));
      c.st(rec, ItigekiCommand::button, battle_kit::test_check_addr(kItigekiButton));
    }
    acts(s, {});
  }
  // The game's replay mode, its record holding `seed`.
  void replaying(uint32_t seed) {
    c.st_u32(t.place(brc_sym_ReplayRecord), seed);
    c.st(brc_sym_g_info, GameInfo::mode, c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_REPLAY);
  }
  // The two sides each the other's enemy, standing 200 pixels apart (x -10,000 and 10,000) and facing
  // each other.
  void face_off() {
    for (uint32_t s = 0; s < 2; ++s) c.st(data(s), PlayerData::enemy, player(1 - s));
    place(0, -10000);
    place(1, 10000);
    face(0, 1);
    face(1, 0);
  }
  uint32_t itigeki_record(int32_t k) const {
    return core_addr(c, brc_sym_ItigekiCommands) + uint32_t(k) * ItigekiCommand::bytes;
  }
  // The instant-kill record's motion and button answers.
  void itigeki_answers(int32_t motion, int32_t button) {
    test_answer(kItigekiMotion, motion);
    test_answer(kItigekiButton, button);
  }

  // The code address of a registered character function.
  uint32_t addr(std::string_view name) const {
    auto it = named.find(name);
    if (it == named.end()) throw std::runtime_error("char_kit: no character function " + std::string(name));
    return it->second;
  }
  uint32_t addr_or_0(std::string_view name) const {
    auto it = named.find(name);
    return it == named.end() ? 0 : it->second;
  }

  // ---- Tables and animations -----------------------------------------------------------------

  using act_list = std::vector<std::pair<uint16_t, std::string>>;
  // Side s's act table: these functions at these act numbers over the engine's common acts, every
  // other entry 0 (the step names an act it finds no function for), and the battle kit's animations (one frame of
  // kDefaultDuration fields each until `anime` gives one).
  void acts(uint32_t s, const act_list& list) {
    fight::acts(s, {});
    uint32_t top = 0;
    for (const auto& [act, name] : list) {
      if (act >= kActNumbers) throw std::runtime_error("char_kit: an act number past the kit's table");
      c.st_u32(act_table(s) + 4u * act, addr(name));
      top = std::max<uint32_t>(top, act + 1u);
    }
    if (action_tables[s] == 0) return;
    c.fill(action_tables[s], 0, 4 * top);
    for (const auto& [act, name] : list) c.st_u32(action_tables[s] + 4u * act, addr(name));
  }
  // An object kind's act table at its row (ActTb_<kind>), the same way; its entries past the list
  // are cleared up to the list's highest act.
  template <class Row>
  void kind_acts(Row row, const act_list& list) {
    const uint32_t at = t.place(row);
    uint32_t top = 0;
    for (const auto& [act, name] : list) top = std::max<uint32_t>(top, act + 1u);
    c.fill(at, 0, 4 * top);
    for (const auto& [act, name] : list) c.st_u32(at + 4u * act, addr(name));
  }

  // Gives frame command `id` its row of AfCommandTable: a handler (registered by the kit; none for
  // the commands the interpreter runs itself) and a length.
  void command_row(uint8_t id, const core_fn_def* handler, uint32_t length) {
    const uint32_t at = AfCommandTable::command.at(id).in(core_addr(c, brc_sym_AfCommandTable));
    c.st(at, AfCommand::handler, handler != nullptr ? code(*handler) : 0u);
    c.st(at, AfCommand::length, length);
  }
  // Animation n of side s (also its objects'): the frames with their commands, then the end code
  // `mode` (ANIME_MODE_*, 0 stops on the last frame) with `end_act` for ANIME_MODE_ACT.
  void anime(uint32_t s, int16_t n, const std::vector<frame>& frames, uint8_t mode = 0, int16_t end_act = 0) {
    if (n < 0 || uint32_t(n) >= kAnimeNumbers) throw std::runtime_error("char_kit: an animation past the kit's table");
    uint32_t at = anime_next[s];
    const uint32_t start = at;
    auto room = [&](uint32_t bytes) {
      if (at + bytes > anime_table(s) + 0x8000) throw std::runtime_error("char_kit: the animation area is full");
    };
    room(AnimeHeader::bytes);
    c.st(at, AnimeHeader::animeflags, 0u);
    c.st(at, AnimeHeader::animeparam, 0u);
    at += AnimeHeader::bytes;
    for (const frame& f : frames) {
      room(AnimeFrame::bytes);
      c.st(at, AnimeFrame::start, INST_FRAME);
      c.st(at, AnimeFrame::duration, f.duration);
      c.st(at, AnimeFrame::imageno, f.image);
      at += AnimeFrame::bytes;
      for (const command& k : f.commands) {
        const uint32_t length =
            c.ld(AfCommandTable::command.at(k.id).in(core_addr(c, brc_sym_AfCommandTable)), AfCommand::length) & ~3u;
        if (length < 1 + k.bytes.size()) throw std::runtime_error("char_kit: command " + std::to_string(k.id) + " is longer than its table row");
        room(length);
        c.fill(at, 0, length);
        c.st_u8(at, k.id);
        for (size_t b = 0; b < k.bytes.size(); ++b) c.st_u8(at + 1 + uint32_t(b), k.bytes[b]);
        at += length;
      }
    }
    room(AnimeEnd::bytes);
    c.st(at, AnimeEnd::mark, INST_END);
    c.st(at, AnimeEnd::mode, mode);
    c.st(at, AnimeEnd::act, end_act);
    anime_next[s] = (at + AnimeEnd::bytes + 15) & ~15u;
    c.st_u32(anime_table(s) + 4u * uint32_t(n), start);
  }

  // An object of side s: alive in pool slot i with the side's animations, in act `act` (started as
  // SetActNo starts it).
  uint32_t object_of(uint32_t s, uint32_t i, uint16_t idno, uint16_t act, int32_t x = 0, int32_t y = 0) {
    const uint32_t w = make_object(i, idno, uint8_t(s), player(s));
    give_animes(w, s);
    this->at(w, x, y);
    c.st(w, CharacterWork::direction, c.ld(player(s), CharacterWork::direction));
    SetActNo(c, w, act);
    return w;
  }
  void give_animes(uint32_t w, uint32_t s) {
    c.st(w, CharacterWork::insttb, c.ld(player(s), CharacterWork::insttb));
    c.st(w, CharacterWork::gcltable, c.ld(player(s), CharacterWork::gcltable));
  }

  // ---- Input ------------------------------------------------------------------------------------

  // A computer side choosing command `number` (its motions answer from it alone).
  void cpu_command(uint32_t s, int32_t number) { cpu(s, 0, number); }
  // A human side: the named motion tests whose tables are given match at once, every other fails
  // (the kit's command tables: an empty table, and battle_kit's table that nothing matches).
  void pad_motions(uint32_t s, const std::vector<uint32_t>& matching) {
    c.st(data(s), PlayerData::cpu, uint8_t(0));
    for (uint32_t at : all_command_tables()) {
      bool on = false;
      for (uint32_t m : matching) on = on || m == at;
      if (on) c.st(at, CommandStep::flags, uint16_t(CMD_END));
      else battle_kit::quiet_command_table(c, at);
    }
    ring(s, {{DIR_NEITHER, 3}});
  }
  std::vector<uint32_t> all_command_tables() const { return battle_kit::command_tables(c); }
  // Buttons by kButtonBits: newly pressed, held and released this field.
  void buttons(uint32_t s, uint32_t pressed, uint32_t held = 0, uint32_t released = 0) { keys(s, held, pressed, released); }

  // ---- Runners ----------------------------------------------------------------------------------

  // Runs one dispatcher on side s for each state: before each the fight's records as they stood when
  // check_rows was called are put back, then the state is applied.
  std::vector<check_result> check_rows(uint32_t s, via v, const std::vector<std::function<void()>>& states) {
    const std::vector<region> kept = keep();
    std::vector<check_result> out;
    for (const auto& state : states) {
      restore(kept);
      if (state) state();
      out.push_back(check(s, v));
    }
    restore(kept);
    return out;
  }
  // The act side s's special check starts after `state` for each kind byte 0, 2, 4 and 6 (its 0 when
  // nothing started); a check that answers otherwise than "started" (1) or "nothing" (0) throws.
  std::array<int32_t, 4> special_by_kind(uint32_t s, const std::function<void()>& state) {
    static constexpr uint8_t kKinds[] = {0, KIND_BC, KIND_EX, KIND_EX | KIND_BC};
    std::vector<std::function<void()>> states;
    for (uint8_t kind : kKinds)
      states.push_back([&, kind] {
        state();
        c.st(brc_sym_userinfo, UserInfo::character_kind.at(s), kind);
      });
    const auto got = check_rows(s, via::SPECIAL, states);
    std::array<int32_t, 4> out{};
    for (size_t i = 0; i < out.size(); ++i) {
      if (got[i].result != (got[i].act != -1 ? 1 : 0))
        throw std::runtime_error("char_kit: a special check answered " + std::to_string(got[i].result));
      out[i] = got[i].act == -1 ? 0 : got[i].act;
    }
    return out;
  }
  // Side s's guard special (a computer side holding forward, Punch and Kick pressed together) at
  // `tension`; guard_input leaves that state for a check the test calls itself.
  check_result guard_special_at(uint32_t s, int16_t tension) {
    return check_rows(s, via::GUARD, {[&] { guard_input(s, tension); }})[0];
  }
  void guard_input(uint32_t s, int16_t tension) {
    cpu_command(s, 0);
    keys(s, KEY_FORWARD, kButtonBits[0] | kButtonBits[1]);
    c.st(data(s), PlayerData::tension, tension);
  }
  // The act side s's taunt check (EXCITE, or RESPECT with forward held) starts when the generator's
  // next value is `next_random`; -1 none. The fight's records are put back after it.
  int32_t taunt_act(uint32_t s, via v, uint32_t next_random) {
    const uint32_t forward = core_addr(c, brc_sym_CmdTb_StdRight);
    return check_rows(s, v, {[&] {
                         pad_motions(s, v == via::RESPECT ? std::initializer_list<uint32_t>{forward}
                                                          : std::initializer_list<uint32_t>{});
                         buttons(s, kButtonBits[4]);
                         c.st_u32(core_addr(c, brc_sym_RandomSeed), battle_kit::seed_before(next_random));
                       }})[0].act;
  }
  check_result check(uint32_t s, via v) {
    const uint32_t w = player(s);
    const int32_t word_before = c.ld(w, CharacterWork::actword);
    const int32_t next_before = c.ld(w, CharacterWork::nextact);
    c.st(w, CharacterWork::actword, int32_t(-1));  // SetActNo writes the word, even for a refused repeat
    int32_t r = 0;
    switch (v) {
      case via::SPECIAL: r = SpecialAttackCheck(c, w); break;
      case via::NO_CANCEL: r = NoCancelAttackCheck(c, w); break;
      case via::EXCITE: r = ExciteCommnadCheck(c, w); break;
      case via::RESPECT: r = RespectCommnadCheck(c, w); break;
      case via::GUARD: r = GuardSpecialAttackCheck(c, w); break;
      case via::THROW: r = IsCommandThrow(c, w); break;
      case via::EX_CHECK: r = call_indirect<CheckFn>(c, c.ld(data(s), PlayerData::ex_check), w); break;
    }
    const int32_t word = c.ld(w, CharacterWork::actword);
    const int32_t next = c.ld(w, CharacterWork::nextact);
    check_result out{r, -1, false, c.ld(w, CharacterWork::attackflags)};
    if (word != -1) {
      out.act = word;
    } else {
      c.st(w, CharacterWork::actword, word_before);
      if (next != next_before) out = {r, next, true, out.attackflags};
    }
    return out;
  }

  // n fields of work w through `step`; `before(k)` runs before field k (keys, positions). The columns
  // by name: act, next, land, actwork, acttime, actvar, anime, x, y, xspeed, yspeed, gravity, status,
  // mask (cancelflags but for the recovery bit the per-field upkeep sets while the down timer is 0;
  // recovery: 0 or 1, that bit), attackflags, hitstop, drawflags, excheck (0 or 1: a follow-up check is stored), tension,
  // seed (the random steps the field made; -1 when the seed was set otherwise).
  trace act_trace(uint32_t w, uint32_t n, const std::vector<std::string>& names,
                  const std::function<void(uint32_t)>& before = {}) {
    trace out{names, {}};
    for (uint32_t k = 0; k < n; ++k) {
      if (before) before(k);
      const uint32_t seed = c.ld_u32(core_addr(c, brc_sym_RandomSeed));
      step();
      std::vector<int64_t> row;
      for (const std::string& name : names) row.push_back(column(w, name, seed));
      out.rows.push_back(row);
    }
    return out;
  }
  int64_t column(uint32_t w, std::string_view name, uint32_t seed_before) {
    const uint32_t pd = c.ld(w, CharacterWork::player);
    if (name == "act") return c.ld(w, CharacterWork::actno);
    if (name == "next") return c.ld(w, CharacterWork::nextact);
    if (name == "land") return c.ld(w, CharacterWork::landact);
    if (name == "actwork") return c.ld(w, CharacterWork::actwork);
    if (name == "acttime") return c.ld(w, CharacterWork::acttime);
    if (name == "actvar") return c.ld(w, CharacterWork::actflags);
    if (name == "anime") return c.ld(w, CharacterWork::animeno);
    if (name == "x") return c.ld(w, CharacterWork::posx);
    if (name == "y") return c.ld(w, CharacterWork::posy);
    if (name == "xspeed") return c.ld(w, CharacterWork::xspeed);
    if (name == "yspeed") return c.ld(w, CharacterWork::yspeed);
    if (name == "gravity") return c.ld(w, CharacterWork::gravity);
    if (name == "status") return c.ld(w, CharacterWork::status);
    if (name == "mask") return c.ld(w, CharacterWork::cancelflags) & ~CHECK_RECOVERY;
    if (name == "recovery") return (c.ld(w, CharacterWork::cancelflags) & CHECK_RECOVERY) != 0 ? 1 : 0;
    if (name == "attackflags") return c.ld(w, CharacterWork::attackflags);
    if (name == "hitstop") return c.ld(w, CharacterWork::hitstop);
    if (name == "drawflags") return c.ld(w, CharacterWork::drawflags);
    if (name == "excheck") return pd != 0 && c.ld(pd, PlayerData::ex_check) != 0 ? 1 : 0;
    if (name == "tension") return pd != 0 ? c.ld(pd, PlayerData::tension) : 0;
    if (name == "seed") return seed_steps(seed_before, c.ld_u32(core_addr(c, brc_sym_RandomSeed)));
    throw std::runtime_error("char_kit: no trace column " + std::string(name));
  }
  static int64_t seed_steps(uint32_t from, uint32_t to) {
    for (int64_t k = 0; k <= 64; ++k) {
      if (from == to) return k;
      from = from * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    }
    return -1;
  }

  // n fields through `step`; every record alive after a field that was not before it.
  std::vector<spawn> spawn_log(uint32_t n, const std::function<void(uint32_t)>& before = {}) {
    std::vector<spawn> out;
    for (uint32_t k = 0; k < n; ++k) {
      if (before) before(k);
      const std::vector<uint32_t> was = alive();
      step();
      for (uint32_t w : alive()) {
        if (std::find(was.begin(), was.end(), w) != was.end()) continue;
        out.push_back({k, w >= battle_kit::kEffects && w < battle_kit::kCockpit, c.ld(w, CharacterWork::idno),
                       c.ld(w, CharacterWork::actno), c.ld(w, CharacterWork::posx), c.ld(w, CharacterWork::posy), w});
      }
    }
    return out;
  }
  std::vector<uint32_t> alive() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < OBJECT_WORKS; ++i)
      if (c.ld(object(i), CharacterWork::status) & STATUS_ALIVE) out.push_back(object(i));
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i)
      if (c.ld(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status) & STATUS_ALIVE)
        out.push_back(battle_kit::work(battle_kit::kEffects, i));
    return out;
  }

  // ---- The step -----------------------------------------------------------------------------------

  // One field: the players through the engine's players' pass, then the objects, then the effects.
  // With `acts_only` set the players take the battle kit's act step alone (acts_only_field): for a
  // test of an act's own words that the pass's input, interrupts or upkeep would hide.
  bool acts_only = false;
  void step() {
    if (acts_only) {
      acts_only_field();
      ObjectExecute(c);
      EffectExecute(c);
      return;
    }
    try {
      pass();
    } catch (const std::runtime_error& e) {
      for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
        const uint16_t act = c.ld(player(s), CharacterWork::actno);
        if (stepped(s) && act < kActNumbers && c.ld_u32(act_table(s) + 4u * act) == 0)
          throw std::runtime_error("char_kit: side " + std::to_string(s) + " (" + codes[s] + ") entered act " +
                                   std::to_string(act) + ", which its act table does not hold");
      }
      throw;
    }
    ObjectExecute(c);
    EffectExecute(c);
  }
  // ---- Keeping and restoring the records a check reads and writes ------------------------------

  struct region {
    uint32_t at;
    std::vector<uint8_t> bytes;
  };
  std::vector<region> keep() const {
    std::vector<region> out;
    auto add = [&](uint32_t at, uint32_t n) { out.push_back({at, battle_kit::bytes(c, at, n)}); };
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      add(player(s), CharacterWork::bytes);
      add(data(s), PlayerData::bytes);
    }
    add(core_addr(c, brc_sym_KeyState), 2 * KeyState::bytes);
    add(core_addr(c, brc_sym_CpuState), 2 * CpuState::bytes);
    add(core_addr(c, brc_sym_RandomSeed), 4);
    add(UserInfo::character_kind.at(0).in(brc_sym_userinfo), 2);
    add(GameInfo::boss.at(0).in(brc_sym_g_info), 8);
    add(GameInfo::mode.in(brc_sym_g_info), 4);
    add(battle_kit::kTestAnswers, 4 * battle_kit::kTestFns);
    return out;
  }
  void restore(const std::vector<region>& kept) {
    for (const region& r : kept)
      for (uint32_t i = 0; i < r.bytes.size(); ++i) c.st_u8(r.at + i, r.bytes[i]);
  }
};

// Whether a module's list registers `name` with the function type `Type` (ActFn, CheckFn, ...): the
// contract's one table of a character's names and types. A name listed twice answers false.
template <class Type>
bool registered_as(std::span<const core_fn_def> list, std::string_view name) {
  const core_fn_def* found = nullptr;
  for (const core_fn_def& def : list) {
    if (name != def.name) continue;
    if (found != nullptr) return false;
    found = &def;
  }
  return found != nullptr && found->sig == core_sig_of<typename core_fn_of<Type>::type>();
}

// An act list for `acts`: the test's own entries (an entry pose at act 0, so a character left alone
// stays put), then the entries of the act tables a module knows (core_act_table), each by the name
// `fns` registers its function under.
inline char_fight::act_list known_acts(std::span<const core_act_table> tables, std::span<const core_fn_def> fns,
                                       char_fight::act_list own) {
  for (const core_act_table& table : tables)
    for (const core_act& a : table.acts) {
      const auto key = reinterpret_cast<void (*)()>(a.fn);
      const auto def = std::find_if(fns.begin(), fns.end(), [&](const core_fn_def& d) { return d.fn == key; });
      if (def == fns.end())
        throw std::runtime_error("char_kit: act " + std::to_string(a.act) + " of " + table.row +
                                 " runs a function the character's lists do not register");
      own.emplace_back(a.act, def->name);
    }
  return own;
}

// A character's function lists as one list (what `character` registers).
inline std::vector<core_fn_def> joined(std::initializer_list<std::span<const core_fn_def>> lists) {
  std::vector<core_fn_def> all;
  for (std::span<const core_fn_def> list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

// The fight's side s made the character (char_fight::as_character).
inline void as_character(char_fight& t, uint32_t side, uint16_t id, uint8_t kind, int32_t boss, const character& ch,
                         side_setup setup = {}) {
  t.as_character(side, id, kind, boss, ch, setup);
}

}  // namespace char_kit
