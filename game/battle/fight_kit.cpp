// The battle's fight for its tests (fight_kit.h).
#include "game/battle/fight_kit.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/common_attacks.h"
#include "game/battle/common_moves.h"
#include "game/battle/cpu.h"
#include "game/battle/damage_acts.h"
#include "game/battle/fight_commands.h"
#include "game/battle/gcl.h"
#include "game/battle/guard_acts.h"
#include "game/battle/hitstop.h"
#include "game/battle/movement.h"
#include "game/battle/player.h"
#include "game/battle/player_main.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/battle/rows/action_checks.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/anime.h"
#include "game/battle/rows/boss.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/cpu.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/fight_commands.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/rows/guard.h"
#include "game/battle/rows/hit_sounds.h"
#include "game/battle/rows/hits.h"
#include "game/battle/rows/hitstop.h"
#include "game/battle/rows/key_data.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/player_main.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/recovery.h"
#include "game/battle/rows/relations.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/battle/rows/score.h"
#include "game/records/rows/screen_scale.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/rows/throws.h"
#include "game/battle/screen.h"
#include "game/battle/throws.h"
#include "game/draw/cells.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/draw_pass.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/play_param.h"
#include "game/effects/battle_messages.h"
#include "game/effects/hit_effects.h"
#include "game/effects/rows/battle_messages.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/replay.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"

namespace battle_kit {

// Walks side 0's slots and then side 1's, and skips each free slot. For every other slot it copies
// the text bytes up to the first 0 or to the text field's full count, whichever comes first,
// behind the side number and a space. A slot whose text fills the field with no 0 still yields all
// count characters.
std::vector<std::string> queued_messages(Core& c) {
  std::vector<std::string> out;
  const uint32_t queues = core_addr(c, brc_sym_BattleMessages);
  for (uint32_t side = 0; side < 2; ++side)
    for (uint32_t i = 0; i < BATTLE_MESSAGE_SLOTS; ++i) {
      // Each side's queue is BATTLE_MESSAGE_SLOTS records wide, so slot 2 of side 1 sits at queues
      // + SLOTS * bytes + 2 * bytes.
      const uint32_t m = queues + BATTLE_MESSAGE_SLOTS * BattleMessage::bytes * side + BattleMessage::bytes * i;
      if (c.ld(m, BattleMessage::state) == BATTLE_MESSAGE_FREE) continue;
      std::string s = std::to_string(side) + " ";
      for (uint32_t k = 0; k < BattleMessage::text.count && c.ld(m, BattleMessage::text.at(k)) != 0; ++k)
        s += char(c.ld(m, BattleMessage::text.at(k)));
      out.push_back(s);
    }
  return out;
}

// Uses the same slot address as queued_messages. Only the first two text bytes and the state word
// are written; every other field of the record keeps whatever it held before.
void plant_message(Core& c, uint32_t side, uint32_t i) {
  const uint32_t m = core_addr(c, brc_sym_BattleMessages) + BATTLE_MESSAGE_SLOTS * BattleMessage::bytes * side +
                     BattleMessage::bytes * i;
  c.st(m, BattleMessage::text.at(0), uint8_t('X'));
  c.st(m, BattleMessage::text.at(1), uint8_t(0));
  c.st(m, BattleMessage::state, BATTLE_MESSAGE_LEAVING);
}

// The mode records are laid end to end in this order: screen work, survival, gallery, training,
// then play data. Growing any record past the next one's start fails the build here instead of
// letting the records overwrite each other at run time.
static_assert(fight::kScreenWork + ScreenWork::bytes <= fight::kSurvival &&
                  fight::kSurvival + SvInfo::bytes <= fight::kGallery &&
                  fight::kGallery + GalleryInfo::bytes <= fight::kTraining &&
                  fight::kTraining + TrainingInfo::bytes <= fight::kPlayDat,
              "the mode records overlap");

// The note hook carries this object's address as its user pointer, so the Core's log lines land in
// this fight's `notes` vector.
fight::fight(int16_t character0, int16_t character1) {
  t.link.note = [](void* user, const char* line) { static_cast<fight*>(user)->notes.push_back(line); };
  t.link.note_user = this;
  // The symbol rows and the pools are placed before any of the stores below, which write into
  // them.
  place_rows(t);
  place_pools(c);
  // The pointer words are aimed at the kit's fixed mode-record addresses, the ones the
  // static_assert above keeps apart.
  c.st_u32(core_addr(c, brc_sym_FullHealth), uint32_t(kFullHealth));
  c.st_u32(core_addr(c, brc_sym_sv_info), kSurvival);
  c.st_u32(core_addr(c, brc_sym_gl_info), kGallery);
  c.st_u32(core_addr(c, brc_sym_tr_info), kTraining);
  // No practice script runs until a test starts one.
  c.st(kTraining, TrainingInfo::prac_count, -1);
  c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), kScreenWork);
  // The mode word is set to kMode, which the header gives as an arcade fight of side 0's player.
  c.st(brc_sym_g_info, GameInfo::mode, kMode);
  const uint32_t rect = core_addr(c, brc_sym_ScreenRect);
  c.st(rect, ScreenRect::left, kScreenLeft);
  c.st(rect, ScreenRect::width, kScreenWidth);
  // Both fighters come from the two constructor arguments, in side order.
  const int16_t characters[2] = {character0, character1};
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    const uint32_t w = player(s);
    c.st(w, CharacterWork::status, STATUS_ALIVE);
    c.st(w, CharacterWork::idno, uint16_t(characters[s]));
    c.st(w, CharacterWork::player, data(s));
    // -1 in nextact and landact means no pending or landing act; acts_only_field tests for exactly
    // this value.
    c.st(w, CharacterWork::nextact, -1);
    c.st(w, CharacterWork::landact, -1);
    c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), characters[s]);
    // The play data is written at play_dat(s) before set_PlayDat is handed its address, so
    // PlayerParaInit below reads filled values.
    play_data(s);
    set_PlayDat(c, int32_t(s), play_dat(s));
  }
  PlayerParaInit(c);
  quiet_command_tables(c);
  // Referee state 2 is the fighting state the header records for a fight in progress.
  c.st_u32(core_addr(c, brc_sym_RefereeState), 2);
  c.st_u32(core_addr(c, brc_sym_BattleTime), uint32_t(kBattleTime));
}

