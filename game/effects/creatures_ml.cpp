// The pigeons of the ML stage; see creatures_ml.h.
#include "game/effects/creatures_ml.h"

#include <array>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/movement.h"
#include "game/records/battle.h"
#include "game/effects/creatures.h"
#include "game/effects/rows/creatures_ml.h"

namespace {

// What a standing pigeon does next: an action act by the draw's low two bits.
struct PigeonChoices : brc_record<PigeonChoices> {
  // Four one-byte act numbers at offset 0, read at index r & 3.
  static constexpr field_array<uint8_t, 4> act{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(PigeonChoices, act);
// Registered in kData under brc_sym_PigeonChoices; with r & 3 = 2, a standing pigeon asks for act
// 6.
constexpr std::array<uint8_t, 4> kChoiceBytes = {1, 3, 6, 7};

constexpr int16_t kDecideAfter = 30;      // walking fields before the draws begin
constexpr int32_t kTurnBelowX = 42000;    // walking to -x, it turns below here
// TakeOff hands over to FlyUp once acttime exceeds this.
constexpr int16_t kTakeOffFields = 20;
// FlyUp flags the pigeon for deletion once posy falls below this.
constexpr int32_t kGoneAboveY = -99999;
// FlyUp clamps xspeed to ±1000, and FlyDown flies at exactly that.
constexpr int32_t kFlyInSpeed = 1000;
constexpr int32_t kLandWithin = 30000;    // the fly-in glides in from this far from the target x
constexpr int32_t kSlowWithin = 5000;     // its fall slows this far above the target height

int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

void start(Core& c, uint32_t work, int32_t anime) { SetChangeFrameAnime(c, work, anime); }
// Plays the animation whose number is the current act.
void start_own(Core& c, uint32_t work) { SetChangeFrameAnime(c, work, c.ld(work, CharacterWork::actno)); }

bool facing_right(Core& c, uint32_t work) { return c.ld(work, CharacterWork::direction) == 1; }

}  // namespace

// Sets ±100 every field but draws only from acttime 30, and the -x edge check waits until then
// too. With k = r & 127: 0 to 3 takes off, 4 to 7 turns about, 8 to 23 stands, and 24 to 127 walks
// on. For example, k = 5 facing +x gives PIGEON_TURN_LEFT.
void SMLHato_Walk(Core& c, uint32_t work) {
  start_own(c, work);
  c.st(work, CharacterWork::xspeed, facing_right(c, work) ? 100 : -100);
  if (c.ld(work, CharacterWork::acttime) < kDecideAfter) return;
  const uint32_t r = creature_seed_step(c);
  const uint32_t k = r & 127;
  if (k <= 3) SetActNoNext(c, work, PIGEON_TAKE_OFF);
  else if (k <= 7) SetActNoNext(c, work, facing_right(c, work) ? PIGEON_TURN_LEFT : PIGEON_TURN_RIGHT);
  else if (k <= 23) SetActNoNext(c, work, PIGEON_STAND);
  // Checked after the draw, so on a field where both apply its request is made last.
  if (c.ld(work, CharacterWork::posx) < kTurnBelowX && !facing_right(c, work)) SetActNoNext(c, work, PIGEON_TURN_RIGHT);
}

void SMLHato_Stand(Core& c, uint32_t work) {
  start_own(c, work);
  c.st(work, CharacterWork::xspeed, 0);
  if (!creature_anime_done(c, work)) return;
  const uint32_t r = creature_seed_step(c);
  // Reads the choice byte from the registered data through the record layout.
  SetActNoNext(c, work, c.ld(brc_sym_PigeonChoices, PigeonChoices::act.at(r & 3)));
}

// Draws once each time the looping animation wraps: r & 3 = 0 returns to walking, and any other
// value loops again.
void SMLHato_Action1(Core& c, uint32_t work) {
  start_own(c, work);
  c.st(work, CharacterWork::xspeed, 0);
  if ((c.ld(work, CharacterWork::animestate) & ANIME_WRAPS) == 0) return;
  const uint32_t r = creature_seed_step(c);
  if ((r & 3) == 0) SetActNoNext(c, work, PIGEON_WALK);
}

void SMLTurnHato_Turn(Core& c, uint32_t work) {
  start_own(c, work);
  c.st(work, CharacterWork::xspeed, 0);
  if (c.ld(work, CharacterWork::animestate) & ANIME_ENDS) SetActNoNext(c, work, PIGEON_WALK);
}

// Moves posy by its own yspeed, then lowers yspeed by 5, so from rest it rises 0, 5, 10 and so on
// per field.
void SMLHato_TakeOff(Core& c, uint32_t work) {
  start_own(c, work);
  AddXSpeed(c, work, 10);
  c.st(work, CharacterWork::gravity, -5);
  const int32_t vy = c.ld(work, CharacterWork::yspeed);
  c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + vy);
  c.st(work, CharacterWork::yspeed, vy - 5);
  if (c.ld(work, CharacterWork::acttime) > kTakeOffFields) SetActNoNext(c, work, PIGEON_FLY_UP);
}

void SMLHato_FlyUp(Core& c, uint32_t work) {
  start(c, work, PIGEON_FLYING_ANIME);
  AddXSpeed(c, work, 50);
  const int32_t vx = c.ld(work, CharacterWork::xspeed);
  // Clamps to [-1000, 1000]; 1030 becomes 1000.
  c.st(work, CharacterWork::xspeed, vx > kFlyInSpeed ? kFlyInSpeed : vx < -kFlyInSpeed ? -kFlyInSpeed : vx);
  c.st(work, CharacterWork::gravity, -15);
  const int32_t vy = c.ld(work, CharacterWork::yspeed);
  const int32_t y = c.ld(work, CharacterWork::posy) + vy;
  c.st(work, CharacterWork::posy, y);
  c.st(work, CharacterWork::yspeed, vy - 15);
  // The climb quickens by 15 a field until posy passes -99999 and STATUS_DELETE is or-ed into the
  // status.
  if (y < kGoneAboveY) c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

// The target x is in actvalue2 and the target y in pushx. dx and dy count whole 2000- and
// 1500-unit steps of remaining distance. Each speed is cut by speed / (steps + 2), so braking
// grows as the target nears: half within 1500 of the target height, and a fifth at 4500.
void SMLHato_FlapLand(Core& c, uint32_t work) {
  start_own(c, work);
  const int32_t tx = c.ld(work, CharacterWork::actvalue2);
  const int32_t ty = c.ld(work, CharacterWork::pushx);
  const int32_t dx = core_div_s32(magnitude(tx - c.ld(work, CharacterWork::posx)), 2000);
  AddXSpeed(c, work, 50);
  const int32_t s = magnitude(c.ld(work, CharacterWork::xspeed));
  // With |xspeed| 1000, this passes -500 at dx 0 and -200 at dx 3.
  AddXSpeed(c, work, int16_t(core_div_s32(-s, dx + 2)));
  const int32_t y0 = c.ld(work, CharacterWork::posy);
  const int32_t dy = core_div_s32(magnitude(ty - y0), 1500);
  c.st(work, CharacterWork::gravity, 40);
  const int32_t vy = c.ld(work, CharacterWork::yspeed);
  const int32_t y = y0 + vy;
  c.st(work, CharacterWork::posy, y);
  // vy 160 near the target height (dy 0) gives v 200 and a stored yspeed of 100.
  const int32_t v = vy + 40;
  c.st(work, CharacterWork::yspeed, v - core_div_s32(v, dy + 2));
  // Keeps gliding while posy is below ty; once it reaches ty it is snapped onto ty with yspeed
  // cleared, so any overshoot does not carry past the target.
  if (y < ty) return;
  c.st(work, CharacterWork::posy, ty);
  c.st(work, CharacterWork::yspeed, 0);
  SetActNoNext(c, work, PIGEON_WALK);
}

// Holds ±1000 by facing. Within 5000 of ty it cuts the fall by a tenth before adding 3, so yspeed
// 100 moves 90 and stores 93. Facing is set after xspeed, so a change takes effect next field, and
// x equal to tx keeps its facing.
void SMLHato_FlyDown(Core& c, uint32_t work) {
  start(c, work, PIGEON_FLYING_ANIME);
  c.st(work, CharacterWork::xspeed, facing_right(c, work) ? kFlyInSpeed : -kFlyInSpeed);
  const int32_t tx = c.ld(work, CharacterWork::actvalue2);
  const int32_t ty = c.ld(work, CharacterWork::pushx);
  c.st(work, CharacterWork::gravity, 3);
  int32_t a = c.ld(work, CharacterWork::yspeed);
  const int32_t y = c.ld(work, CharacterWork::posy);
  if (y >= ty - kSlowWithin) a -= core_div_s32(a, 10);
  c.st(work, CharacterWork::yspeed, a + 3);
  c.st(work, CharacterWork::posy, y + a);
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (x < tx) c.st(work, CharacterWork::direction, uint8_t(1));
  else if (x > tx) c.st(work, CharacterWork::direction, uint8_t(0));
  // A gap of 29999 to the target x asks for the landing, while 30000 keeps flying in.
  if (magnitude(tx - x) < kLandWithin) SetActNoNext(c, work, ACT_KEEP_XSPEED | PIGEON_LAND);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, SMLHato_Walk, 0x15DA20),     CORE_FN_AS(ActFn, SMLHato_Stand, 0x15DB00),
    CORE_FN_AS(ActFn, SMLHato_Action1, 0x15DBE0),  CORE_FN_AS(ActFn, SMLTurnHato_Turn, 0x15DC48),
    CORE_FN_AS(ActFn, SMLHato_TakeOff, 0x15DC98),  CORE_FN_AS(ActFn, SMLHato_FlyUp, 0x15DD10),
    CORE_FN_AS(ActFn, SMLHato_FlapLand, 0x15DDB0), CORE_FN_AS(ActFn, SMLHato_FlyDown, 0x15DEF0),
};
// Supplies the four choice bytes as the data behind brc_sym_PigeonChoices, which Stand reads.
const core_data kData[] = {{brc_sym_PigeonChoices, kChoiceBytes.data(), uint32_t(kChoiceBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_creatures_ml = kFunctions;
const std::span<const core_data> brc_data_creatures_ml = kData;
