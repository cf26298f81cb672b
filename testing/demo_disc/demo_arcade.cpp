// The demo disc's arcade fight past the stage display (demo_arcade.h).
#include "testing/demo_disc/demo_arcade.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/battle/cpu.h"
#include "game/battle/cpu_actions.h"
#include "game/battle/fight_commands.h"
#include "game/battle/rows/cpu.h"
#include "game/battle/rows/round_flow.h"
#include "game/modes/modes_kit.h"
#include "host/common/le.h"
#include "host/core/pad.h"
#include "host/play/script.h"
#include "testing/core_kit.h"

namespace demo_disc {

namespace {

// The computer's tables in the maker's block: the one entry of a think table, then its end (a weight
// of 0), each naming its action by the address given it here.
void think_tables(brc_test::boot_image& img) {
  for (const brc_test::row_both& r : brc_test::rows_both())
    for (const uint32_t a : {r.kr, r.jp})
      if (a != CORE_ADDR_UNBOUND && a < kCpuEnd && a + r.size > kCpuAt)
        throw std::runtime_error(std::string("demo_disc: the row ") + r.name + " lies in the computer's block");
  uint32_t code = kCpuAt;
  const auto place = [&img, &code](const char* name) {
    if (img.names(name)) throw std::runtime_error(std::string("demo_disc: ") + name + " is named twice");
    img.function(name, code);
    code += 0x10;
    return code - 0x10;
  };
  const uint32_t ground_action = place(kGroundAction), air_action = place(kAirAction);
  const auto table = [](uint32_t action, int16_t reach, int32_t command) {
    brc_test::bytes t(2 * CpuThinkEntry::bytes, 0);
    le_put_u16(&t[CpuThinkEntry::weight.off], 1);
    le_put_u16(&t[CpuThinkEntry::max_x.off], uint16_t(reach));  // from 0 pixels in front (min_x 0)
    le_put_u32(&t[CpuThinkEntry::action.off], action);
    le_put_u32(&t[CpuThinkEntry::command.off], uint32_t(command));
    return t;
  };
  img.data("", kGroundThink, table(ground_action, kCpuReach, CPU_KEY_PUNCH));
  img.data("", kAirThink, table(air_action, 0, 0));
  // Every character's directory word names the one table of its stance.
  brc_test::bytes ground(brc_test::row_named("CpuThinkGround").size, 0), air(brc_test::row_named("CpuThinkAir").size, 0);
  for (std::size_t k = 0; k + 4 <= ground.size(); k += 4) le_put_u32(&ground[k], kGroundThink);
  for (std::size_t k = 0; k + 4 <= air.size(); k += 4) le_put_u32(&air[k], kAirThink);
  img.data("", brc_test::row_addr(brc_sym_CpuThinkGround), ground);
  img.data("", brc_test::row_addr(brc_sym_CpuThinkAir), air);
  // The level's base and pace by difficulty; the guard chance's rows (a base of 0 and a divisor of 1:
  // the computer guards only once its first adjuster is full, on one draw in 256).
  brc_test::bytes base(std::size(kLevelBase)), pace(std::size(kLevelBase), kLevelPace);
  for (std::size_t d = 0; d < base.size(); ++d) base[d] = kLevelBase[d];
  img.data("", brc_test::row_addr(brc_sym_CpuLevelBase), base);
  img.data("", brc_test::row_addr(brc_sym_CpuLevelPace), pace);
  brc_test::bytes guard(CPU_GUARD_ROWS * CpuGuardRow::bytes, 0);
  for (uint32_t row = 0; row < CPU_GUARD_ROWS; ++row) guard[row * CpuGuardRow::bytes + CpuGuardRow::divisor.off] = 1;
  img.data("", brc_test::row_addr(brc_sym_CpuGuardTable), guard);
}

}  // namespace

void arcade_fight(screen_kit::screen_disc& d) {
  modes_kit::vs_disc(d);
  d.extend_executable([](brc_test::boot_image& img) {
    // The round times the options offer, in counts of the fight's timer, so the round's time runs.
    brc_test::bytes times(4 * std::size(kRoundTimes), 0);
    for (std::size_t k = 0; k < std::size(kRoundTimes); ++k) le_put_u32(&times[4 * k], uint32_t(kRoundTimes[k]));
    img.data("", brc_test::row_addr(brc_sym_TimeLimits), times);
    think_tables(img);
  });
}

brc_test::bytes bank_b_sound(uint32_t k) {
  // Two ADPCM blocks (a shift-and-filter byte, a flag byte, 14 data bytes); the second ends the sound.
  brc_test::bytes s(kBankBSoundBytes, uint8_t(0x10 + k));
  for (uint32_t b = 0; b < kBankBSoundBytes; b += 16) {
    s[b] = 0;
    s[b + 1] = b + 16 == kBankBSoundBytes ? 0x01 : 0x00;
  }
  return s;
}

brc_test::bytes music_track(int32_t track) {
  brc_test::bytes m(kTrackSectors * 2048, uint8_t(track));
  for (std::size_t b = 0; b < m.size(); b += 16) m[b] = m[b + 1] = 0;
  return m;
}

void arcade_sound(screen_kit::screen_disc& d) {
  const uint32_t table = 4 * (kBankBSounds + 1);
  brc_test::bytes bank(2048, 0);
  if (table + kBankBSounds * kBankBSoundBytes > bank.size())
    throw std::runtime_error("demo_disc: bank B outgrows its sector");
  for (uint32_t k = 0; k <= kBankBSounds; ++k) le_put_u32(&bank[4 * k], table + k * kBankBSoundBytes);
  for (uint32_t k = 0; k < kBankBSounds; ++k) {
    const brc_test::bytes s = bank_b_sound(k);
    std::copy(s.begin(), s.end(), bank.begin() + table + k * kBankBSoundBytes);
  }
  d.add_file(kBankBFile, bank);
  for (const int32_t track : {kSelectTrack, kWinnerTrack}) d.add_file(track - 1, music_track(track));
  d.extend_executable([](brc_test::boot_image& img) {
    // Each timeline: its one call in the window of one counter value, then the end mark.
    const auto timeline = [&img](const char* row, int32_t n, const char* command, int32_t at) {
      brc_test::bytes t(2 * FightControlEntry::bytes, 0);
      le_put_u32(&t[FightControlEntry::n.off], uint32_t(n));
      le_put_u32(&t[FightControlEntry::func.off], img.function_at(command));
      le_put_u16(&t[FightControlEntry::first.off], uint16_t(at));
      le_put_u16(&t[FightControlEntry::end.off], uint16_t(at + 1));
      le_put_u32(&t[FightControlEntry::bytes + FightControlEntry::n.off], 0xFFFFFFFF);
      img.data("", brc_test::row_named(row).at(), t);
    };
    timeline("DuelTimeline", 0, "Cmd_ReqSeNum", kRoundCallAt);
    timeline("RockTimeline", kGoCall, "Cmd_ReqSe", kGoCallAt);
  });
}

const char* arcade_script() { return BRC_DEMO_ARCADE_SCRIPT; }

arcade_host::~arcade_host() { bcs_free(script_); }

int arcade_host::open(const std::filesystem::path& folder, char* msg, std::size_t msg_size, FILE* log) {
  script_ = bcs_load(arcade_script(), msg, msg_size);
  if (!script_) return -1;
  return demo_host::open(folder, msg, msg_size, log);
}

void arcade_host::input(pad_state pads[2]) { bcs_play_to(script_, uint64_t(host.vblank) + 1, &pads[0], &pads[1]); }

}  // namespace demo_disc
