// The characters' check tests' shared fixture, over the characters' kit: the answer of a check that
// starts nothing, the engine's command tables by their motions' names, runners over a table of check
// cases (each case's state applied, then the real dispatcher, each answer named by its case; once per
// kind byte; the instant kill's cases, a character's own guard special), and the contract's look-ups (a module's names with their type,
// the engine's check-table entries, the act-table directory's word).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "game/battle/player_main.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/player_main.h"
#include "game/chars/char_kit.h"

namespace check_kit {

using char_kit::check_result;
using char_kit::via;

// What a check answers when it starts nothing and leaves the attack flags clear.
inline constexpr check_result kNothing{0, -1, false, 0};

// ---- Command tables -------------------------------------------------------------------------------

// A command table's address in this Core (the release's, or where the test placed it).
using table_of = uint32_t (*)(Core& c);
template <const auto& Row>
uint32_t row_at(Core& c) {
  return core_addr(c, Row);
}

// The motions' command tables by the name their row carries (CmdTb_<name>).
namespace motion {
inline constexpr table_of Hadou = row_at<brc_sym_CmdTb_Hadou>;
inline constexpr table_of Hadoux2 = row_at<brc_sym_CmdTb_Hadoux2>;
inline constexpr table_of Syoryu = row_at<brc_sym_CmdTb_Syoryu>;
inline constexpr table_of Tatsumaki = row_at<brc_sym_CmdTb_Tatsumaki>;
inline constexpr table_of Tatsumakix2 = row_at<brc_sym_CmdTb_Tatsumakix2>;
inline constexpr table_of GyakuSyoryu = row_at<brc_sym_CmdTb_GyakuSyoryu>;
inline constexpr table_of Yoga = row_at<brc_sym_CmdTb_Yoga>;
inline constexpr table_of GyakuYoga = row_at<brc_sym_CmdTb_GyakuYoga>;
inline constexpr table_of Yogax2 = row_at<brc_sym_CmdTb_Yogax2>;
inline constexpr table_of FireWheel = row_at<brc_sym_CmdTb_FireWheel>;
inline constexpr table_of HaouSyoko = row_at<brc_sym_CmdTb_HaouSyoko>;
inline constexpr table_of GyakuHaouSyoko = row_at<brc_sym_CmdTb_GyakuHaouSyoko>;
inline constexpr table_of Geiza = row_at<brc_sym_CmdTb_Geiza>;
inline constexpr table_of Kaen = row_at<brc_sym_CmdTb_Kaen>;
inline constexpr table_of GRAY = row_at<brc_sym_CmdTb_GRAY>;
inline constexpr table_of Hard1 = row_at<brc_sym_CmdTb_Hard1>;
inline constexpr table_of GRAY2 = row_at<brc_sym_CmdTb_GRAY2>;
inline constexpr table_of KRK = row_at<brc_sym_CmdTb_KRK>;
inline constexpr table_of SitaSita = row_at<brc_sym_CmdTb_SitaSita>;
inline constexpr table_of Sita = row_at<brc_sym_CmdTb_Sita>;
inline constexpr table_of LeftTAMERight = row_at<brc_sym_CmdTb_LeftTAMERight>;
inline constexpr table_of DownTAMEUp = row_at<brc_sym_CmdTb_DownTAMEUp>;
inline constexpr table_of LeftTAMERight45 = row_at<brc_sym_CmdTb_LeftTAMERight45>;
inline constexpr table_of DownTAMEUp45 = row_at<brc_sym_CmdTb_DownTAMEUp45>;
inline constexpr table_of GCancel = row_at<brc_sym_CmdTb_GCancel>;
inline constexpr table_of StdRight = row_at<brc_sym_CmdTb_StdRight>;
inline constexpr table_of SitRight = row_at<brc_sym_CmdTb_SitRight>;
}  // namespace motion
using namespace motion;  // a test's `using namespace check_kit` names the tables too

// The addresses of these motions' tables, for pad_motions.
inline std::vector<uint32_t> tables(Core& c, const std::vector<table_of>& motions) {
  std::vector<uint32_t> out;
  for (table_of m : motions) out.push_back(m(c));
  return out;
}

// Side 0's input for a special check: these command tables match, these buttons are newly pressed,
// and the side plays kind byte `kind`.
template <class Fight>
void special_input(Fight& f, const std::vector<uint32_t>& matching, uint32_t pressed, uint8_t kind) {
  f.pad_motions(0, matching);
  f.buttons(0, pressed);
  f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), kind);
}
// Side 0's tension gauge and instant-kill mode.
template <class Fight>
void gauge(Fight& f, int16_t tension, uint8_t itigeki) {
  f.c.st(f.data(0), PlayerData::tension, tension);
  f.c.st(f.data(0), PlayerData::itigekimode, itigeki);
}

// ---- A table of cases -----------------------------------------------------------------------------

// Check `v` of side s once per case, each after `set_up(case)` over the fight as it stood
// (char_fight::check_rows); the answers in the cases' order.
template <class Fight, class Case, size_t N, class SetUp>
std::vector<check_result> run_cases(Fight& f, uint32_t s, via v, const Case (&cases)[N], const SetUp& set_up) {
  std::vector<std::function<void()>> states;
  for (const Case& k : cases) states.push_back([&set_up, &k] { set_up(k); });
  return f.check_rows(s, v, states);
}

// The same, each answer against its case's `want`, a miss named by the case's `what`.
template <class Fight, class Case, size_t N, class SetUp>
void expect_cases(Fight& f, uint32_t s, via v, const Case (&cases)[N], const SetUp& set_up) {
  const std::vector<check_result> got = run_cases(f, s, v, cases, set_up);
  ASSERT_EQ(got.size(), N);
  for (size_t i = 0; i < N; ++i) EXPECT_EQ(got[i], cases[i].want) << cases[i].what;
}

