// Tests only: the roads, the courses a headless run takes from the boot through the title's jobs
// to a screen and on. Each road is its disc (testing/screen_kit.h: the screen's jobs named, its
// files, its executable data), the functions of its own it registers, and the course itself: the
// pads' words for a field and what the course plants before it, from the state the field before left. The road tests
// (title_road_test.cpp, opening_road_test.cpp) and brc-game-runs' rows (testing/game_runs) play the
// same courses.
//
//   title_road: the boot, the title, Start and V S by pad 0, the select with both sides deciding
//     with Circle, the arcade's next step (two humans in versus: the fight, 30), the fight's jobs.
//   opening_road: the boot, the title with the title flag 0x8 planted and its idle count planted
//     ten fields short of the time-out, whose attract turn is the opening film (jobs 4 and 5), then
//     the title again.
//   vs_road: the boot, the title, a versus fight planted and the VS screen (21 to 23) whole, the
//     fight's jobs.
//
//   screen_kit::screen_disc d;        // or a screen test's disc()
//   road_kit::title_road::disc(d);
//   ... open a host over it ...
//   road_kit::title_road::functions(host);
//   road_kit::title_road::course course;
//   each field: const screen_kit::held h = course.next(core, field);
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/boss.h"
#include "game/battle/collision.h"
#include "game/battle/hitstop.h"
#include "game/battle/key_data.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/player_main.h"
#include "game/battle/referee.h"
#include "game/battle/result_displays.h"
#include "game/battle/round.h"
#include "game/battle/score.h"
#include "game/battle/screen.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/js_tokoroten.h"
#include "game/draw/cells.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/fonts.h"
#include "game/draw/play_param.h"
#include "game/effects/bg_layers.h"
#include "game/effects/chase.h"
#include "game/effects/cockpit.h"
#include "game/effects/hit_effects.h"
#include "game/effects/poly_effects.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_kit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/opening_kit.h"
#include "game/menus/pause.h"
#include "game/menus/select.h"
#include "game/menus/title_menu.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/title.h"
#include "game/modes/modes_kit.h"
#include "game/modes/rows/title.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/module.h"
#include "game/flow/fight.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_effects.h"
#include "game/battle/sound_effects.h"
#include "game/flow/startup_jobs.h"
#include "host/common/le.h"
#include "host/core/pad.h"
#include "testing/screen_kit.h"

namespace road_kit {

inline constexpr uint32_t kStart = 0x800, kCircle = 0x20, kDown = 0x4000;

// A screen host over a road's disc with the road's functions, for a run outside a test
// (brc-game-runs): `open` makes the disc and opens the host, `input` gives the pads the course's words
// for the next field. Road is a road's record: `disc(screen_disc&)`, `functions(core_host&)`, `course`.
template <class Road>
class road_host : public screen_kit::screen_host {
 public:
  int open(const std::filesystem::path& iso, char* msg, std::size_t msg_size) {
    screen_kit::screen_disc d;
    Road::disc(d);
    if (screen_kit::screen_host::open(d, iso, msg, msg_size) != 0) return -1;
    Road::functions(host);
    return 0;
  }
  void input(pad_state pads[2]) {
    const screen_kit::held h = course.next(host.core, host.field);
    const uint32_t words[2] = {h.pad0, h.pad1};
    for (int p = 0; p < 2; ++p) {
      pad_clear(&pads[p]);
      pads[p].buttons = uint16_t(words[p]);
    }
  }

  typename Road::course course;
};

// ---- The title road: boot -> title -> character select -> fight ----------------------------------

struct title_road {
  static constexpr int32_t kTitleMainJob = 8;
  static constexpr uint32_t kSelectSets = 83;  // the select file's sets: busts, names, icons, the countdown
  static constexpr int32_t kVoiceFiles = 253;   // + 4 id + variant - 3, and + 4 id the character's own bank
  static constexpr int32_t kFirstStageFile = 240;  // + the stage

