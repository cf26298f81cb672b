// Story scenes, branching and story battles: the current scene's lookup, the move to the next scene
// by the scene's exits, the set-up of the fight that follows a scene, the way into it (go_vs), and the
// scripted fight entry with its mirroring for a story played from the right. Nothing bounds the
// chapter, scene or list indexes: the disc's story data decides them.
#include "game/story/story.h"

#include "game/battle/acts.h"
#include "game/battle/relations.h"
#include "game/effects/stage_bg.h"
#include "game/menus/rows/select_draw.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/link.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/sound_requests.h"
#include "game/battle/rows/boss.h"

namespace {

// Job number that go_vs hands to JobChange once the step function reports STEP_FADED_OUT.
constexpr int32_t kVsJob = 21;
// The opponent's look is bits 8..9 of the scene's first word: for example, w = 0x0300 gives (0x300
// >> 8) & 3 = 3, stored as the opponent side's kind.
constexpr uint32_t kLookShift = 8, kLookMask = 3;
// This bit of the first word sets colour 9. It is tested after the mirror rule, so it overrides
// the mirror colour.
constexpr uint32_t kColour9Bit = 0x800;
constexpr int32_t kColour9 = 9;
// A mirror match's opponent colour: 8 against character 7, 7 against character 2.
constexpr int32_t kMirrorA = 7, kMirrorAColour = 8, kMirrorB = 2, kMirrorBColour = 7;
// Only settings entries of kind 5 with a value of 0..2 reach GameInfo::voice. Other values leave
// the slot as it was.
constexpr int32_t kVariantKind = 5, kVariantMax = 2;
// Settings-list kinds as EnterActionSet_story reads them: kinds 0, 4 and 5 are passed over at
// once, and only kind 1 asks for an act.
constexpr int32_t kKindFacing = 0, kKindAction = 1, kKindStartX = 4, kKindVariant = 5;

constexpr field_table<uint32_t> kChaptersOf{0};  // ChapterTables by character id
constexpr field_table<uint32_t> kChapterAt{0};   // a chapter list by chapter - 1
constexpr field_table<StoryScene> kSceneAt{0};    // a chapter's scenes by scene - 1
constexpr field_table<StoryMessage> kMessageAt{0};
constexpr field_table<StorySetting> kSettingAt{0};
constexpr field_array<int32_t, 2> kFaceOf{0};  // StoryFaceTable: slot 0 the story character, 1 the opponent

// Side 1 is the story played from the right. The LR functions mirror the script only for that
// side.
int32_t story_side(Core& c) { return c.ld(brc_sym_story, StoryProgress::side); }

// An exit's pair, after the branch test of a won fight.
void take_exit(Core& c, uint32_t exit, bool won) {
  const uint32_t s = brc_sym_story;
  uint8_t chapter = c.ld(exit, StoryExit::chapter);
  uint8_t scene = c.ld(exit, StoryExit::scene);
  const uint8_t kind = c.ld(exit, StoryExit::kind);
  // The branch test runs only for a won fight with kind 1..4, and reads flag kind - 1. For
  // example, kind 3 reads branch_flag[2]. Only a value of exactly 1 swaps in the alternative pair.
  if (won && kind >= 1 && kind <= 4 && c.ld(s, StoryProgress::branch_flag.at(kind - 1u)) == 1) {
    chapter = c.ld(exit, StoryExit::alt_chapter);
    scene = c.ld(exit, StoryExit::alt_scene);
  }
  // All four flags are cleared on every exit, whichever pair was chosen and whether or not the
  // place changes.
  for (uint32_t k = 0; k < 4; ++k) c.st(s, StoryProgress::branch_flag.at(k), 0);
  // The pair (0, 1) moves to the next scene of the same chapter and keeps the stored kind and
  // alternatives. The pair (0, 2) stores nothing, so the same scene plays again. An alternative
  // pair of (0, 1) is handled the same way.
  if (chapter == 0 && scene == 1) {
    c.st(s, StoryProgress::scene, uint8_t(c.ld(s, StoryProgress::scene) + 1));
  } else if (chapter != 0 || scene != 2) {
    // Any other pair becomes the new place. The kind and both alternatives are copied from the
    // exit itself, even when the alternative pair was the one taken.
    c.st(s, StoryProgress::chapter, chapter);
    c.st(s, StoryProgress::scene, scene);
    c.st(s, StoryProgress::branch_kind, kind);
    c.st(s, StoryProgress::alt_chapter, c.ld(exit, StoryExit::alt_chapter));
    c.st(s, StoryProgress::alt_scene, c.ld(exit, StoryExit::alt_scene));
  }
}

// A fight's entry variant from a list entry of kind 5 (0..2; others ignored).
void variant(Core& c, uint32_t entry, int32_t side) {
  if (c.ld(entry, StorySetting::kind) != kVariantKind) return;
  const int32_t v = c.ld(entry, StorySetting::value);
  if (v < 0 || v > kVariantMax) return;
  // The value lands in the voice slot of the side given by the caller, which is the story side or
  // its opponent.
  c.st(brc_sym_g_info, GameInfo::voice.at(uint32_t(side)), uint8_t(v));
}

}  // namespace