// The sides table turns side 0 or 1 into its status bit. Side 2 adds no side bit and stores side
// byte 0.
uint32_t fight::make_object(uint32_t i, uint16_t idno, uint8_t side, uint32_t parent, uint16_t links) {
  const uint32_t w = object(i);
  const uint32_t sides[3] = {STATUS_SIDE0, STATUS_SIDE1, 0};
  c.st(w, CharacterWork::status, STATUS_ALIVE | sides[side]);
  c.st(w, CharacterWork::idno, idno);
  c.st(w, CharacterWork::side, uint8_t(side == 2 ? 0 : side));
  c.st(w, CharacterWork::parent, parent);
  c.st(w, CharacterWork::linkflags, links);
  c.st(w, CharacterWork::nextact, -1);
  c.st(w, CharacterWork::landact, -1);
  return w;
}

// The table starts at gcl_next and holds one word per image from 0 up to the work's image. The
// list follows right after it, so for image 3 the table words sit at table + 0 through table + 12
// and the list at table + 16. Earlier image words are left as memory held them, and only the word
// for this image is written.
uint32_t fight::boxes(uint32_t w, const std::vector<box>& entries, int16_t cx, int16_t cy) {
  const uint16_t image = c.ld(w, CharacterWork::imageno);
  const uint32_t table = gcl_next;
  const uint32_t list = table + 4u * (image + 1u);
  const uint32_t n = uint32_t(entries.size());
  // The next table starts after the list header, the n entries and a 4-byte tail, rounded up to
  // 16; an end of 0x8C0047 becomes 0x8C0050.
  gcl_next = (list + GclList::bytes + n * GclEntry::bytes + 4 + 15) & ~15u;
  if (gcl_next > kGclEnd) throw std::runtime_error("battle_kit: the GCL area is full");
  c.st_u32(table + 4u * image, list);
  c.st(list, GclList::count, int32_t(n));
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t e = GclList::entry.at(k).in(list);
    c.st(e, GclEntry::x, entries[k].x);
    c.st(e, GclEntry::y, entries[k].y);
    c.st(e, GclEntry::width, entries[k].width);
    c.st(e, GclEntry::height, entries[k].height);
    c.st(e, GclEntry::kind, entries[k].kind);
  }
  // The tail takes the place of entry n and holds the core point, stored as unsigned 16-bit words.
  const uint32_t tail = GclList::entry.at(n).in(list);
  c.st(tail, GclTail::x, uint16_t(cx));
  c.st(tail, GclTail::y, uint16_t(cy));
  // The work is pointed at the table, not at the list; the table's word for the work's image leads
  // to the list.
  c.st(w, CharacterWork::gcltable, table);
  return list;
}

// Record k of the ExCollisionWork pool is marked used and holds the box in its entry. The work
// points straight at that entry, not at the record.
void fight::extra_box(uint32_t w, uint32_t k, box b) {
  const uint32_t rec = core_addr(c, brc_sym_ExCollisionWork) + k * ExCollisionWork::bytes;
  c.st(rec, ExCollisionWork::used, 1u);
  const uint32_t e = ExCollisionWork::entry.in(rec);
  c.st(e, GclEntry::x, b.x);
  c.st(e, GclEntry::y, b.y);
  c.st(e, GclEntry::width, b.width);
  c.st(e, GclEntry::height, b.height);
  c.st(e, GclEntry::kind, b.kind);
  c.st(w, CharacterWork::excollision, e);
}

// Slot i's HitParam bytes are filled with i * bytes + k + 1, so each byte tells which slot it came
// from; for example, slot 1 with 32-byte params gets 33 through 64. The values are stored as
// uint8_t and wrap once they pass 255. The DamageParam right after it is zeroed.
uint32_t fight::params(uint32_t w, uint32_t i) {
  const uint32_t hit = kParams + 0x40 * i;
  for (uint32_t k = 0; k < HitParam::bytes; ++k) c.st_u8(hit + k, uint8_t(i * HitParam::bytes + k + 1));
  c.fill(hit + HitParam::bytes, 0, HitParam::bytes);
  c.st(w, CharacterWork::hitparam, hit);
  c.st(w, CharacterWork::damageparam, hit + HitParam::bytes);
  return hit;
}

// Writes the flags word of the kit's own camera record at kScreenWork.
void fight::camera_flags(int32_t flags) { c.st(kScreenWork, ScreenWork::flags, flags); }