  // An object file of one sub-block whose collision and cell tables are empty and whose animation
  // stream ends at once: offset tables ended by the end mark, the stream's end command at 0x40.
  static brc_test::bytes object_file() {
    brc_test::bytes f(0x100, 0);
    const uint32_t words[][2] = {{0x00, 0x10}, {0x04, 0xFFFFFFFF}, {0x10, 0x10}, {0x14, 0x20}, {0x18, 0x30}, {0x1C, 0xFFFFFFFF}};
    for (const auto& w : words) le_put_u32(&f[w[0]], w[1]);
    le_put_u16(&f[0x40], INST_STREAM_END);
    return f;
  }

  // The title's and the select's jobs; the select file; the fight's files for any two characters:
  // the common effects and each character's object file as one empty sub-block, its skill pictures as
  // one texture set, its voices as plain bytes; every stage's file (title_kit puts the voice banks in
  // buffer slots 3 and 4, clear of the stage file's slot 2, which the fight's load reads after the
  // voices are queued).
  static void disc(screen_kit::screen_disc& d) {
    files(d);
    d.extend_executable([](brc_test::boot_image& img) {
      // The settings' time unit: fields a count of the fight's timer, which divides by it.
      img.words("", brc_test::row_addr(brc_sym_GameTimeUnit), {60});
      fight_acts(img);
    });
  }
  // The disc's jobs and files without its executable's fight data (for a disc with fight tables of
  // its own: the demo disc's).
  static void files(screen_kit::screen_disc& d) {
    d.name_job(12, "SelectInit");
    d.name_job(13, "SelectLoad");
    d.name_job(14, "SelectMain");
    d.add_file(SELECT_FILE, screen_kit::screen_file(kSelectSets));
    d.add_file(FIGHT_FILE_EFFECT_COMMON, object_file());
    for (int32_t id = 1; id <= 18; ++id) {
      d.add_file(FIGHT_FILE_SKILL + id, screen_kit::screen_file(1));
      d.add_file(FIGHT_FILE_CHARACTER + 2 * id, object_file());
      d.add_file(FIGHT_FILE_CHARACTER + 2 * id + 1, object_file());
      for (int32_t v = 0; v < 4; ++v) d.add_file(kVoiceFiles + 4 * id + v - 3, title_kit::filler(2048, uint8_t(id + v)));
    }
    // Every stage's file: the bare object sections its set-up links, one layer of one record.
    constexpr uint32_t kSections[13] = {0, 2, 1, 2, 1, 1, 2, 1, 4, 1, 3, 2, 0};
    for (int32_t st = 1; st <= 12; ++st)
      d.add_file(kFirstStageFile + st, stage_kit::file_bytes({{{16, 16}},
                                                              stage_kit::script().group(1, 50, 0).record(0, 0, 0).end(),
                                                              kSections[st]}));
  }

