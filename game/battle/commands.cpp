// Command input matching (commands.h).
#include "game/battle/commands.h"

#include "game/battle/buttons.h"
#include "game/battle/cpu.h"
#include "game/records/battle.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/keys.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

uint32_t KeyDataLRFlip(Core&, uint32_t code, uint32_t facing) {
  if (facing != 0) return code;
  const uint32_t horizontal = code & 0xF0;
  if (horizontal == DIR_LEFT) return code + DIR_RIGHT;
  if (horizontal == DIR_RIGHT) return code - DIR_RIGHT;
  return code;
}

int32_t KeyRight(Core&, uint32_t code) { return ((code - DIR_RIGHT) & 0xFF) < 3 ? 1 : 0; }
int32_t KeyLeft(Core&, uint32_t code) { return (code & 0xFF) < 3 ? 1 : 0; }

namespace {

// Codes relative to the facing: DIR_LEFT is back, DIR_RIGHT forward.
constexpr uint8_t BACK = DIR_LEFT, FORWARD = DIR_RIGHT;

// A side's ring read from the newest entry back, relative to the work's key facing (the facing drawn
// while airborne, else the side the opponent stands on). The ring holds DIRECTION_RING entries and a
// read wraps only once: an entry DIRECTION_RING or more back is not there, and the walk that wants it
// fails. (A cleared ring's entries last 0 fields, so without that bound a walk could circle forever.)
struct ring_reader {
  Core& c;
  rec_addr<DirectionRing> base;
  int32_t newest;
  uint8_t facing;

  ring_reader(Core& core, uint32_t work) : c(core) {
    const uint32_t side = c.ld(work, CharacterWork::side);
    base = DirectionHistory::side.at(side).in(core_addr(c, brc_sym_DirectionHistory));
    newest = c.ld_s32(core_addr(c, brc_sym_DirectionIndex) + side * 4);
    facing = (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0 ? c.ld(work, CharacterWork::direction)
                                                                      : c.ld(work, CharacterWork::keydirection);
  }
  // The address of the entry k before the newest; k < DIRECTION_RING.
  uint32_t at(uint32_t k) const {
    int32_t i = newest - int32_t(k);
    if (i < 0) i += int32_t(DIRECTION_RING);
    return DirectionRing::entry.at(uint32_t(i)).in(base);
  }
  uint8_t raw(uint32_t k) const { return c.ld(at(k), DirectionEntry::code); }
  uint8_t code(uint32_t k) const { return uint8_t(KeyDataLRFlip(c, raw(k), facing)); }
  int32_t count(uint32_t k) const { return c.ld(at(k), DirectionEntry::count); }
};

bool class_matches(uint32_t cls, uint8_t code) {
  switch (cls) {
    case CMD_ANY: return true;
    case CMD_NEUTRAL: return code == 0x20;
    case CMD_BACK: return code == 0x00;
    case CMD_DOWN_BACK: return code == 0x01;
    case CMD_DOWN: return code == 0x21;
    case CMD_DOWN_FORWARD: return code == 0x11;
    case CMD_FORWARD: return code == 0x10;
    case CMD_UP_FORWARD: return code == 0x12;
    case CMD_UP: return code == 0x22;
    case CMD_UP_BACK: return code == 0x02;
    case CMD_ANY_DOWN: return code == 0x01 || code == 0x11 || code == 0x21;
    case CMD_ANY_UP: return code == 0x02 || code == 0x12 || code == 0x22;
    case CMD_NOT_DOWN: return code != 0x01 && code != 0x11 && code != 0x21;
    case CMD_ANY_BACK: return code == 0x00 || code == 0x01 || code == 0x02;
    case CMD_ANY_FORWARD: return code == 0x10 || code == 0x11 || code == 0x12;
    default: return false;
  }
}

// The matcher's walk: the cursor k (the entry under test), the current step, its budget of fields,
// and whether the cursor entry's count is still to be charged.
class matcher {
 public:
  matcher(Core& c, uint32_t work, uint32_t table) : c_(c), ring_(c, work), step_(table) {}