// Guts are 128 at every health class, and each side gets attack 16, defence 0 and guts 0. Each
// side's last-damage word is reset to kNoDamage, so damage_taken can tell a real hit from no hit.
void fight::plain_damage() {
  const uint32_t guts = core_addr(c, brc_sym_GutsTable);
  for (uint32_t k = 0; k < GutsRow::by_class.count; ++k) c.st(guts, GutsRow::by_class.at(k), uint8_t(128));
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    set_param(PLAY_PARAM_ATTACK, s, 16);
    set_param(PLAY_PARAM_DEFENCE, s, 0);
    set_param(PLAY_PARAM_GUTS, s, 0);
    c.st(brc_sym_sc, SystemControl::last_damage.at(s), kNoDamage);
  }
}

// Reads a side's last-damage word and then resets it. Each call therefore reports only what
// happened since the previous call, and kNoDamage when nothing hit.
int16_t fight::damage_taken(uint32_t s) {
  const int16_t d = c.ld(brc_sym_sc, SystemControl::last_damage.at(s));
  c.st(brc_sym_sc, SystemControl::last_damage.at(s), kNoDamage);
  return d;
}

// Writes the KeyState words for this field and keeps them in held_keys, so keys_to_pads feeds them
// to the side's pad before every later pass.
void fight::keys(uint32_t s, uint32_t held, uint32_t pressed, uint32_t released) {
  const uint32_t at = core_addr(c, brc_sym_KeyState) + s * KeyState::bytes;
  c.st(at, KeyState::held, held);
  c.st(at, KeyState::pressed, pressed);
  c.st(at, KeyState::released, released);
  held_keys.at(s) = key_words{held, pressed, released};
}

// Sides with no stored keys are skipped, either because `pad` cleared them or because `keys` was
// never called. Their pad ports stay as the test left them.
void fight::keys_to_pads() {
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    if (!held_keys[s]) continue;
    // A work with direction 0 has forward and back swapped on the way to its pad. For example,
    // held KEY_FORWARD is written to the port as KEY_BACK, and all other bits pass through
    // unchanged.
    const bool turned = c.ld(player(s), CharacterWork::direction) == 0;
    auto absolute = [turned](uint32_t word) {
      if (!turned) return word;
      uint32_t out = word & ~(KEY_FORWARD | KEY_BACK);
      if ((word & KEY_FORWARD) != 0) out |= KEY_BACK;
      if ((word & KEY_BACK) != 0) out |= KEY_FORWARD;
      return out;
    };
    // The port is chosen by the work's side byte, not by s, so a work whose side byte differs from
    // its index feeds another port.
    const uint32_t at = PadPorts::port.at(c.ld(player(s), CharacterWork::side)).in(core_addr(c, brc_sym_PadWork));
    c.st(at, PadWork::held, absolute(held_keys[s]->held));
    c.st(at, PadWork::pressed, absolute(held_keys[s]->pressed));
    c.st(at, PadWork::released, absolute(held_keys[s]->released));
  }
}

// Clears the side's stored keys first; otherwise the next keys_to_pads would overwrite the port
// words written here. The port is indexed by s directly.
void fight::pad(uint32_t s, uint32_t held, uint32_t pressed, uint32_t released) {
  held_keys.at(s).reset();
  const uint32_t at = PadPorts::port.at(s).in(core_addr(c, brc_sym_PadWork));
  c.st(at, PadWork::held, held);
  c.st(at, PadWork::pressed, pressed);
  c.st(at, PadWork::released, released);
}

// Every ring entry is reset to {0xFF, 0} before the given entries are written. The newest goes at
// index `newest` and each older one one step back, wrapping. With newest 0, the second entry lands
// at DIRECTION_RING - 1. If there are more entries than the ring holds, the later ones overwrite
// the earlier.
void fight::ring(uint32_t s, const std::vector<entry>& newest_first, uint32_t newest) {
  const uint32_t base = core_addr(c, brc_sym_DirectionHistory) + s * DIRECTION_RING * DirectionEntry::bytes;
  for (uint32_t i = 0; i < DIRECTION_RING; ++i) {
    c.st(base + i * DirectionEntry::bytes, DirectionEntry::code, uint8_t(0xFF));
    c.st(base + i * DirectionEntry::bytes, DirectionEntry::count, uint8_t(0));
  }
  c.st_u32(core_addr(c, brc_sym_DirectionIndex) + 4 * s, newest);
  uint32_t i = newest;
  for (const entry& e : newest_first) {
    c.st(base + i * DirectionEntry::bytes, DirectionEntry::code, e.code);
    c.st(base + i * DirectionEntry::bytes, DirectionEntry::count, e.count);
    i = (i + DIRECTION_RING - 1) % DIRECTION_RING;
  }
}

void fight::hold(uint32_t s, std::array<int16_t, HISTORY_BUTTONS> counts) {
  const uint32_t at = core_addr(c, brc_sym_KeyHoldCounter) + s * KeyHoldCounter::bytes;
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) c.st(at, KeyHoldCounter::counts.at(b), counts[b]);
}

// Stores the four buttons' press words, then the side's slot counter word at RendaSlot + 4 s.
void fight::mash(uint32_t s, std::array<uint32_t, HISTORY_BUTTONS> words, int32_t slot) {
  const uint32_t at = core_addr(c, brc_sym_RendaHistory) + s * RendaHistory::bytes;
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) c.st(at, RendaHistory::presses.at(b), words[b]);
  c.st_u32(core_addr(c, brc_sym_RendaSlot) + 4 * s, uint32_t(slot));
}