int32_t story_character(Core& c) {
  // The story's character is the id in PlayerCharacterId at the story side's slot.
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(story_side(c))));
}

// The scene is found in three steps: ChapterTables by character, then that character's chapter
// list at chapter - 1, then the chapter's scene record at scene - 1. Chapter and scene are counted
// from 1.
uint32_t current_story_scene(Core& c) {
  const uint32_t chapters = c.ld(brc_sym_ChapterTables, kChaptersOf.at(uint32_t(story_character(c))));
  const uint32_t chapter = c.ld(chapters, kChapterAt.at(uint32_t(c.ld(brc_sym_story, StoryProgress::chapter)) - 1));
  return kSceneAt.at(uint32_t(c.ld(brc_sym_story, StoryProgress::scene)) - 1).in(chapter);
}

uint32_t story_message(Core& c, int32_t n) {
  // Message n is taken from the current scene's message table, counted from 0.
  return kMessageAt.at(uint32_t(n)).in(c.ld(current_story_scene(c), StoryScene::messages));
}

// Returns the scene's settings list address. It is 0 when the scene has none, which
// init_story_battle checks before reading variants.
uint32_t get_act(Core& c) { return c.ld(current_story_scene(c), StoryScene::script); }

int32_t is_retry(Core& c) { return int32_t(c.ld(current_story_scene(c), StoryScene::retry)); }

void next_scene(Core& c, int32_t won) {
  const uint32_t scene = current_story_scene(c);
  // Any nonzero won takes the win exit and turns on the branch test. Zero takes the lose exit
  // untested.
  take_exit(c, StoryScene::exits.at(won != 0 ? STORY_EXIT_WIN : STORY_EXIT_LOSE).in(scene), won != 0);
}

int32_t init_story_battle(Core& c) {
  const uint32_t s = brc_sym_story;
  // After a won fight the story moves on first, so everything below reads the next scene.
  if (c.ld(s, StoryProgress::won) == 1) next_scene(c, 1);
  const uint32_t scene = current_story_scene(c);
  const uint32_t w = c.ld(scene, StoryScene::first_word);
  const int32_t side = story_side(c);
  const int32_t other = side == 0 ? 1 : 0;
  // Resets the story side's kind, both sides' states and both direction values before the
  // opponent's are written.
  c.st(s, StoryProgress::kind.at(uint32_t(side)), 0);
  c.st(brc_sym_g_info, GameInfo::side_state.at(0), uint8_t(0));
  c.st(brc_sym_g_info, GameInfo::side_state.at(1), uint8_t(0));
  c.st(s, StoryProgress::direction_value.at(0), 0);
  c.st(s, StoryProgress::direction_value.at(1), 0);
  c.st(s, StoryProgress::kind.at(uint32_t(other)), int32_t(w >> kLookShift & kLookMask));
  const int32_t me = story_character(c);
  const int32_t opponent = c.ld(scene, StoryScene::kind);
  int32_t colour = 0;
  // A mirror match gives the opponent colour 8 against character 7 and colour 7 against character
  // 2. Any other mirror match gets 0.
  if (opponent == me) colour = me == kMirrorA ? kMirrorAColour : me == kMirrorB ? kMirrorBColour : 0;
  if ((w & kColour9Bit) != 0) colour = kColour9;
  c.st(brc_sym_g_info, GameInfo::side_state.at(uint32_t(other)), uint8_t(colour));
  // The opponent enters on the other side with the colour that was just stored in its side state.
  EntrySelectCharacter(c, other, opponent, colour, 1);
  SetStageNo(c, c.ld(scene, StoryScene::stage));
  const uint32_t list = c.ld(scene, StoryScene::script);
  if (list != 0) {
    // List entries 0 and 1 choose the variants for the story side and the opponent, in that order.
    // Each counts only if it is of kind 5.
    variant(c, kSettingAt.at(0).in(list), side);
    variant(c, kSettingAt.at(1).in(list), other);
  }
  // Slot 0 of the face table gets the story character and slot 1 gets the opponent.
  const uint32_t faces = core_addr(c, brc_sym_StoryFaceTable);
  c.st(faces, kFaceOf.at(0), me);
  c.st(faces, kFaceOf.at(1), opponent);
  return 0;
}