  int32_t run() {
    load_step();
    budget_ = window();
    if ((flags_ & CMD_INCLUSIVE) != 0) {
      budget_ -= ring_.count(0);
      if (budget_ < 0) return 0;
    }
    for (;;) {
      if (k_ >= DIRECTION_RING) return 0;
      const uint32_t cls = flags_ & 0xFF;
      bool match = false;
      if (cls > CMD_ANY_FORWARD) {
        if (cls == CMD_END) return 1;
        if ((flags_ & CMD_HOLD) != 0) return 0;
      } else {
        match = class_matches(cls, ring_.code(k_));
      }
      if ((flags_ & CMD_HOLD) != 0) {
        if (!match) return 0;
        budget_ -= ring_.count(k_);
        if (budget_ < 1) return 1;
        ++k_;
        fresh_ = true;
      } else if ((flags_ & CMD_INCLUSIVE) == 0) {
        if (match) {
          // The next step tests this same entry first.
          if (next_is_end()) return 1;
          budget_ = window();
          fresh_ = true;
        } else {
          budget_ -= ring_.count(k_);
          if (budget_ < 1) return 0;
          ++k_;
          fresh_ = false;
        }
      } else {
        const int32_t r = inclusive(cls, match);
        if (r >= 0) return r;
      }
    }
  }

 private:
  void load_step() { flags_ = c_.ld(step_, CommandStep::flags); }
  int32_t window() const { return c_.ld(step_, CommandStep::window); }
  // Moves to the next step: true when it is the table's end.
  bool next_is_end() {
    step_ += CommandStep::bytes;
    load_step();
    return (flags_ & 0xFF) == CMD_END;
  }
  // Charges entry p; false when that overdraws the budget or p is past the ring.
  bool charge(uint32_t p) {
    if (p >= DIRECTION_RING) return false;
    budget_ -= ring_.count(p);
    return budget_ >= 0;
  }
  // The next step begins at entry p. Returns 1 or 0 for an answer, -1 to go on.
  int32_t advance(uint32_t p) {
    if (next_is_end()) return 1;
    budget_ = window();
    fresh_ = false;
    if ((flags_ & CMD_INCLUSIVE) != 0 && !charge(p)) return 0;
    k_ = p;
    return -1;
  }
  // An inclusive step at the cursor: -1 to go on, else the answer.
  int32_t inclusive(uint32_t cls, bool match) {
    if (!match) {
      if (fresh_) return advance(k_);  // passed over
      if (!charge(k_ + 1)) return 0;
      ++k_;
      fresh_ = false;
      return -1;
    }
    // The run of matching entries is consumed; the cursor's own count is charged unless it was on
    // arrival.
    uint32_t j = k_ + 1;
    if (fresh_) {
      if (!charge(k_)) return 0;
    } else {
      if (j >= DIRECTION_RING) return 0;
      if (!class_matches(cls, ring_.code(j))) return advance(j);
      if (!charge(j)) return 0;
      ++j;
    }
    for (;;) {
      if (j >= DIRECTION_RING) return 0;
      if (!class_matches(cls, ring_.code(j))) return advance(j);
      if (!charge(j)) return 0;
      ++j;
    }
  }