// Marks the side as computer-played in its PlayerData byte and sets its CpuState move and command
// words.
void fight::cpu(uint32_t s, int32_t move, int32_t command) {
  c.st(data(s), PlayerData::cpu, uint8_t(1));
  const uint32_t at = core_addr(c, brc_sym_CpuState) + s * CpuState::bytes;
  c.st(at, CpuState::move, move);
  c.st(at, CpuState::command, command);
}

// Each side's five button masks get kButtonBits, its side byte becomes its index, and it is handed
// to the computer with move and command 0.
void fight::computer_sides() {
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    for (uint32_t b = 0; b < kButtonBits.size(); ++b) c.st(data(s), PlayerData::keymask.at(b), kButtonBits[b]);
    c.st(player(s), CharacterWork::side, uint8_t(s));
    cpu(s, 0, 0);
  }
}

// Over 64 entries throws before anything is written. The fill clears one slot past the maximum, so
// even a table of exactly 64 entries is followed by a zeroed entry whose weight 0 ends it.
void fight::think_table(uint32_t at, const std::vector<think>& entries) {
  if (entries.size() > CPU_THINK_ENTRIES) throw std::runtime_error("battle_kit: a think table holds 64 entries");
  c.fill(at, 0, (CPU_THINK_ENTRIES + 1) * CpuThinkEntry::bytes);
  for (uint32_t k = 0; k < entries.size(); ++k) {
    const uint32_t e = at + k * CpuThinkEntry::bytes;
    const think& x = entries[k];
    c.st(e, CpuThinkEntry::weight, x.weight);
    c.st(e, CpuThinkEntry::flags, x.flags);
    c.st(e, CpuThinkEntry::min_x, x.min_x);
    c.st(e, CpuThinkEntry::max_x, x.max_x);
    c.st(e, CpuThinkEntry::min_y, x.min_y);
    c.st(e, CpuThinkEntry::max_y, x.max_y);
    c.st(e, CpuThinkEntry::action, x.action);
    c.st(e, CpuThinkEntry::request, x.request);
    c.st(e, CpuThinkEntry::options, x.options);
    c.st(e, CpuThinkEntry::command, x.command);
  }
}

// Rows are written from the table's start with no count check. Only the chr field of the end row
// is written, and chr 0 is what ends the table.
void fight::evasion_rows(const std::vector<evasion>& rows) {
  uint32_t at = core_addr(c, brc_sym_CpuEvasionTable);
  for (const evasion& r : rows) {
    c.st(at, CpuEvasionRow::chr, r.chr);
    c.st(at, CpuEvasionRow::idno, r.idno);
    c.st(at, CpuEvasionRow::actno, r.actno);
    c.st(at, CpuEvasionRow::low, r.low);
    c.st(at, CpuEvasionRow::high, r.high);
    c.st(at, CpuEvasionRow::answer, r.answer);
    at += CpuEvasionRow::bytes;
  }
  c.st(at, CpuEvasionRow::chr, int16_t(0));
}

// Each directory holds one word per character id; `air` picks the air directory instead of the
// ground one.
void fight::directory(uint32_t idno, uint32_t table_at, bool air) {
  c.st_u32(core_addr(c, air ? brc_sym_CpuThinkAir : brc_sym_CpuThinkGround) + 4 * idno, table_at);
}

// The definitions are static because the function table keeps their addresses. Each one is
// registered at the address it carries, kit_action_addr(K).
void fight::think_actions() {
  static const core_fn_def defs[kKitActions] = {
      CORE_FN_NAMED("kit_action_0", kit_action<0>, kit_action_addr(0)),
      CORE_FN_NAMED("kit_action_1", kit_action<1>, kit_action_addr(1)),
      CORE_FN_NAMED("kit_action_2", kit_action<2>, kit_action_addr(2)),
      CORE_FN_NAMED("kit_action_3", kit_action<3>, kit_action_addr(3)),
  };
  register_logged(defs, kActionAnswers, kKitActions, kActionLog);
}

// Zeroes the n answer words and sets the log's count word to 0. Older log entries stay in memory,
// but the count no longer reaches them.
void fight::register_logged(std::span<const core_fn_def> defs, uint32_t answers, uint32_t n, uint32_t log) {
  for (const core_fn_def& d : defs) t.register_fn(d);
  c.fill(answers, 0, 4 * n);
  c.st_u32(log, 0);
}

// Registers eight functions, four acts and then four checks, but clears only kTestFns answer
// words. Only the checks read answers, and check K reads kTestAnswers + 4 K for K below 4.
void fight::test_fns() {
  static const core_fn_def defs[2 * kTestFns] = {
      CORE_FN_NAMED("kit_test_act_0", test_act<0>, test_act_addr(0)),
      CORE_FN_NAMED("kit_test_act_1", test_act<1>, test_act_addr(1)),
      CORE_FN_NAMED("kit_test_act_2", test_act<2>, test_act_addr(2)),
      CORE_FN_NAMED("kit_test_act_3", test_act<3>, test_act_addr(3)),
      CORE_FN_NAMED("kit_test_check_0", test_check<0>, test_check_addr(0)),
      CORE_FN_NAMED("kit_test_check_1", test_check<1>, test_check_addr(1)),
      CORE_FN_NAMED("kit_test_check_2", test_check<2>, test_check_addr(2)),
      CORE_FN_NAMED("kit_test_check_3", test_check<3>, test_check_addr(3)),
  };
  register_logged(defs, kTestAnswers, kTestFns, kTestLog);
}