void go_vs(Core& c) {
  // Runs the step function whose address is stored at brc_sym_step on every call. Only its
  // STEP_FADED_OUT result leaves the screen.
  const int32_t r = call_indirect<StoryStepFn>(c, c.ld_u32(core_addr(c, brc_sym_step)));
  if (r != STEP_FADED_OUT) return;
  // The music is freed before the job changes to the VS screen.
  BGM_Free(c);
  JobChange(c, kVsJob);
}

int32_t change_dirLR(Core& c, int32_t direction) {
  // Only side 1 flips facings, and only the facings 0 and 1. Every other value is returned as
  // given.
  if (story_side(c) != 1 || (direction != 0 && direction != 1)) return direction;
  return direction ^ 1;
}

int32_t change_posLR(Core& c, int32_t x) { return story_side(c) == 1 ? -x : x; }

// Actions outside 17..20 are returned unchanged and store no facing.
int32_t change_actLR(Core& c, int32_t role, int32_t action) {
  if (action < 17 || action > 20) return action;
  // By action 17..20: the facing stored and the action returned, for story side 0 and side 1.
  struct mirror {
    int32_t facing, action;
  };
  constexpr mirror kLeft[4] = {{0, 17}, {1, 18}, {0, 19}, {1, 20}};
  constexpr mirror kRight[4] = {{1, 18}, {0, 17}, {1, 18}, {0, 17}};
  // For example, side 1 with action 19 picks kRight[2] = {1, 18}: it stores facing 1 and returns
  // action 18.
  const mirror& m = (story_side(c) == 1 ? kRight : kLeft)[action - 17];
  // Role 0 writes the first direction slot and any nonzero role writes the second.
  c.st(brc_sym_story, StoryProgress::direction.at(role == 0 ? 0u : 1u), m.facing);
  return m.action;
}

int32_t EnterActionSet_story(Core& c, uint32_t works, int32_t side) {
  const uint32_t s = brc_sym_story;
  // Role 0 is the story side and role 1 the other side. Each role keeps its own list index and
  // step count.
  const uint32_t role = side == story_side(c) ? 0 : 1;
  const int32_t index = c.ld(s, StoryProgress::list_index.at(role));
  const uint32_t entry = kSettingAt.at(uint32_t(index)).in(get_act(c));
  const int32_t kind = c.ld(entry, StorySetting::kind);
  if (kind == kKindFacing || kind == kKindStartX || kind == kKindVariant) {
    // Each role moves through the list by 2. A role that starts at index 0 reads only even
    // entries, and one that starts at 1 reads only odd ones.
    c.st(s, StoryProgress::list_index.at(role), index + 2);
    c.st(s, StoryProgress::script_step.at(role), 0);
    return 1;
  }
  // Any kind not listed above, such as -1, returns without moving, so the role stays on that entry
  // on every later call.
  if (kind != kKindAction) return 1;
  const int32_t count = c.ld(s, StoryProgress::script_step.at(role));
  // The act is asked for only on the entry's first field, while the step count is still 0.
  if (count == 0) {
    const int32_t act = change_actLR(c, int32_t(role), c.ld(entry, StorySetting::value));
    if (works == 0) {
      core_note(c, "EnterActionSet_story: side %d has no player work, its entry act %d is not asked for", side, act);
    } else {
      const work_addr w = pool_work(works, uint32_t(side));
      // An act is written only when nothing is pending (nextact == -1). It carries the ACT_ENTRY
      // flag.
      if (c.ld(w, CharacterWork::nextact) == -1) c.st(w, CharacterWork::nextact, act | ACT_ENTRY);
    }
  }
  // value2 is the number of fields the entry holds. For value2 = 3, the counts 0, 1 and 2 hold,
  // and the third call (count + 1 == 3) resets the count and steps on. A value2 of 1 steps on in
  // its first field. A value2 below 1 is never matched, so the entry holds.
  if (count + 1 == c.ld(entry, StorySetting::value2)) {
    c.st(s, StoryProgress::script_step.at(role), 0);
    c.st(s, StoryProgress::list_index.at(role), index + 2);
  } else {
    c.st(s, StoryProgress::script_step.at(role), count + 1);
  }
  return 1;
}

namespace {
// Registers the module's functions with the core. go_vs is registered as a StorySceneFn so it can
// be stored as a scene step.
const core_fn_def kFunctions[] = {CORE_FN(get_act, 0), CORE_FN(is_retry, 0), CORE_FN(next_scene, 0), CORE_FN(init_story_battle, 0), CORE_FN_AS(StorySceneFn, go_vs, 0), CORE_FN(change_dirLR, 0), CORE_FN(change_posLR, 0), CORE_FN(change_actLR, 0), CORE_FN(EnterActionSet_story, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_scenes = kFunctions;