  Core& c_;
  ring_reader ring_;
  uint32_t step_;
  uint16_t flags_ = 0;
  int32_t budget_ = 0;
  uint32_t k_ = 0;
  bool fresh_ = false;
};

constexpr int32_t TAP_FIELDS = 12;  // both taps and the release between them

// A double tap in the direction `tap` (BACK or FORWARD), the second tap beginning this field.
int32_t double_tap(Core& c, uint32_t work, uint8_t tap) {
  const ring_reader ring(c, work);
  if (ring.code(0) != tap || ring.count(0) != 1) return 0;
  // For a dash, a side whose kind bit is set lets go by leaning up as well.
  const uint32_t side = c.ld(work, CharacterWork::side);
  const bool up_releases =
      tap == FORWARD && (c.ld_u8(UserInfo::character_kind.at(side).in(brc_sym_userinfo)) & 1) != 0;
  const uint8_t up_tap = uint8_t(tap | DIR_UP);
  int32_t fields = ring.count(0);
  bool released = false;
  for (uint32_t k = 1; k < DIRECTION_RING; ++k) {
    fields += ring.count(k);
    if (fields > TAP_FIELDS) return 0;
    if ((ring.raw(k) & DIR_DOWN) != 0) return 0;
    const uint8_t code = ring.code(k);
    if (code == 0x20 || (up_releases && (code == 0x22 || code == 0x12))) {
      released = true;
    } else if (released && (code == tap || code == up_tap)) {
      return 1;
    }
  }
  return 0;
}

// A named motion: a computer side that chose the motion's number passes it (-1).
int32_t motion(Core& c, uint32_t work, uint8_t number, uint32_t table) {
  if (side_is_cpu(c, work)) return c.ld(cpu_state_of(c, work), CpuState::command_number) == number ? -1 : 0;
  return IsCommand(c, work, table);
}

// Forward and down as a computer side holds them (exactly `want` of the two), else the table.
int32_t lean(Core& c, uint32_t work, uint32_t want, uint32_t table) {
  if (side_is_cpu(c, work)) {
    const uint32_t held = c.ld(key_state_of(c, work), KeyState::held);
    return (held & (KEY_DOWN | KEY_FORWARD)) == want ? 1 : 0;
  }
  return IsCommand(c, work, table);
}

}  // namespace

int32_t IsCommand(Core& c, uint32_t work, uint32_t table) {
  if (side_is_cpu(c, work)) return 0;
  matcher m(c, work, table);
  return m.run();
}

int32_t IsDash(Core& c, uint32_t work) {
  if (side_is_cpu(c, work)) return c.ld(cpu_state_of(c, work), CpuState::move) == CPU_MOVE_DASH ? 1 : 0;
  return double_tap(c, work, FORWARD);
}

int32_t IsBackStep(Core& c, uint32_t work) {
  if (side_is_cpu(c, work)) return c.ld(cpu_state_of(c, work), CpuState::move) == CPU_MOVE_BACK_STEP ? 1 : 0;
  return double_tap(c, work, BACK);
}

int32_t IsHadou(Core& c, uint32_t w) { return motion(c, w, 1, core_addr(c, brc_sym_CmdTb_Hadou)); }
int32_t IsSyoryu(Core& c, uint32_t w) { return motion(c, w, 2, core_addr(c, brc_sym_CmdTb_Syoryu)); }
int32_t IsTatsumaki(Core& c, uint32_t w) { return motion(c, w, 3, core_addr(c, brc_sym_CmdTb_Tatsumaki)); }
int32_t IsHadoux2(Core& c, uint32_t w) { return motion(c, w, 4, core_addr(c, brc_sym_CmdTb_Hadoux2)); }
int32_t IsTatsumakix2(Core& c, uint32_t w) { return motion(c, w, 6, core_addr(c, brc_sym_CmdTb_Tatsumakix2)); }
int32_t IsGyakuSyoryu(Core& c, uint32_t w) { return motion(c, w, 7, core_addr(c, brc_sym_CmdTb_GyakuSyoryu)); }
int32_t IsYoga(Core& c, uint32_t w) { return motion(c, w, 8, core_addr(c, brc_sym_CmdTb_Yoga)); }
int32_t IsGyakuYoga(Core& c, uint32_t w) { return motion(c, w, 9, core_addr(c, brc_sym_CmdTb_GyakuYoga)); }
int32_t IsYogax2(Core& c, uint32_t w) { return motion(c, w, 10, core_addr(c, brc_sym_CmdTb_Yogax2)); }
int32_t IsGyakuYogax2(Core& c, uint32_t w) { return motion(c, w, 11, core_addr(c, brc_sym_CmdTb_GyakuYogax2)); }
int32_t IsFireWheel(Core& c, uint32_t w) { return motion(c, w, 12, core_addr(c, brc_sym_CmdTb_FireWheel)); }
int32_t IsGeiza(Core& c, uint32_t w) { return motion(c, w, 14, core_addr(c, brc_sym_CmdTb_Geiza)); }
int32_t IsLeftTAMERight(Core& c, uint32_t w) { return motion(c, w, 15, core_addr(c, brc_sym_CmdTb_LeftTAMERight)); }
int32_t IsLeftRight(Core& c, uint32_t w) { return motion(c, w, 15, core_addr(c, brc_sym_CmdTb_LeftRight)); }
int32_t IsLeftTAMERight45(Core& c, uint32_t w) {
  return motion(c, w, 15, core_addr(c, brc_sym_CmdTb_LeftTAMERight45));
}
int32_t IsLeftTAMERight60(Core& c, uint32_t w) {
  return motion(c, w, 15, core_addr(c, brc_sym_CmdTb_LeftTAMERight60));
}
int32_t IsDownTAMEUp(Core& c, uint32_t w) { return motion(c, w, 16, core_addr(c, brc_sym_CmdTb_DownTAMEUp)); }
int32_t IsDownTAMEUp45(Core& c, uint32_t w) { return motion(c, w, 16, core_addr(c, brc_sym_CmdTb_DownTAMEUp45)); }
int32_t IsDownTAMEUp60(Core& c, uint32_t w) { return motion(c, w, 16, core_addr(c, brc_sym_CmdTb_DownTAMEUp60)); }
int32_t IsSitaSita(Core& c, uint32_t w) { return motion(c, w, 17, core_addr(c, brc_sym_CmdTb_SitaSita)); }
int32_t IsSita(Core& c, uint32_t w) { return motion(c, w, 17, core_addr(c, brc_sym_CmdTb_Sita)); }
int32_t IsKaen(Core& c, uint32_t w) { return motion(c, w, 18, core_addr(c, brc_sym_CmdTb_Kaen)); }
int32_t IsGRAY(Core& c, uint32_t w) { return motion(c, w, 19, core_addr(c, brc_sym_CmdTb_GRAY)); }
int32_t IsHard1(Core& c, uint32_t w) { return motion(c, w, 20, core_addr(c, brc_sym_CmdTb_Hard1)); }
int32_t IsGyakuHaouSyoko(Core& c, uint32_t w) { return motion(c, w, 21, core_addr(c, brc_sym_CmdTb_GyakuHaouSyoko)); }
int32_t IsKRK(Core& c, uint32_t w) { return motion(c, w, 24, core_addr(c, brc_sym_CmdTb_KRK)); }

int32_t IsStdRight(Core& c, uint32_t work) {
  return lean(c, work, KEY_FORWARD, core_addr(c, brc_sym_CmdTb_StdRight));
}
int32_t IsSitRight(Core& c, uint32_t work) {
  return lean(c, work, KEY_DOWN | KEY_FORWARD, core_addr(c, brc_sym_CmdTb_SitRight));
}

int32_t IsStdLeft(Core& c, uint32_t work) { return IsCommand(c, work, core_addr(c, brc_sym_CmdTb_StdLeft)); }
int32_t IsGCancel(Core& c, uint32_t work) { return IsCommand(c, work, core_addr(c, brc_sym_CmdTb_GCancel)); }
int32_t IsHighJump(Core& c, uint32_t work) { return IsCommand(c, work, core_addr(c, brc_sym_CmdTb_HighJump)); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(IsCommand, 0),         CORE_FN(IsDash, 0),           CORE_FN(IsBackStep, 0),
    CORE_FN(IsHadou, 0),           CORE_FN(IsSyoryu, 0),         CORE_FN(IsTatsumaki, 0),
    CORE_FN(IsHadoux2, 0),         CORE_FN(IsTatsumakix2, 0),    CORE_FN(IsGyakuSyoryu, 0),
    CORE_FN(IsYoga, 0),            CORE_FN(IsGyakuYoga, 0),      CORE_FN(IsYogax2, 0),
    CORE_FN(IsGyakuYogax2, 0),     CORE_FN(IsFireWheel, 0),      CORE_FN(IsGeiza, 0),
    CORE_FN(IsLeftTAMERight, 0),   CORE_FN(IsLeftRight, 0),      CORE_FN(IsLeftTAMERight45, 0),
    CORE_FN(IsLeftTAMERight60, 0), CORE_FN(IsDownTAMEUp, 0),     CORE_FN(IsDownTAMEUp45, 0),
    CORE_FN(IsDownTAMEUp60, 0),    CORE_FN(IsSitaSita, 0),       CORE_FN(IsSita, 0),
    CORE_FN(IsKaen, 0),            CORE_FN(IsGRAY, 0),           CORE_FN(IsHard1, 0),
    CORE_FN(IsGyakuHaouSyoko, 0),  CORE_FN(IsKRK, 0),            CORE_FN(IsStdRight, 0),
    CORE_FN(IsSitRight, 0),        CORE_FN(IsStdLeft, 0),        CORE_FN(IsGCancel, 0),
    CORE_FN(IsHighJump, 0),        CORE_FN(KeyDataLRFlip, 0),    CORE_FN(KeyRight, 0),
    CORE_FN(KeyLeft, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_commands = kFunctions;