// Each log entry is 8 bytes after the count word: the number, then the work. A work equal to
// either player's is named by its distance from player 0's work in CharacterWork records.
std::vector<std::string> fight::test_calls() const {
  std::vector<std::string> out;
  const uint32_t n = c.ld_u32(kTestLog);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = c.ld_u32(kTestLog + 4 + 8 * i);
    const uint32_t w = c.ld_u32(kTestLog + 8 + 8 * i);
    std::string who;
    if (w == player(0) || w == player(1)) {
      who = "p" + std::to_string((w - player(0)) / CharacterWork::bytes);
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%#x", w);
      who = hex;
    }
    // Numbers of kTestChecks and above are checks; 102 prints as "check2", while 2 prints as
    // "act2".
    out.push_back((k >= kTestChecks ? "check" + std::to_string(k - kTestChecks) : "act" + std::to_string(k)) + "(" +
                  who + ")");
  }
  return out;
}

// Each 16-byte entry holds K, the work, the CpuState address and the counter. The side number is
// the state's distance from side 0's CpuState in records. "!work" marks an entry whose work is not
// that side's player work. For example, action 2 on side 1's state with counter 5 reads "2@1:5"
// when counters are asked for.
std::vector<std::string> fight::action_calls(bool counters) const {
  std::vector<std::string> out;
  const uint32_t n = c.ld_u32(kActionLog);
  const uint32_t cpu0 = core_addr(c, brc_sym_CpuState);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t at = kActionLog + 4 + kActionLogEntry * i;
    std::string line = std::to_string(c.ld_u32(at));
    if (c.ld_u32(at + 8) != cpu0) line += "@" + std::to_string((c.ld_u32(at + 8) - cpu0) / CpuState::bytes);
    if (c.ld_u32(at + 4) != player((c.ld_u32(at + 8) - cpu0) / CpuState::bytes)) line += "!work";
    if (counters) line += ":" + std::to_string(c.ld_u32(at + 12));
    out.push_back(line);
  }
  return out;
}

// play_param gives the row-and-side offset within the PlayParam symbol; set_param below writes
// through the same offset.
int16_t fight::param(uint32_t row, uint32_t s) const { return c.ld(core_addr(c, brc_sym_PlayParam), play_param(row, s)); }

void fight::set_param(uint32_t row, uint32_t s, int16_t v) { c.st(core_addr(c, brc_sym_PlayParam), play_param(row, s), v); }

// Addresses are memoized by function pointer. A new function goes at kCode + 0x40 times the number
// already registered, so the third distinct one lands at kCode + 0x80. A later def with the same
// function but another name reuses the first address.
uint32_t fight::code(const core_fn_def& def) {
  auto it = registered.find(def.fn);
  if (it != registered.end()) return it->second;
  const uint32_t at = kCode + 0x40 * uint32_t(registered.size());
  // The def is copied into a deque because push_back there keeps earlier elements where they are,
  // and the function table keeps pointers to them.
  defs.push_back(def);
  t.register_fn(defs.back(), at);
  registered.emplace(def.fn, at);
  return at;
}

