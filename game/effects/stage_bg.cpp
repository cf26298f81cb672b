// The stage's choice, file and set-up: the stage number for the coming fight, the stage file's
// request, linking and textures, the layout script that makes the background records and layers, the
// stage objects each stage places at load, and the tear-down. See stage_bg.h.
#include "game/effects/stage_bg.h"

#include "game/battle/effects.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/draw/cells.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_props.h"
#include "game/effects/stage_weather.h"
#include "game/menus/title_menu.h"
#include "game/records/player.h"
#include "game/runtime/frame.h"
#include "game/runtime/link.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/round.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/stage_bg.h"
#include "game/menus/rows/title_menu.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/system/rows/game_info.h"

namespace {

// Used when no stage is set; it is also the stage whose ZevSHP routines start at load and end in
// BG_End.
constexpr int32_t kDefaultStage = 5;
// Stage files are numbered from here: stage 5 reads file 245.
constexpr int32_t kFirstStageFile = 240;
constexpr int32_t kStageSlot = 2;
// The stage choice that asks for a random stage.
constexpr int32_t kRandomChoice = 19;
// One 32-bit word per layer.
constexpr uint32_t kLayerTableBytes = 4 * BG_LAYERS;
constexpr uint32_t kUnusedTexWord = 63;
// The size of the rain buffer that stage 1 allocates at load.
constexpr uint32_t kRainBytes = 1920;
constexpr int32_t kIdno = 128;  // the first stage-object idno
constexpr int32_t kLinkSide = -2;
// Added to the z of a record whose texture has padding rows.
constexpr ee_f32 kTen{0x41200000u};
// Texture heights are padded up to a power of two no smaller than this.
constexpr int32_t kPadFrom = 8;  // the smallest padded texture height
// One script pixel is 100 world units.
constexpr int32_t kWorldPerPixel = 100;

// Script commands and their sizes.
constexpr uint8_t kCmdRecord = 1, kCmdGroup = 2, kCmdOpaque = 3, kCmdTranslucent = 4, kCmdExtra = 5;
constexpr uint8_t kCmdAnimation = 6, kCmdWave = 10, kCmdMirror = 11, kCmdBlend = 12, kCmdEnd = 0xFF;
// Command 1 takes 8 bytes, command 2 takes 12 and command 5 takes 20; every other command that
// lets the script go on takes 4.
constexpr uint32_t kSizeRecord = 8, kSizeGroup = 12, kSizeExtra = 20, kSizeShort = 4;
// A group's starting translucency, which command-1 records store as 1 and the command-5 record
// stores as it stands.
constexpr int16_t kGroupTranslucent = 2;

// The unlock level's count of stages a random choice picks from (rows 1..n of the home table).
int32_t random_rows(uint8_t level) {
  // Levels 1 to 5 widen the choice from 15 rows to 18; any other level, 0 included, gives 14.
  switch (level) {
    case 1: return 15;
    case 2:
    case 3: return 16;
    case 4: return 17;
    case 5: return 18;
    default: return 14;
  }
}

uint32_t word_at(Core& c, auto row) { return c.ld_u32(core_addr(c, row)); }

int32_t stage_number(Core& c) { return c.ld_s32(core_addr(c, brc_sym_StageNumber)); }

// The runner's state across commands.
struct group {
  // layer, z, parallax, the origin and the translucency come from the latest command 2, with z
  // being its argument times 10.
  int16_t layer = 0;
  int32_t z = 0, parallax = 0;
  int16_t origin_x = 0, origin_y = 0;
  int16_t translucent = 0;
  uint32_t flags = 0;
  uint32_t extra = 0;        // the group's command-5 record, 0 until made
  uint32_t last = 0;         // the latest command 1's record and the command
  // Command 2 resets neither last nor last_command, so a command 5 in a new group can reach back
  // to an earlier group's command 1.
  uint32_t last_command = 0;
};

struct tables {
  // Per-texture tables indexed by texture number: the VQ results, the padding rows above each
  // texture and the padded heights.
  uint32_t vq, heights, sizes;
  // The sprite id of texture 0, so texture n is sprite first + n.
  int32_t first;
  int32_t loaded;  // textures loaded
};

// The padding rows: a texture 20 high, padded to 32, gives 12.
int32_t padded(Core& c, const tables& t, int32_t tex) { return c.ld(t.heights, BgTexHeights::entry.at(uint32_t(tex))); }

// A record of the group from a block on the stack; 0 when the pool is full.
uint32_t make_record(Core& c, const group& g, int32_t sprite, int32_t x, int32_t y, int32_t z) {
  // The block lives on the guest stack only until the record is made.
  guest_frame block(c, BgCreateBlock::bytes, false);
  auto b = c.record<BgCreateBlock>(block.addr());
  b.st(BgCreateBlock::creation, 0u);
  b.st(BgCreateBlock::sprite, int16_t(sprite));
  b.st(BgCreateBlock::x, x);
  b.st(BgCreateBlock::y, y);
  b.st(BgCreateBlock::z, z);
  b.st(BgCreateBlock::parallax, g.parallax);
  return BgWork_Initial(c, g.layer, block.addr());
}

int32_t record_z(const group& g, int32_t pad) {
  // The add goes through singles: a group z of 300 gives 310 for a padded texture.
  return pad != 0 ? ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(g.z) + kTen) : g.z;
}