// Each answer against its case's act `want` (-1 none): the act started, and the answer 1 for a start,
// 0 for none; a miss named by `name(case)`.
template <class Case, size_t N, class Name>
void expect_started(const std::vector<check_result>& got, const Case (&cases)[N], const Name& name) {
  ASSERT_EQ(got.size(), N);
  for (size_t i = 0; i < N; ++i) {
    EXPECT_EQ(got[i].act, cases[i].want) << name(cases[i]);
    EXPECT_EQ(got[i].result, cases[i].want == -1 ? 0 : 1) << name(cases[i]);
  }
}

// A computer side's case named by its command number and button.
struct by_command {
  template <class Case>
  std::string operator()(const Case& k) const {
    return "command " + std::to_string(k.number) + " button " + std::to_string(k.button);
  }
};

// Check `v` of side s once per case and kind byte, each over the fight as it stood, after
// `set_up(case, kind)`: the act each kind starts is the case's `want[k]` for kinds[k] (0 none, the
// check answering 0), a miss named by the case's `what` and the kind; `also(case, k)` then reads what
// else the check left.
template <class Fight, class Case, size_t N, size_t K, class SetUp, class Also>
void expect_acts_by_kind(Fight& f, uint32_t s, via v, const Case (&cases)[N], const uint8_t (&kinds)[K],
                         const SetUp& set_up, const Also& also) {
  const auto kept = f.keep();
  for (const Case& c : cases)
    for (size_t k = 0; k < K; ++k) {
      f.restore(kept);
      set_up(c, kinds[k]);
      const check_result got = f.check(s, v);
      EXPECT_EQ(got.act, c.want[k] != 0 ? c.want[k] : -1) << c.what << ", kind " << int(kinds[k]);
      EXPECT_EQ(got.result, c.want[k] != 0 ? 1 : 0) << c.what << ", kind " << int(kinds[k]);
      also(c, k);
    }
  f.restore(kept);
}
template <class Fight, class Case, size_t N, size_t K, class SetUp>
void expect_acts_by_kind(Fight& f, uint32_t s, via v, const Case (&cases)[N], const uint8_t (&kinds)[K],
                         const SetUp& set_up) {
  expect_acts_by_kind(f, s, v, cases, kinds, set_up, [](const Case&, size_t) {});
}

// ---- The instant kill -----------------------------------------------------------------------------

// One state of the no-cancel check on a computer side pressing the four buttons: the instant-kill
// mode, the instant-kill record's motion and button answers, whether the side is airborne, and what
// the check does.
struct kill_case {
  const char* what;
  uint8_t mode;
  int32_t motion, button;
  bool air;
  check_result want;
};
template <class Fight, size_t N>
void expect_instant_kill(Fight& f, const kill_case (&cases)[N]) {
  constexpr auto& bits = char_kit::char_fight::kButtonBits;
  expect_cases(f, 0, via::NO_CANCEL, cases, [&f](const kill_case& k) {
    f.cpu_command(0, 0);
    f.buttons(0, bits[0] | bits[1] | bits[2] | bits[3]);
    f.c.st(f.data(0), PlayerData::itigekimode, k.mode);
    f.itigeki_answers(k.motion, k.button);
    if (k.air) f.status(0, STATUS_AIRBORNE);
  });
}

// ---- A character's own guard special ---------------------------------------------------------------

// One state of a guard special a character checks itself, on a computer side pressing Punch and Slash
// together: the tension, the instant-kill mode, whether the side is airborne, the direction held, and
// what the check does.
struct own_guard_case {
  const char* what;
  int16_t tension;
  uint8_t itigeki;
  bool air;
  uint32_t held;
  check_result want;
};
template <class Fight>
void own_guard_state(Fight& f, const own_guard_case& k) {
  constexpr auto& bits = char_kit::char_fight::kButtonBits;
  f.cpu_command(0, 0);
  f.keys(0, k.held, bits[0] | bits[2]);
  f.c.st(f.data(0), PlayerData::tension, k.tension);
  f.c.st(f.data(0), PlayerData::itigekimode, k.itigeki);
  if (k.air) f.status(0, STATUS_AIRBORNE);
}

// ---- The contract ---------------------------------------------------------------------------------

// Every one of `names` registered once in the list with the function type `Type`; a miss names itself.
template <class Type>
void expect_registered_as(std::span<const core_fn_def> list, std::span<const char* const> names) {
  for (const char* name : names) EXPECT_TRUE(char_kit::registered_as<Type>(list, name)) << name;
}
template <class Type>
void expect_registered_as(std::span<const core_fn_def> list, std::initializer_list<const char*> names) {
  expect_registered_as<Type>(list, std::span<const char* const>(names.begin(), names.size()));
}

// The word an engine check table (SpecialChecks, NoCancelChecks ...) holds for character `id`.
template <class Row>
uint32_t check_entry(char_kit::char_fight& f, Row row, uint16_t id) {
  return f.c.ld(core_addr(f.c, row), CheckTable::check.at(id));
}

// The ActionTable row a module's data gives character `id` in the act-table directory ("" none).
inline std::string directory_table(std::span<const core_data> data, uint16_t id) {
  const std::vector<const char*> names = core_data_ref_names(data, brc_sym_ActDirectory, ActDirectory::table.count);
  return id < names.size() && names[id] != nullptr ? names[id] : "";
}

}  // namespace check_kit