// Act numbers 24 to 36, 62 to 65, 71 and 79 to 96 have no common act; they stay 0 in an act table
// unless a test fills them.
const std::vector<std::pair<uint16_t, core_fn_def>>& fight::common_acts() {
  static const std::vector<std::pair<uint16_t, core_fn_def>> kCommon = {
      {0, CORE_FN_AS(ActFn, CmnAct_Stand, 0)},           {1, CORE_FN_AS(ActFn, CmnAct_Sit, 0)},
      {2, CORE_FN_AS(ActFn, CmnAct_Stand2Sit, 0)},       {3, CORE_FN_AS(ActFn, CmnAct_Sit2Stand, 0)},
      {4, CORE_FN_AS(ActFn, CmnAct_JumpReady, 0)},       {5, CORE_FN_AS(ActFn, CmnAct_ForwardWalk, 0)},
      {6, CORE_FN_AS(ActFn, CmnAct_BackWalk, 0)},        {7, CORE_FN_AS(ActFn, CmnAct_Jump_Vert, 0)},
      {8, CORE_FN_AS(ActFn, CmnAct_Drop_Vert, 0)},       {9, CORE_FN_AS(ActFn, CmnAct_Jump_Forward, 0)},
      {10, CORE_FN_AS(ActFn, CmnAct_Jump_Back, 0)},      {11, CORE_FN_AS(ActFn, CmnAct_Jump_Homing, 0)},
      {12, CORE_FN_AS(ActFn, CmnAct_JumpDash_Forward, 0)}, {13, CORE_FN_AS(ActFn, CmnAct_JumpDash_Back, 0)},
      {14, CORE_FN_AS(ActFn, CmnAct_Dash, 0)},           {15, CORE_FN_AS(ActFn, CmnAct_Reduce, 0)},
      {16, CORE_FN_AS(ActFn, CmnAct_BackStep, 0)},       {17, CORE_FN_AS(ActFn, CmnAct_StandTurnLeft, 0)},
      {18, CORE_FN_AS(ActFn, CmnAct_StandTurnRight, 0)}, {19, CORE_FN_AS(ActFn, CmnAct_SitTurnLeft, 0)},
      {20, CORE_FN_AS(ActFn, CmnAct_SitTurnRight, 0)},   {21, CORE_FN_AS(ActFn, CmnAct_JumpLand, 0)},
      {22, CORE_FN_AS(ActFn, CmnAct_Drop_Forward, 0)},   {23, CORE_FN_AS(ActFn, CmnAct_GetUp, 0)},
      {37, CORE_FN_AS(ActFn, CmnAct_StandDamage, 0)},    {38, CORE_FN_AS(ActFn, CmnAct_StandDamage2, 0)},
      {39, CORE_FN_AS(ActFn, CmnAct_StandDamage3, 0)},   {40, CORE_FN_AS(ActFn, CmnAct_StandLowDamage, 0)},
      {41, CORE_FN_AS(ActFn, CmnAct_StandLowDamage2, 0)}, {42, CORE_FN_AS(ActFn, CmnAct_StandLowDamage3, 0)},
      {43, CORE_FN_AS(ActFn, CmnAct_SitDamage, 0)},      {44, CORE_FN_AS(ActFn, CmnAct_SitDamage2, 0)},
      {45, CORE_FN_AS(ActFn, CmnAct_SitDamage3, 0)},     {46, CORE_FN_AS(ActFn, CmnAct_SkyDamage, 0)},
      {47, CORE_FN_AS(ActFn, CmnAct_SkyDamage2, 0)},     {48, CORE_FN_AS(ActFn, CmnAct_WallBound, 0)},
      {49, CORE_FN_AS(ActFn, CmnAct_Down, 0)},           {50, CORE_FN_AS(ActFn, CmnAct_DownLand, 0)},
      {51, CORE_FN_AS(ActFn, CmnAct_Down2, 0)},          {52, CORE_FN_AS(ActFn, CmnAct_Kirimomi, 0)},
      {53, CORE_FN_AS(ActFn, CmnAct_StdGuardV, 0)},      {54, CORE_FN_AS(ActFn, CmnAct_StdGuardV2, 0)},
      {55, CORE_FN_AS(ActFn, CmnAct_StdGuardH, 0)},      {56, CORE_FN_AS(ActFn, CmnAct_StdGuardH2, 0)},
      {57, CORE_FN_AS(ActFn, CmnAct_SitGuard, 0)},       {58, CORE_FN_AS(ActFn, CmnAct_SitGuard2, 0)},
      {59, CORE_FN_AS(ActFn, CmnAct_SkyGuard, 0)},       {60, CORE_FN_AS(ActFn, CmnAct_SkyGuard2, 0)},
      {61, CORE_FN_AS(ActFn, CmnAct_Stand2, 0)},         {66, CORE_FN_AS(ActFn, CmnAct_Ukemi, 0)},
      {67, CORE_FN_AS(ActFn, CmnAct_ForwardDown, 0)},    {68, CORE_FN_AS(ActFn, CmnAct_VertDown, 0)},
      {69, CORE_FN_AS(ActFn, CmnAct_ForwardGetUp, 0)},   {70, CORE_FN_AS(ActFn, CmnAct_Faint, 0)},
      {72, CORE_FN_AS(ActFn, CmnAct_ForwardDownLand, 0)}, {73, CORE_FN_AS(ActFn, CmnAct_VertDownDrop, 0)},
      {74, CORE_FN_AS(ActFn, CmnAct_VertDownLand, 0)},   {75, CORE_FN_AS(ActFn, CmnAct_Drop_Back, 0)},
      {76, CORE_FN_AS(ActFn, CmnAct_DownBound, 0)},      {77, CORE_FN_AS(ActFn, CmnAct_ForwardDownBound, 0)},
      {78, CORE_FN_AS(ActFn, CmnAct_VertDownBound, 0)},  {97, CORE_FN_AS(ActFn, CmnAct_SitForwardWalk, 0)},
      {98, CORE_FN_AS(ActFn, CmnAct_SitBackWalk, 0)},
  };
  return kCommon;
}

// kActNumbers words of 4 bytes fill exactly the 0x1000 that separates the two sides' tables. The
// common acts go in first so the test's entries override them.
void fight::acts(uint32_t s, const std::vector<std::pair<uint16_t, core_fn_def>>& table) {
  const uint32_t at = act_table(s);
  c.fill(at, 0, 4 * kActNumbers);
  for (const auto& [act, def] : common_acts()) c.st_u32(at + 4u * act, code(def));
  // A side given acts here is no longer idling; `idle` sets the flag again after calling this.
  idling[s] = false;
  for (const auto& [act, def] : table) {
    if (act >= kActNumbers) throw std::runtime_error("battle_kit: an act number past the kit's table");
    c.st_u32(at + 4u * act, code(def));
  }
  // Animations start right after the 256-word table (1024 bytes). One fallback animation is shared
  // by every number, so any animation a test did not give runs kDefaultDuration fields and stops.
  const uint32_t animes = anime_table(s);
  anime_next[s] = animes + 4 * kAnimeNumbers;
  const uint32_t fallback = put_anime(s, kDefaultDuration, 0);
  for (uint32_t n = 0; n < kAnimeNumbers; ++n) c.st_u32(animes + 4 * n, fallback);
  // Image 0 is the only image; its GCL entry marks it missing, so no cell is looked up.
  const uint32_t gcl = anime_next[s];
  c.st_u32(gcl, 3u);
  anime_next[s] += 16;
  // Setting insttb to the kit's animation table is what `stepped` checks to decide that a side has
  // kit acts.
  c.st(player(s), CharacterWork::insttb, animes);
  c.st(player(s), CharacterWork::gcltable, gcl);
}