int32_t sprite_width(Core& c, int32_t sprite) {
  guest_frame size(c, SlotSize::bytes, false);
  // Both the width and the height are written to the stack block; only the width is used.
  PXF_GetSize(c, sprite, SlotSize::width.in(size.addr()), SlotSize::height.in(size.addr()));
  return c.ld(size.addr(), SlotSize::width);
}

// A stage file's fault stops its script where the end command would; the log names the command.
bool refuse(Core& c, uint32_t at, const char* what) {
  // Returns false so that a command handler can end the script with return refuse(...).
  core_note(c, "BG_LoadTexture: the stage script at 0x%08x %s; the script stops there", at, what);
  return false;
}

bool texture_ok(Core& c, const tables& t, uint32_t at, int32_t tex) {
  // Only textures this set-up loaded, 0 to loaded - 1, pass.
  if (tex >= 0 && tex < t.loaded) return true;
  return refuse(c, at, "names a texture the file did not load");
}

// Command 1: one record of the group, mirrored by the group's flag.
bool record_command(Core& c, group& g, const tables& t, uint32_t at) {
  auto cmd = c.record<BgScriptCommand>(at);
  const int16_t tex = cmd.ld(BgScriptCommand::arg);
  const int16_t px = cmd.ld(BgScriptCommand::arg4);
  const int16_t py = cmd.ld(BgScriptCommand::arg6);
  if (!texture_ok(c, t, at, tex)) return false;
  const int32_t sprite = tex + t.first;
  const int32_t w = sprite_width(c, sprite);
  const bool mirrored = (g.flags & BG_MIRRORED) != 0;
  // Worked: px 10, origin_x 50 and a 32-wide sprite give (10 - 50) * 100 = -4000 unmirrored and
  // -(10 + 50 + 32) * 100 = -9200 mirrored.
  const int32_t x = mirrored ? -(px + g.origin_x + w) * kWorldPerPixel : (px - g.origin_x) * kWorldPerPixel;
  const int32_t pad = padded(c, t, tex);
  // Worked: pad 12, origin_y 0 and py 20 give -(12 + 0 + 20) * 100 = -3200.
  const int32_t y = -(pad + g.origin_y + py) * kWorldPerPixel;
  const uint32_t r = make_record(c, g, sprite, x, y, record_z(g, pad));
  if (r == 0) return refuse(c, at, "asks for a 641st background record");
  auto w_ = c.record<BgWork>(r);
  // The group's default of 2 becomes 1; commands 3 and 4 set 0 or 1, which are stored as they are.
  w_.st(BgWork::translucent, int16_t(g.translucent == kGroupTranslucent ? 1 : g.translucent));
  // padded_height takes the full padded height from the sizes table, not the count of padding
  // rows.
  w_.st(BgWork::padded_height, int16_t(c.ld(t.sizes, BgTexHeights::entry.at(uint32_t(tex)))));
  // A texture for which IST_Load returned 0 is flagged not VQ.
  const uint32_t vq_flag = c.ld(t.vq, BgIsVQ::entry.at(uint32_t(tex))) == 0 ? BG_NOT_VQ : 0;
  // The group's wave, mirror and blend flags are ORed onto the flags BgWork_Initial set.
  w_.st(BgWork::flag_word, w_.ld(BgWork::flag_word) | g.flags | vq_flag);
  w_.st(BgWork::y_offset, g.origin_y);
  w_.st(BgWork::x_offset, g.origin_x);
  w_.st(BgWork::base_x, int16_t(mirrored ? -w - px : px));
  w_.st(BgWork::base_y, int16_t(py + pad));
  // Kept for a later command 5.
  g.last = r;
  g.last_command = at;
  return true;
}