  // The fight's act tables and intro timelines, so that its players stand and its round begins where
  // the kit's executable would leave every act and entry 0: for each character the act directory names a table for, its first kFightActs acts, the
  // engine's common acts at their numbers (their symbols at kit code addresses) and the road's idle
  // act at the others (the acts a character has of its own: its entry, its attacks).
  static constexpr uint32_t kActCode = 0x103000;  // clear of the job table's and the film's code
  static constexpr uint32_t kIdleActAt = kActCode;
  static constexpr uint32_t kFightActs = 100;
  static void fight_acts(brc_test::boot_image& img) {
    brc_test::bytes table(4 * kFightActs, 0);
    for (uint32_t act = 0; act < kFightActs; ++act) le_put_u32(&table[4 * act], kIdleActAt);
    uint32_t at = kActCode + 0x10;
    for (const auto& [act, def] : battle_kit::fight::common_acts()) {
      img.function(def.name, at);
      le_put_u32(&table[4 * act], at);
      at += 0x10;
    }
    // The characters whose modules give the directory a word, by idno, as the game module gathers them.
    const std::span<const core_data> data = core_module_linked().data;
    const uint32_t ids = ActDirectory::table.count;
    const std::vector<const char*> tables = core_data_ref_names(data, brc_sym_ActDirectory, ids);
    const std::vector<const char*> no_cancel = core_data_ref_names(data, brc_sym_NoCancelChecks, ids);
    for (const char* name : tables)
      if (name) img.data("", brc_test::row_named(name).kr, table);
    // The characters' checks the players' pass asks: the Core's no-cancel table names each built
    // character's own (placed by their symbols); the executable's special, excite and respect tables
    // the road's check, which starts nothing.
    for (uint32_t id = 0; id < ids; ++id) {
      if (!tables[id]) continue;
      if (!no_cancel[id])
        throw std::runtime_error("road_kit: character " + std::to_string(id) + " has no no-cancel check");
      img.function(no_cancel[id], at);
      at += 0x10;
    }
    brc_test::bytes checks(4 * (CHARACTER_LAST + 1), 0);
    for (uint32_t id = 0; id <= uint32_t(CHARACTER_LAST); ++id) le_put_u32(&checks[4 * id], kNoCheckAt);
    for (const char* name : {"SpecialChecks", "ExciteChecks", "RespectChecks"})
      img.data("", brc_test::row_named(name).kr, checks);
    // The stage objects' act tables: the idle act at every entry.
    for (const brc_test::row_both& r : brc_test::rows_both()) {
      if (std::string_view(r.name).substr(0, 11) != "StageActTb_") continue;
      brc_test::bytes acts(r.size, 0);
      for (uint32_t i = 0; i + 4 <= r.size; i += 4) le_put_u32(&acts[i], kIdleActAt);
      img.data("", r.kr, acts);
    }
    fight_quiet(img, at);
  }
  // What the fight reads beside its act and check tables, the functions it names from `at` on, 16
  // apart. The motion commands' tables as the battle kit plants them, which no input matches: left
  // all zero, every motion test of the players' pass would walk on through the executable's data.
  static void fight_quiet(brc_test::boot_image& img, uint32_t at) {
    brc_test::bytes quiet(2 * CommandStep::bytes, 0);
    le_put_u16(&quiet[CommandStep::flags.off], battle_kit::kNoDirectionClass);
    le_put_u16(&quiet[CommandStep::window.off], 1);
    le_put_u16(&quiet[CommandStep::bytes + CommandStep::flags.off], CMD_END);
    for (const brc_test::row_both& r : brc_test::rows_both())
      if (std::string_view(r.name).substr(0, 6) == "CmdTb_") img.data("", r.kr, quiet);
    // The round intros' timelines empty (their end mark first).
    brc_test::bytes end(FightControlEntry::bytes, 0);
    le_put_u32(&end[FightControlEntry::n.off], 0xFFFFFFFF);
    for (const char* name : {"HeavenTimeline", "DuelTimeline", "DuelFigureTimeline", "DuelDoubleKoTimeline", "RockTimeline"})
      img.data("", brc_test::row_named(name).kr, end);
    // The stage layers' record setters by drawing variant (bit 0 mirrored, bit 1 wave, bit 2 chase
    // fade), as the boot executable's table holds them; nothing asks for variants 3 and 7.
    const char* const setter_names[8] = {"BG_SpriteSet",   "BG_SpriteSetR",  "BG_SpriteSetW",  nullptr,
                                         "BG_SpriteSetC", "BG_SpriteSetCR", "BG_SpriteSetCW", nullptr};
    brc_test::bytes setters(BgSpriteSetTable::bytes, 0);
    for (uint32_t v = 0; v < 8; ++v) {
      if (!setter_names[v]) continue;
      img.function(setter_names[v], at);
      le_put_u32(&setters[BgSpriteSetTable::setter.at(v).off], at);
      at += 0x10;
    }
    img.data("", brc_test::row_named("BgSpriteSetTable").kr, setters);
  }
  // The idle act: busy with the mask every attack act holds, so no interrupt starts anything.
  static void road_idle_act(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT); }
  static inline const core_fn_def kIdleAct = CORE_FN_AS(ActFn, road_idle_act, kIdleActAt);
  static constexpr uint32_t kNoCheckAt = kActCode + 0x8;
  static int32_t road_no_check(Core&, uint32_t) { return 0; }
  static inline const core_fn_def kNoCheck = CORE_FN_AS(CheckFn, road_no_check, kNoCheckAt);