// Replaces one animation number's word with a fresh animation. The earlier animation stays in the
// area and is only unreferenced.
void fight::anime(uint32_t s, int16_t n, uint8_t duration, uint8_t mode) {
  if (n < 0 || uint32_t(n) >= kAnimeNumbers) throw std::runtime_error("battle_kit: an animation past the kit's table");
  c.st_u32(anime_table(s) + 4u * uint32_t(n), put_anime(s, duration, mode));
}

// Each animation is a fixed 16 bytes: header, one frame of image 0, and an end mark carrying the
// mode. After acts has used 1056 bytes of the 0x8000 area, a side has room for 1982 more.
uint32_t fight::put_anime(uint32_t s, uint8_t duration, uint8_t mode) {
  const uint32_t at = anime_next[s];
  if (at + 16 > anime_table(s) + 0x8000) throw std::runtime_error("battle_kit: the animation area is full");
  c.st(at, AnimeHeader::animeflags, 0u);
  c.st(at, AnimeHeader::animeparam, 0u);
  const uint32_t frame = at + AnimeHeader::bytes;
  c.st(frame, AnimeFrame::start, INST_FRAME);
  c.st(frame, AnimeFrame::duration, duration);
  c.st(frame, AnimeFrame::imageno, int16_t(0));
  const uint32_t end = frame + AnimeFrame::bytes;
  c.st(end, AnimeEnd::mark, INST_END);
  c.st(end, AnimeEnd::mode, mode);
  c.st(end, AnimeEnd::act, int16_t(0));
  anime_next[s] = at + 16;
  return at;
}

// SetActNo runs first, then the busy mask is stored, so the mask is in place for the next field's
// interrupts whatever SetActNo left.
void fight::enter(uint32_t s, int32_t act) {
  SetActNo(c, player(s), act);
  c.st(player(s), CharacterWork::cancelflags, CANCEL_COMMON_ACT);
}

// The snapshot includes the shared random seed, so a test can see whether a field drew a number.
fight::step fight::record(uint32_t s) const {
  const uint32_t w = player(s);
  return {c.ld(w, CharacterWork::actno),  c.ld(w, CharacterWork::cancelflags), c.ld(w, CharacterWork::animeno),
          c.ld(w, CharacterWork::status), c.ld(w, CharacterWork::xspeed),      c.ld(w, CharacterWork::yspeed),
          c.ld(w, CharacterWork::posx),   c.ld(w, CharacterWork::posy),        c.ld(w, CharacterWork::nextact),
          c.ld_u32(core_addr(c, brc_sym_RandomSeed))};
}

// Sides without kit tables are skipped in every phase. A side in hit stop skips its pending and
// landing acts, its act timer and its move, but still runs ExeAnime.
std::array<fight::step, 2> fight::acts_only_field() {
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    if (!stepped(s)) continue;
    const uint32_t w = player(s);
    if (c.ld(w, CharacterWork::hitstop) != 0) continue;
    const int32_t next = c.ld(w, CharacterWork::nextact);
    // The pending act is taken before the landing check, so a side can change act twice in one
    // field.
    if (next != -1) {
      SetActNo(c, w, next);
      c.st(w, CharacterWork::nextact, -1);
    }
    const int32_t land = c.ld(w, CharacterWork::landact);
    // A landing act starts only on the ground. The character's land callback from PlayerData, if
    // set, runs before the landing act is entered.
    if (land == -1 || (c.ld(w, CharacterWork::status) & STATUS_AIRBORNE) != 0) continue;
    const uint32_t callback = c.ld(c.ld(w, CharacterWork::player), PlayerData::landcallback);
    if (callback != 0) call_indirect<CheckFn>(c, callback, w);
    SetActNo(c, w, land);
  }
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    if (!stepped(s)) continue;
    const uint32_t w = player(s);
    // A current act with no table word throws and names the act and the side, instead of making an
    // indirect call through 0.
    const uint32_t fn = c.ld_u32(act_table(s) + 4u * c.ld(w, CharacterWork::actno));
    if (fn == 0) throw std::runtime_error("battle_kit: act " + std::to_string(c.ld(w, CharacterWork::actno)) +
                                          " is not in side " + std::to_string(s) + "'s act table");
    call_indirect<ActFn>(c, fn, w);
    if (c.ld(w, CharacterWork::hitstop) == 0) c.st(w, CharacterWork::acttime, int16_t(c.ld(w, CharacterWork::acttime) + 1));
  }
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
    if (stepped(s)) ExeAnime(c, player(s));
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    const uint32_t w = player(s);
    if (!stepped(s) || c.ld(w, CharacterWork::hitstop) != 0) continue;
    if ((c.ld(c.ld(w, CharacterWork::player), PlayerData::jumpflags) & JUMP_FREEZE_X) == 0)
      c.st(w, CharacterWork::posx, c.ld(w, CharacterWork::posx) + c.ld(w, CharacterWork::xspeed));
    InertiaExe(c, w);
    if (c.ld(w, CharacterWork::status) & STATUS_JUMP_CONTROL) JumpControlMain(c, w);
  }
  return {record(0), record(1)};
}