// Command 5: the group's one extra record (never mirrored), which remembers its command; it also
// gives the latest command 1's record its unmirrored pixel place.
bool extra_command(Core& c, group& g, const tables& t, uint32_t at) {
  // A group's second command 5 makes nothing, yet it is still consumed as 20 bytes.
  if (g.extra != 0) return true;
  auto cmd = c.record<BgScriptCommand>(at);
  const int16_t tex = cmd.ld(BgScriptCommand::arg);
  const int16_t px = cmd.ld(BgScriptCommand::arg4);
  const int16_t py = cmd.ld(BgScriptCommand::arg6);
  if (!texture_ok(c, t, at, tex)) return false;
  const int32_t pad = padded(c, t, tex);
  const int32_t y = -(pad + g.origin_y + py) * kWorldPerPixel;
  const uint32_t r = make_record(c, g, tex + t.first, (px - g.origin_x) * kWorldPerPixel, y, record_z(g, pad));
  if (r == 0) return refuse(c, at, "asks for a 641st background record");
  g.extra = r;
  // Stored as it stands, so the group's default shows here as 2.
  c.st(r, BgWork::translucent, g.translucent);
  // Both words point at this command itself.
  c.st(r, BgWork::script, at);
  c.st(r, BgWork::script_copy, at);
  // With no command 1 before it the game would write at the bottom of memory; there is nothing to
  // place then.
  if (g.last == 0) return true;
  auto last = c.record<BgWork>(g.last);
  auto one = c.record<BgScriptCommand>(g.last_command);
  last.st(BgWork::y_offset, g.origin_y);
  last.st(BgWork::x_offset, g.origin_x);
  // Rewrites the place that command 1 gave, without its mirroring: base_x is the raw px even in a
  // mirrored group.
  last.st(BgWork::base_x, one.ld(BgScriptCommand::arg4));
  last.st(BgWork::base_y, int16_t(one.ld(BgScriptCommand::arg6) + padded(c, t, one.ld(BgScriptCommand::arg))));
  return true;
}

void register_animation(Core& c, uint32_t at) {
  const uint32_t slots = core_addr(c, brc_sym_LayerAnimSlots);
  // The first slot whose start is 0 takes the command, with its cursor BG_ANIM_STEP bytes on; when
  // every slot is taken the command is ignored. BG_LoadTexture clears the starts before the script
  // runs.
  for (uint32_t i = 0; i < LAYER_ANIM_SLOTS; ++i) {
    auto s = c.record(LayerAnimSlots::slot.at(i).in(slots));
    if (s.ld(LayerAnimSlot::start) != 0) continue;
    s.st(LayerAnimSlot::start, at);
    s.st(LayerAnimSlot::timer, int16_t(0));
    s.st(LayerAnimSlot::wait, int16_t(0));
    s.st(LayerAnimSlot::cursor, at + BG_ANIM_STEP);
    return;
  }
}