  // The road's own act and check at their code addresses; the title, the arcade's next step (two
  // humans in versus) and the fight's jobs run as built, straight to the fight.
  static void functions(core_host& h) {
    if (!h.functions.find(kIdleActAt)) h.functions.add(kIdleActAt, &kIdleAct);
    if (!h.functions.find(kNoCheckAt)) h.functions.add(kNoCheckAt, &kNoCheck);
  }

  // The title flag 0x1 planted before the title's first field (the first attract turn taken, so the
  // title shows its menu); counted from the first field of the title's main job (0): Start on pad 0
  // in field 3, Down in 4 (the menu's cursor to V S), Circle in 6; then Circle on both pads in the
  // field after the select's choosing step began; the stage number 0 planted before the fight's
  // first field; nothing else.
  struct course {
    int64_t title = -1;  // the first field of the title's main job
    bool flagged = false, staged = false;
    screen_kit::held next(Core& c, uint32_t field) {
      const uint32_t at = core_addr(c, brc_sym_JobMode);
      const int32_t job = c.ld(at, JobState::mode);
      if (!flagged && job == int32_t(TITLE_JOB)) {
        c.st_u32(core_addr(c, brc_sym_TitleFlags), TITLE_FLAG_STARTED);
        flagged = true;
      }
      if (title < 0 && job == int32_t(kTitleMainJob)) title = field;
      if (job == 14 && c.ld(at, JobState::step) == 4) return {kCircle, kCircle};
      // The arcade's next step entered side 1's home stage; the road's fight keeps the stage number
      // 0, whose stage the disc gives without creatures or effects.
      if (job == 30 && !staged) {
        c.st_u32(core_addr(c, brc_sym_StageNumber), 0);
        staged = true;
      }
      if (title < 0) return {};
      switch (int64_t(field) - title) {
        case 3: return {kStart, 0};
        case 4: return {kDown, 0};
        case 6: return {kCircle, 0};
        default: return {};
      }
    }
  };
};

// ---- The opening road: title -> opening film -> title ---------------------------------------------

struct opening_road {
  static constexpr uint32_t kTitleMainJob = 8;

  static void disc(screen_kit::screen_disc& d) { opening_kit::film_disc(d); }
  static void functions(core_host&) {}

  // No pad pressed and nothing planted: the first title after the boot hands over to the film.
  struct course {
    screen_kit::held next(Core&, uint32_t) { return {}; }
  };
};

// ---- The VS road: title -> VS screen -> fight ------------------------------------------------------

// The title road's disc and functions with the modes kit's VS disc. The course plants the title flag 0x1
// as the title road does, and at the title's main job a versus fight of characters 3 and 7, changing
// to the VS screen (21); its 358 fields and its closing field run into the fight's jobs.
struct vs_road {
  static constexpr int32_t kLeft = 3, kRight = 7;

  static void disc(screen_kit::screen_disc& d) {
    title_road::disc(d);
    modes_kit::vs_disc(d);
  }
  static void functions(core_host& h) { title_road::functions(h); }

  struct course {
    bool flagged = false, sent = false, staged = false;
    screen_kit::held next(Core& c, uint32_t) {
      const uint32_t at = core_addr(c, brc_sym_JobMode);
      const int32_t job = c.ld(at, JobState::mode);
      if (!flagged && job == int32_t(TITLE_JOB)) {
        c.st_u32(core_addr(c, brc_sym_TitleFlags), TITLE_FLAG_STARTED);
        flagged = true;
      }
      if (!sent && job == title_road::kTitleMainJob) {
        c.st(brc_sym_g_info, GameInfo::mode, 0x803u);
        const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
        c.st(ids, PlayerCharacterId::side.at(0), int16_t(kLeft));
        c.st(ids, PlayerCharacterId::side.at(1), int16_t(kRight));
        c.st(at, JobState::mode, 21);
        c.st(at, JobState::step, 0);
        c.st(at, JobState::timer, 0);
        sent = true;
      }
      if (job == 30 && !staged) {
        c.st_u32(core_addr(c, brc_sym_StageNumber), 0);
        staged = true;
      }
      return {};
    }
  };
};

}  // namespace road_kit