// Sides without kit tables are given idle acts first, which also makes them count as stepped.
std::array<fight::step, 2> fight::pass() {
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
    if (!stepped(s)) idle(s);
  const uint16_t id0 = c.ld(player(0), CharacterWork::idno);
  const uint16_t id1 = c.ld(player(1), CharacterWork::idno);
  // Same character on both alive sides means one act directory entry. That entry can serve both
  // only if one side idles or their tables match word for word.
  const bool shared = id0 == id1 && (c.ld(player(0), CharacterWork::status) & c.ld(player(1), CharacterWork::status) & STATUS_ALIVE) != 0;
  if (shared && !idling[0] && !idling[1] && !same_tables())
    throw std::runtime_error("battle_kit: both sides are character " + std::to_string(id0) +
                             ", one act directory entry: give them different characters or the same acts to step them");
  // Both sides one character, as in the game, share its table: the idling side runs the other's acts.
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
    if (!shared || !idling[s] || (idling[0] && idling[1]))
      c.st(brc_sym_ActDirectory, ActDirectory::table.at(c.ld(player(s), CharacterWork::idno)), act_table(s));
  quiet_checks();
  // The stored keys are turned into pad words before PlayerExecute reads its input.
  keys_to_pads();
  try {
    PlayerExecute(c);
  } catch (const core_trap& e) {
    const std::string what = e.what ? e.what : wasm_rt_strerror(e.code);
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      const uint16_t act = c.ld(player(s), CharacterWork::actno);
      if (act < kActNumbers && c.ld_u32(act_table(s) + 4u * act) == 0)
        throw std::runtime_error("battle_kit: side " + std::to_string(s) + " entered act " + std::to_string(act) +
                                 ", which its act table does not hold (" + what + ")");
    }
    throw std::runtime_error("battle_kit: the players' pass trapped: " + what);
  }
  return {record(0), record(1)};
}

void fight::quiet_checks() {
  // Memoized by code(), so every pass finds the same address for no_check.
  const uint32_t none = code(CORE_FN_NAMED("kit_no_check", no_check, 0));
  // The rows the interrupts and throw checks read, where this release leaves them to the symbols.
  for (auto row : {brc_sym_ExciteChecks, brc_sym_AttackMasks, brc_sym_NearSlashDistances, brc_sym_RespectChecks,
                   brc_sym_CommandThrowTargets, brc_sym_NormalThrowRanges, brc_sym_NormalThrowActs,
                   brc_sym_ThrowDefenderActs, brc_sym_CommandThrowRanges, brc_sym_ThrowerActs, brc_sym_ThrowerTension,
                   brc_sym_ThrowVictimActs, brc_sym_field_counter, brc_sym_PlayerSettingNumbers})
    t.place(row);
  const uint32_t specials = t.place(brc_sym_SpecialChecks);
  // For each character id, zero words in the special-check and no-cancel-check rows get no_check.
  // Words a test set are left as they are.
  for (uint32_t id = 0; id < ActDirectory::table.count; ++id)
    for (uint32_t at : {specials + 4 * id, brc_sym_NoCancelChecks + 4 * id})
      if (c.ld_u32(at) == 0) c.st_u32(at, none);
}

// Answering 0 is how a check starts nothing.
int32_t fight::no_check(Core&, uint32_t) { return 0; }

// Compares all kActNumbers words of the two act tables.
bool fight::same_tables() const {
  for (uint32_t k = 0; k < kActNumbers; ++k)
    if (c.ld_u32(act_table(0) + 4 * k) != c.ld_u32(act_table(1) + 4 * k)) return false;
  return true;
}

// acts gives fresh animations and clears idling, so the flag must be set after it. Every act
// number is then pointed at idle_act, which covers the common acts too.
void fight::idle(uint32_t s) {
  acts(s, {});
  idling[s] = true;
  const uint32_t fn = code(CORE_FN_NAMED("kit_idle_act", idle_act, 0));
  for (uint32_t act = 0; act < kActNumbers; ++act) c.st_u32(act_table(s) + 4 * act, fn);
  c.st(player(s), CharacterWork::cancelflags, CANCEL_COMMON_ACT);
}

// Each call restores the busy mask, so whatever the pass did to cancelflags, no interrupt starts
// anything next field.
void fight::idle_act(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT); }

// Runs n full fields but keeps only side s's record from each; n = 0 returns an empty vector.
std::vector<fight::step> fight::fields(uint32_t s, uint32_t n) {
  std::vector<step> out;
  for (uint32_t k = 0; k < n; ++k) out.push_back(field()[s]);
  return out;
}

// Every value is distinct per side and index: side 1's value 3 is 203, and side 0's chain flag 2
// is 0x1002.
void fight::play_data(uint32_t s) {
  const uint32_t b = play_dat(s);
  c.st(b, PlayDat::marker, PLAY_DAT_MARKER);
  c.st(b, PlayDat::type, uint8_t(PLAY_DAT_SIMPLE + 1));
  for (uint32_t k = 0; k < PlayDat::values.count; ++k)
    c.st(b, PlayDat::values.at(k), int16_t(100 * (s + 1) + k));
  for (uint32_t k = 0; k < ChainTable::flags.count; ++k)
    c.st(PlayDat::chain.in(b), ChainTable::flags.at(k), int32_t(0x1000 * (s + 1) + k));
}

}  // namespace battle_kit