void run_script(Core& c, const tables& t) {
  const uint32_t cursor_at = core_addr(c, brc_sym_BgScript);
  group g;
  uint32_t at = c.ld_u32(cursor_at);
  for (;;) {
    // Stored before each command, so once the script stops BgScript holds the command that stopped
    // it: the end, a refused command or an unknown one.
    c.st_u32(cursor_at, at);
    const uint8_t command = c.ld(at, BgScriptCommand::command);
    uint32_t size = kSizeShort;
    switch (command) {
      case kCmdRecord:
        if (!record_command(c, g, t, at)) return;
        size = kSizeRecord;
        break;
      case kCmdGroup: {
        auto cmd = c.record<BgScriptCommand>(at);
        const int16_t layer = cmd.ld(BgScriptCommand::arg);
        // Layer 255's word is -1 (the walk's end) and one past it the counts would land beyond the table.
        if (layer < 0 || layer >= int32_t(BG_LAYERS) - 1) {
          refuse(c, at, "names a layer outside 0-254");
          return;
        }
        g.layer = layer;
        // arg4 counts in tens: 30 gives a z of 300.
        g.z = cmd.ld(BgScriptCommand::arg4) * 10;
        g.parallax = cmd.ld(BgScriptCommand::arg6);
        g.origin_x = cmd.ld(BgScriptCommand::arg8);
        g.origin_y = cmd.ld(BgScriptCommand::arg10);
        // Each group starts with the default translucency, no flags and no extra record; last is
        // kept.
        g.translucent = kGroupTranslucent;
        g.flags = 0;
        g.extra = 0;
        size = kSizeGroup;
        break;
      }
      case kCmdOpaque: g.translucent = 0; break;
      case kCmdTranslucent: g.translucent = 1; break;
      case kCmdExtra:
        if (!extra_command(c, g, t, at)) return;
        size = kSizeExtra;
        break;
      case kCmdAnimation: register_animation(c, at); break;
      // These take 4 bytes and do nothing at load.
      case BG_CMD_WAIT:
      case BG_CMD_SHOW:
      case BG_CMD_HIDE: break;
      case kCmdWave: g.flags |= BG_WAVE; break;
      case kCmdMirror: g.flags |= BG_MIRRORED; break;
      case kCmdBlend: g.flags |= BG_BLEND_1; break;
      case kCmdEnd: return;
      default: refuse(c, at, "holds an unknown command"); return;
    }
    at += size;
  }
}

// The stage objects each stage places at load.
struct placed {
  int32_t idno;
  int32_t x, y;
  uint16_t act = 0;
};

void link_sections(Core& c, std::initializer_list<std::pair<uint32_t, int32_t>> links) {
  const uint32_t sections = core_addr(c, brc_sym_BgSections);
  // Each pair is a section index and the idno its section is linked to.
  for (const auto& [k, idno] : links) ObjLinkSub(c, c.ld(sections, BgSections::section.at(k)), kLinkSide, uint32_t(idno));
}

void create(Core& c, uint32_t block, const placed& p) {
  // Only x, y and act change from one object to the next; the flags and any other fields set in
  // the block carry over to each create.
  c.st(block, EffectCreateParam::x, p.x);
  c.st(block, EffectCreateParam::y, p.y);
  c.st(block, EffectCreateParam::act, p.act);
  // Stage objects are created for player 0.
  EffectCreate(c, 0, p.idno, block);
}

void create_all(Core& c, uint32_t block, uint32_t flags, std::initializer_list<placed> list) {
  c.st(block, EffectCreateParam::flags, int32_t(flags));
  for (const placed& p : list) create(c, block, p);
}

void stage_1(Core& c, uint32_t block) {
  link_sections(c, {{0, kIdno}, {1, kIdno + 1}});
  // Two battle Random draws, made only on stage 1: the first's low 7 bits give 0 to 127 pixels and
  // the second's low bit gives the side. Worked: 300 & 0x7F = 44, so 4400, or -4400 when the
  // second draw is odd.
  const int32_t r = Random(c);
  const int32_t side = Random(c);
  int32_t x = (r & 0x7F) * kWorldPerPixel;
  if ((side & 1) != 0) x = -x;
  create_all(c, block, EFFECT_AT, {{kIdno, x, -3000}});
  create_all(c, block, EFFECT_AT | EFFECT_ACT,
             {{kIdno + 1, -44000, -31600, 1}, {kIdno + 1, -44000, -4000, 4}, {kIdno + 1, -30800, -34800, 2},
              {kIdno + 1, -30800, -2000, 5}, {kIdno + 1, -24000, -32000, 3}, {kIdno + 1, -24000, -6000, 5}});
  // Kept in RainBuffer_ptr; BG_End calls RainEnd on stage 1.
  const uint32_t rain = bg_block_or_trap(dmalloc(c, kRainBytes, 0), "BG_Init", "the rain buffer");
  c.st_u32(core_addr(c, brc_sym_RainBuffer_ptr), rain);
}

