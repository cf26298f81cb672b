// The demo disc's characters (demo_chars.h).
#include "testing/demo_disc/demo_chars.h"

#include <iterator>
#include <string>
#include <vector>

#include "game/battle/anime.h"
#include "game/battle/fight_commands.h"
#include "game/battle/fight_files.h"
#include "game/draw/cells.h"
#include "game/draw/play_param.h"
#include "game/records/battle.h"
#include "host/common/le.h"
#include "testing/core_kit.h"

namespace demo_disc {

namespace {

// Where the object id lists lie: past the maker's code block.
constexpr uint32_t kIdListsAt = 0x160000;
constexpr int32_t kAfterFightIdno = 127;

constexpr uint32_t kAnimations = 256;  // every animation number an act of the Core asks for
constexpr uint8_t kPlayDataType = 4;   // walks of its own; a 256-byte block
constexpr uint32_t kPlayDataBytes = 256;
constexpr uint32_t kEndMark = 0xFFFFFFFF;

// The frame commands the attack uses, by their ids in the demo's command table, and their handlers;
// entry 0's length is a frame header's.
struct command_row {
  uint8_t id;
  const char* handler;
};
constexpr command_row kCommands[] = {{1, "af_SET_DAMAGE"}, {2, "af_SET_LEVEL"}, {3, "af_FAINT"}, {4, "af_SETMARK"}};
constexpr uint32_t kCommandBytes = 4;

enum : uint32_t { IMAGE_STAND = 0, IMAGE_ATTACK = 1 };
// The floor bounces' animations (the common knock-downs' bounce acts play their own numbers) and the
// mark their end sets.
constexpr uint32_t kDownBoundFirst = 76, kDownBoundLast = 78;
// The standing and crouching hit reactions' animations (the common stagger acts play their own numbers).
constexpr uint32_t kStaggerFirst = 37, kStaggerLast = 45;
constexpr uint16_t kBounceEndMark = 0x2;
constexpr uint32_t kGclKindAttack = 1, kGclKindHurt = 2;

using brc_test::bytes;

void put_u16(bytes& b, std::size_t at, uint16_t v) { le_put_u16(&b[at], v); }
void put_u32(bytes& b, std::size_t at, uint32_t v) { le_put_u32(&b[at], v); }

// Appends a piece at the next 16-byte boundary; gives its offset.
uint32_t append(bytes& f, const bytes& piece) {
  f.resize((f.size() + 15) & ~std::size_t(15), 0);
  const uint32_t at = uint32_t(f.size());
  f.insert(f.end(), piece.begin(), piece.end());
  return at;
}

struct box {
  int16_t x, y;
  uint16_t width, height;
  uint32_t kind;
};

// A picture's GCL record: the boxes, the anchor point and the cell number (0, the one picture).
bytes gcl_record(std::initializer_list<box> boxes) {
  bytes r(4 + 12 * boxes.size() + 12, 0);
  put_u32(r, 0, uint32_t(boxes.size()));
  std::size_t at = 4;
  for (const box& b : boxes) {
    put_u16(r, at, uint16_t(b.x));
    put_u16(r, at + 2, uint16_t(b.y));
    put_u16(r, at + 4, b.width);
    put_u16(r, at + 6, b.height);
    put_u32(r, at + 8, b.kind);
    at += 12;
  }
  put_u16(r, at, 128);  // the anchor: the picture's middle
  put_u16(r, at + 2, 128);
  return r;
}

// A GCL table (offsets from itself, linked when a work is set up) of these pictures' records.
bytes gcl_table(const std::vector<bytes>& records) {
  bytes t(4 * records.size() + 4, 0);
  for (std::size_t k = 0; k < records.size(); ++k) put_u32(t, 4 * k, append(t, records[k]));
  put_u32(t, 4 * records.size(), kEndMark);
  return t;
}

// A character's pictures: standing (the hurt box) and attacking (the hurt box and the attack box).
bytes fighter_gcl() {
  const box hurt{kHurtX, kHurtY, kHurtWidth, kHurtHeight, kGclKindHurt};
  const box attack{kAttackX, kAttackY, kAttackWidth, kAttackHeight, kGclKindAttack};
  return gcl_table({gcl_record({hurt}), gcl_record({hurt, attack})});
}

// One frame: its header, then its commands (each kCommandBytes long).
void frame(bytes& s, uint8_t duration, uint32_t image, std::initializer_list<std::pair<uint8_t, uint16_t>> commands = {}) {
  const std::size_t at = s.size();
  s.resize(at + 4 + kCommandBytes * commands.size(), 0);
  s[at] = INST_FRAME;
  s[at + 1] = duration;
  put_u16(s, at + 2, uint16_t(image));
  std::size_t c = at + 4;
  for (const auto& [id, value] : commands) {
    s[c] = id;
    put_u16(s, c + 2, value);
    c += kCommandBytes;
  }
}
// An animation's header: its attack flags; no base damage (the attack's commands give it).
void header(bytes& s, uint32_t flags = 0) {
  const std::size_t at = s.size();
  s.resize(at + INST_HEADER, 0);
  put_u32(s, at, flags);
}
void end(bytes& s, uint8_t mode) {
  const std::size_t at = s.size();
  s.resize(at + 4, 0);
  s[at] = INST_END;
  s[at + 1] = mode;
}

// A character's stream: the play-data block, then every animation: the attack's, and a standing
// loop at every other number.
bytes fighter_stream() {
  bytes s(kPlayDataBytes, 0);
  s[0] = PLAY_DAT_MARKER;
  s[1] = kPlayDataType;
  const auto value = [&s](uint32_t off, int16_t v) { put_u16(s, off, uint16_t(v)); };
  value(2, kWalkForward);
  value(4, kWalkBack);
  value(48, kFaintLimit);
  value(50, kDefence);
  value(52, kGutsRow);
  value(56, 600);  // the default gravity
  for (uint32_t n = 0; n < kAnimations; ++n) {
    if (n == uint32_t(kAttackAnime)) {
      header(s, kAttackFlags);
      frame(s, kAttackStartup, IMAGE_STAND);
      frame(s, kAttackActive, IMAGE_ATTACK, {{1, kAttackDamage}, {2, uint16_t(kAttackLevel)}, {3, 0}});
      frame(s, kAttackRecovery, IMAGE_STAND);
      end(s, 0);  // stops on its last frame: the act then hands the player back to standing
    } else if (n >= kStaggerFirst && n <= kStaggerLast) {
      // A standing or crouching hit reaction: the stagger lasts its frame, then the act stands the
      // player up (or crouches it) again.
      header(s);
      frame(s, kStaggerFields, IMAGE_STAND);
      end(s, 0);
    } else if (n >= kDownBoundFirst && n <= kDownBoundLast) {
      // A bounce on the floor marks its end in its second frame, which lets the fall go on to lying.
      header(s);
      frame(s, 1, IMAGE_STAND);
      frame(s, 1, IMAGE_STAND, {{4, kBounceEndMark}});
      end(s, 0);
    } else {
      header(s);
      frame(s, 1, IMAGE_STAND);
      end(s, ANIME_MODE_LOOP);
    }
  }
  s.resize(s.size() + 2, 0);
  put_u16(s, s.size() - 2, INST_STREAM_END);
  return s;
}

// The after-fight object's stream: one still frame for kAfterFightFields, then it stops (its act
// deletes it once its animation has finished).
bytes after_fight_stream() {
  bytes s;
  header(s);
  frame(s, kAfterFightFields, 0);
  end(s, 0);
  s.resize(s.size() + 2, 0);
  put_u16(s, s.size() - 2, INST_STREAM_END);
  return s;
}

// An object file: its offset table naming one sub-file, whose own table names the GCL table, the
// cell table (one flat picture, a texture-set file) and the animation stream.
bytes object_file(const bytes& gcls, uint8_t colour, const bytes& anims_stream) {
  bytes f(16, 0);
  put_u32(f, 0, 16);
  put_u32(f, 4, kEndMark);
  bytes sub(16, 0);
  put_u32(sub, 12, kEndMark);
  const uint32_t gcl = append(sub, gcls);
  const uint32_t cells = append(sub, screen_kit::screen_file(1, 4, 4, colour));
  const uint32_t anims = append(sub, anims_stream);
  put_u32(sub, 0, gcl);
  put_u32(sub, 4, cells);
  put_u32(sub, 8, anims);
  f.insert(f.end(), sub.begin(), sub.end());
  return f;
}

template <class T>
void put_row(brc_test::boot_image& img, const char* row, uint32_t count, T value) {
  bytes b(count * sizeof(T), 0);
  for (uint32_t k = 0; k < count; ++k)
    for (uint32_t i = 0; i < sizeof(T); ++i) b[k * sizeof(T) + i] = uint8_t(uint64_t(value) >> (8 * i));
  img.data("", brc_test::row_named(row).at(), b);
}

void executable(brc_test::boot_image& img) {
  // The frame commands: each handler at the address the executable names it by.
  bytes commands(brc_test::row_named("AfCommandTable").size, 0);
  put_u32(commands, 4, 4);  // entry 0: a frame header's length
  for (const command_row& k : kCommands) {
    put_u32(commands, 8 * k.id, img.function_at(k.handler));
    put_u32(commands, 8 * k.id + 4, kCommandBytes);
  }
  img.data("", brc_test::row_named("AfCommandTable").at(), commands);
  // Each character's file holds its own sub-file alone: its id list is the character's id.
  const uint32_t characters = brc_test::row_named("ObjIdLists").size / 4;
  bytes lists(4 * characters, 0), ids(4 * characters, 0);
  for (uint32_t k = 0; k < characters; ++k) {
    put_u32(lists, 4 * k, kIdListsAt + 4 * k);
    put_u32(ids, 4 * k, k + 1);
  }
  img.data("", brc_test::row_named("ObjIdLists").at(), lists);
  img.data("", kIdListsAt, ids);
  // The common effects' file holds the after-fight object alone.
  img.words("", brc_test::row_named("ObjIdListDefault").at(), {uint32_t(kAfterFightIdno)});
  // The cockpit objects' acts: the round-win mark's appearing act and its seven letters (the
  // table's last entries a letter too); the after-fight object's, which shows its animation and
  // deletes it when it has finished.
  const char* const marks[] = {"WinMrk_ST", "WinMrk_V", "WinMrk_P", "WinMrk_D", "WinMrk_T",
                               "WinMrk_C",  "WinMrk_S", "WinMrk_R"};
  bytes mark_acts(brc_test::row_named("ActTb_126").size, 0);
  for (uint32_t k = 0; 4 * k < mark_acts.size(); ++k)
    put_u32(mark_acts, 4 * k, img.function_at(marks[k < std::size(marks) ? k : 1]));
  img.data("", brc_test::row_named("ActTb_126").at(), mark_acts);
  img.words("", brc_test::row_named("ActTb_127").at(), {img.function_at("CMNEFFActDef")});
  img.words("", brc_test::row_named("ActTbCommon").at(), {img.function_at("CMNEFFActDef")});
  // The companion JY keeps beside him from the round's start: its acts, so an arcade that draws JY runs.
  img.words("", brc_test::row_named("ActTb_85").at(),
            {img.function_at("JYCOAct_Create"), img.function_at("JYCOAct_Bound"), img.function_at("JYCOAct_Dead"),
             img.function_at("JYEFAct_LeftCoin")});
  // The stand punch alone of the normal attacks, for every character; every attack's animation.
  constexpr uint32_t kStandPunchBit = 0x1;
  put_row<uint32_t>(img, "AttackMasks", brc_test::row_named("AttackMasks").size / 4, kStandPunchBit);
  put_row<uint16_t>(img, "NormalAttackAnimes", brc_test::row_named("NormalAttackAnimes").size / 2, uint16_t(kAttackAnime));
  put_row<uint8_t>(img, "GutsTable", brc_test::row_named("GutsTable").size, kGuts);
  for (const char* row : {"GuardCounterDamage", "GuardCounterDamage26"})
    put_row<int16_t>(img, row, brc_test::row_named(row).size / 2, kGuardBalance);
  bytes stops(4), counters(4), reacts(32, 0);
  for (uint32_t l = 0; l < 4; ++l) {
    stops[l] = uint8_t(kHitStop[l]);
    counters[l] = uint8_t(kCounterHitStop[l]);
    for (uint32_t t = 0; t < 4; ++t) put_u16(reacts, 8 * t + 2 * l, kHitReacts[t][l]);
  }
  img.data("", brc_test::row_named("HitStopTable").at(), stops);
  img.data("", brc_test::row_named("CounterHitStopTable").at(), counters);
  img.data("", brc_test::row_named("HitReactTable").at(), reacts);
  put_row<int16_t>(img, "HitBackTable", 4, int16_t(0));
  // The round-end displays' timelines empty (their end mark first), as the intros' are.
  bytes end_mark(FightControlEntry::bytes, 0);
  put_u32(end_mark, FightControlEntry::n.off, kEndMark);
  for (const char* name : {"WinnerTimeline", "PerfectTimeline", "TimeOverTimeline", "DkoTimeline", "DrawTimeline",
                           "LoseTimeline", "DestroyTimeline", "DestroyZevTimeline"})
    img.data("", brc_test::row_named(name).at(), end_mark);
}

}  // namespace

std::pair<uint16_t, std::string_view> attack_act() { return {kAttackAct, "CmnAct_StandPunch"}; }

bytes character_file(int32_t id) { return object_file(fighter_gcl(), uint8_t(0x80 + id), fighter_stream()); }

void chars(screen_kit::screen_disc& d) {
  for (int32_t id = 1; id <= 18; ++id) {
    const bytes f = character_file(id);
    d.add_file(FIGHT_FILE_CHARACTER + 2 * id, f);
    d.add_file(FIGHT_FILE_CHARACTER + 2 * id + 1, f);
  }
  d.add_file(FIGHT_FILE_EFFECT_COMMON, object_file(gcl_table({gcl_record({})}), 0x70, after_fight_stream()));
  d.extend_executable(executable);
}

}  // namespace demo_disc