// Stage 7's ten pairs of lights and the one between them.
void stage_7(Core& c, uint32_t block) {
  link_sections(c, {{0, kIdno}});
  c.st(block, EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT | EFFECT_ACTWORK | EFFECT_VALUES));
  c.st(block, EffectCreateParam::pushx, 0);
  c.st(block, EffectCreateParam::angle, int16_t(0));
  const uint32_t xs = core_addr(c, brc_sym_Stage7X), ys = core_addr(c, brc_sym_Stage7Y);
  // Each light makes two effects at one point, with act 0 and act i + 1, actvalue2 i and actwork i
  // & 3; the table places are pixels times 100.
  for (uint32_t i = 0; i < STAGE7_LIGHTS; ++i) {
    c.st(block, EffectCreateParam::actvalue2, int32_t(i));
    c.st(block, EffectCreateParam::actwork, int16_t(i & 3));
    const int32_t x = c.ld(xs, Stage7Place::at.at(i)) * kWorldPerPixel;
    const int32_t y = c.ld(ys, Stage7Place::at.at(i)) * kWorldPerPixel;
    create(c, block, {kIdno, x, y, 0});
    create(c, block, {kIdno, x, y, uint16_t(i + 1)});
  }
  // The middle light takes the act after the last pair's, the last index as actvalue2 and an
  // actwork of 1.
  c.st(block, EffectCreateParam::actvalue2, int32_t(STAGE7_LIGHTS - 1));
  c.st(block, EffectCreateParam::actwork, int16_t(1));
  create(c, block, {kIdno, 500, -21200, uint16_t(STAGE7_LIGHTS + 1)});
}

void place_objects(Core& c, int32_t stage) {
  guest_frame frame(c, EffectCreateParam::bytes, true);
  const uint32_t block = frame.addr();
  // Any stage number without a case links and places nothing.
  switch (stage) {
    case 1: stage_1(c, block); break;
    case 2:
    case 4:
    case 9: link_sections(c, {{0, kIdno}}); break;
    case 3: link_sections(c, {{0, kIdno}, {1, kIdno + 1}}); break;
    case 5:
      link_sections(c, {{0, kIdno}});
      ZevSHPInit(c);
      ZevBack(c, 1);
      break;
    case 6:
      link_sections(c, {{0, kIdno}, {1, kIdno + 1}});
      create_all(c, block, EFFECT_AT, {{kIdno + 1, -40000, -17000}});
      break;
    case 7: stage_7(c, block); break;
    case 8:
      link_sections(c, {{0, kIdno}, {1, kIdno + 1}, {2, kIdno + 2}, {3, kIdno + 3}});
      create_all(c, block, EFFECT_AT,
                 {{kIdno, 31600, -26000}, {kIdno, -31600, -26000}, {kIdno + 2, 0, -48200}, {kIdno + 3, 15000, -50000},
                  {kIdno + 3, -15000, -50000}});
      break;
    case 10:
      link_sections(c, {{0, kIdno}, {1, kIdno + 1}, {2, kIdno + 2}});
      create_all(c, block, EFFECT_AT, {{kIdno + 1, 30400, -12500}, {kIdno + 1, 35600, -12000}});
      break;
    case 11:
      // Section 0 is linked twice, to two idnos.
      link_sections(c, {{0, kIdno}, {0, kIdno + 1}, {1, kIdno + 2}});
      create_all(c, block, EFFECT_AT,
                 {{kIdno, 62500, -8800}, {kIdno + 1, 16800, -3600}, {kIdno + 1, 11100, -3100},
                  {kIdno + 1, -55000, -2700}, {kIdno + 2, -64000, -24600}});
      break;
    default: break;
  }
}

// Each in-use record from the pool's start counts in its layer's word and in the total. The total
// starts from 0 at each set-up: carried over from the fight before, it would send the drawing walk
// past this fight's records into cleared ones.
void count_records(Core& c) {
  const uint32_t pool = c.ld_u32(core_addr(c, brc_sym_BgWork_ptr));
  const uint32_t layers = c.ld_u32(core_addr(c, brc_sym_BgLayers_ptr));
  const uint32_t total_at = core_addr(c, brc_sym_BgRecordTotal);
  c.st_u32(total_at, 0);
  for (uint32_t i = 0; i < BG_WORKS; ++i) {
    const uint32_t r = pool + BgWork::bytes * i;
    // The walk stops at the first record that is not live, so records are counted only while they
    // lie packed from the pool's start.
    if ((c.ld(r, BgWork::flags) & BG_LIVE) == 0) break;
    // object_id picks the layer word that is counted.
    const uint32_t entry = BgLayerWords::word.at(uint32_t(c.ld(r, BgWork::object_id))).in(layers);
    c.st_u32(entry, c.ld_u32(entry) + 1);
    c.st_u32(total_at, c.ld_u32(total_at) + 1);
  }
  for (uint32_t n = 0; n < BG_LAYERS; ++n) {
    const uint32_t entry = BgLayerWords::word.at(n).in(layers);
    const uint32_t w = c.ld_u32(entry);
    // Only layers holding a record are marked shown; the -1 end word is already all ones, so the
    // OR leaves it as it is.
    if (w != 0) c.st_u32(entry, w | BG_LAYER_SHOWN);
  }
}

}  // namespace

void SetStageNo(Core& c, int32_t stage) { c.st_u32(core_addr(c, brc_sym_StageNumber), uint32_t(stage)); }

void Enter_Stage_Bg(Core& c) {
  const uint32_t g_info = core_addr(c, brc_sym_g_info);
  const uint32_t mode = c.ld(g_info, GameInfo::mode);
  const int8_t choice = int8_t(c.ld(core_addr(c, brc_sym_sc), SystemControl::stage_choice));
  int32_t index;
  // Outside training and versus, or with no choice made (0, or a value read as a negative byte),
  // the stage is the home stage of the character on the side opposite player_side: side 0 uses
  // side 1's character, and any other side uses side 0's.
  if ((mode & (GAME_MODE_TRAINING | GAME_MODE_VERSUS)) == 0 || choice <= 0) {
    const uint32_t side = c.ld(g_info, GameInfo::player_side) == 0 ? 1 : 0;
    index = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
  } else if (choice == kRandomChoice) {
    const int32_t r = Random(c);
    const uint8_t level = c.ld(core_addr(c, brc_sym_userinfo), UserInfo::phase);
    // Gives rows 1 to the level's count: level 4 and a draw of 40 give 40 % 17 + 1 = 7.
    index = core_rem_s32(r, random_rows(level)) + 1;
  } else {
    index = choice;
  }
  // The row is looked up in HomeStages to get the stage number itself.
  SetStageNo(c, c.ld(core_addr(c, brc_sym_HomeStages), HomeStages::stage.at(uint32_t(index))));
}

void ForeStellBG(Core& c) {
  // bg_tables_alloc runs first, whatever the stage.
  bg_tables_alloc(c, "ForeStellBG");
  const uint32_t stage_at = core_addr(c, brc_sym_StageNumber);
  // A stage of 0 becomes 5 and is stored back, so later readers see 5.
  if (c.ld_s32(stage_at) == 0) c.st_u32(stage_at, uint32_t(kDefaultStage));
  const int32_t stage = c.ld_s32(stage_at);
  c.st_u32(core_addr(c, brc_sym_StageFile), FileReadSelect(c, kFirstStageFile + stage, kStageSlot));
  // Keeps the stage whose file was asked for.
  c.st_u32(core_addr(c, brc_sym_StageRequested), uint32_t(stage));
}

void BG_LoadTextureInit(Core& c) {
  const uint32_t file = word_at(c, brc_sym_StageFile);
  c.st_u32(core_addr(c, brc_sym_BgFileLinked), file);
  // The layer table is zeroed so that each count starts at 0; its last word, -1, ends the drawing
  // walk.
  const uint32_t layers = bg_block_or_trap(smalloc(c, kLayerTableBytes, 0), "BG_LoadTextureInit", "LayerHeaderp");
  c.st_u32(core_addr(c, brc_sym_BgLayers_ptr), layers);
  c.fill(layers, 0, kLayerTableBytes);
  c.st_u32(core_addr(c, brc_sym_BgTexIndex), 0);
  c.st_u32(core_addr(c, brc_sym_BgTexWord), kUnusedTexWord);
  c.st_u32(BgLayerWords::word.at(BG_LAYERS - 1).in(layers), 0xFFFFFFFFu);
  // The file is linked before its header entry is read, and the header is linked before its script
  // and texture entries are read.
  LinkAddrTb(c, file);
  const uint32_t header = c.ld(file, StageFileTable::entry.at(0));
  LinkAddrTb(c, header);
  c.st_u32(core_addr(c, brc_sym_BgScript), c.ld(header, StageFileTable::entry.at(0)));
  const uint32_t sections = core_addr(c, brc_sym_BgSections);
  // Capped at BG_SECTIONS with a logged note; the sections past the cap stay unlinked.
  for (uint32_t k = 0; c.ld(file, StageFileTable::entry.at(k + 2)) != 0; ++k) {
    if (k == BG_SECTIONS) {
      core_note(c, "BG_LoadTextureInit: the stage file at 0x%08x lists more than %u object sections; the rest are not linked",
                file, BG_SECTIONS);
      break;
    }
    c.st(sections, BgSections::section.at(k), c.ld(file, StageFileTable::entry.at(k + 1)));
  }
  // The texture cursor walks a zero-ended list of words from the header's entry 1, 4 bytes a step.
  c.st_u32(core_addr(c, brc_sym_BgTexCursor), StageFileTable::entry.at(1).in(header));
  InitSpriteIdBG(c);
}

void BG_LoadTextureExecute(Core& c) {
  const uint32_t cursor_at = core_addr(c, brc_sym_BgTexCursor);
  const uint32_t index_at = core_addr(c, brc_sym_BgTexIndex);
  const uint32_t first_at = core_addr(c, brc_sym_BgFirstSprite);
  // Nothing to do when there is no texture list, or after an earlier call has finished (index -1).
  if (c.ld_u32(cursor_at) == 0 || c.ld_s32(index_at) == -1) return;
  const uint32_t vq = word_at(c, brc_sym_BgIsVQ_ptr);
  const uint32_t heights = word_at(c, brc_sym_BgHeights_ptr);
  const uint32_t sizes = word_at(c, brc_sym_BgSizes_ptr);
  for (uint32_t cursor = c.ld_u32(cursor_at); c.ld_u32(cursor) != 0; cursor = c.ld_u32(cursor_at)) {
    const int32_t k = c.ld_s32(index_at);
    if (k >= int32_t(BG_TEXTURES)) {
      core_note(c, "BG_LoadTextureExecute: the stage file at 0x%08x holds more than %u textures; the rest are not loaded",
                word_at(c, brc_sym_BgFileLinked), BG_TEXTURES);
      break;
    }
    const int32_t id = GetSpriteIdTopBG(c, 1);
    // BgFirstSprite is set only while it holds -1, so it records the first texture's sprite id.
    if (c.ld_s32(first_at) == -1) c.st_u32(first_at, uint32_t(id));
    c.st(vq, BgIsVQ::entry.at(uint32_t(k)), uint8_t(IST_Load(c, cursor, id, -1)));
    guest_frame size(c, SlotSize::bytes, false);
    PXF_GetSize(c, id, SlotSize::width.in(size.addr()), SlotSize::height.in(size.addr()));
    const int32_t h = c.ld(size.addr(), SlotSize::height);
    // The smallest power of two from 8 up that fits: a height of 20 steps through 8, 16 and 32,
    // storing 12 padding rows and 32; any height of 8 or less gives 8.
    int32_t pad = kPadFrom;
    while (pad < h) pad *= 2;
    c.st(heights, BgTexHeights::entry.at(uint32_t(k)), pad - h);
    c.st(sizes, BgTexHeights::entry.at(uint32_t(k)), pad);
    // The cursor is stored after each texture, so BG_LoadTexture counts only the textures actually
    // loaded, even when the limit breaks the loop.
    c.st_u32(cursor_at, cursor + 4);
    c.st_u32(index_at, uint32_t(k + 1));
  }
  // -1 marks the loading as finished, so a later call returns at once.
  c.st_u32(index_at, 0xFFFFFFFFu);
}

void BG_LoadTexture(Core& c) {
  // Read before loading: the texture count is how far the cursor moved, 4 bytes per texture, so
  // 0x20 bytes make 8.
  const uint32_t first_texture = word_at(c, brc_sym_BgTexCursor);
  BG_LoadTextureExecute(c);
  const uint32_t slots = core_addr(c, brc_sym_LayerAnimSlots);
  // Every slot is freed before the script registers its animations.
  for (uint32_t i = 0; i < LAYER_ANIM_SLOTS; ++i) c.st(LayerAnimSlots::slot.at(i).in(slots), LayerAnimSlot::start, 0u);
  tables t{word_at(c, brc_sym_BgIsVQ_ptr), word_at(c, brc_sym_BgHeights_ptr), word_at(c, brc_sym_BgSizes_ptr),
           c.ld_s32(core_addr(c, brc_sym_BgFirstSprite)),
           int32_t((word_at(c, brc_sym_BgTexCursor) - first_texture) / 4)};
  run_script(c, t);
}

void BG_Init(Core& c) {
  const uint32_t brightness = core_addr(c, brc_sym_BgBrightness);
  // Full brightness, 1.0, for the three depth classes.
  for (uint32_t d = 0; d < 3; ++d) c.st(brightness, BgBrightness::depth_class.at(d), EE_F32_ONE);
  BG_LoadTextureInit(c);
  BG_LoadTexture(c);
  const int32_t stage = stage_number(c);
  // The objects come after the script and before the counts, and the counts cover only the
  // background records.
  place_objects(c, stage);
  count_records(c);
  // Stage 3 runs Gray_Exe once the records are counted.
  if (stage == 3) Gray_Exe(c);
}

void BG_End(Core& c) {
  const int32_t stage = stage_number(c);
  // Ends the load-time helpers: stage 5's ZevSHP and stage 1's rain.
  if (stage == kDefaultStage) ZevSHPEnd(c);
  if (stage == 1) RainEnd(c);
  const uint32_t layers_at = core_addr(c, brc_sym_BgLayers_ptr);
  if (c.ld_u32(layers_at) != 0) {
    dfree(c, c.ld_u32(layers_at));
    // Zeroed so that a second BG_End frees nothing.
    c.st_u32(layers_at, 0);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(SetStageNo, 0x134978),
    CORE_FN(Enter_Stage_Bg, 0x1319B8),
    CORE_FN(ForeStellBG, 0x134F50),
    CORE_FN(BG_LoadTextureInit, 0x1347F0),
    CORE_FN(BG_LoadTextureExecute, 0x134980),
    CORE_FN(BG_LoadTexture, 0x134AD0),
    CORE_FN(BG_Init, 0x134F98),
    CORE_FN(BG_End, 0x135730),
};
// The places of the stage 7 lights, put into guest data under their symbols.
const core_data kData[] = {{brc_sym_Stage7X, kStage7X.data(), uint32_t(kStage7X.size())}, {brc_sym_Stage7Y, kStage7Y.data(), uint32_t(kStage7Y.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_stage_bg = kFunctions;
const std::span<const core_data> brc_data_stage_bg = kData;
