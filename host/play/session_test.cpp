#include "host/play/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/system/userinfo.h"
#include "host/common/xxh.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/play/unlocks.h"
#include "host/storage/fs.h"
#include "host/storage/save.h"
#include "host/play/play_kit.h"
#include "testing/booted_host.h"
#include "testing/core_module/test_module.h"
#include "game/menus/rows/password.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace session_test {

using brc_test::log_lines;
using brc_test::unlock_change;

constexpr uint32_t kPhase = UserInfo::phase.in(brc_sym_userinfo);
constexpr uint32_t kTitleJob = 7;
constexpr uint32_t kFightJob = 20;

session_input input_of(uint16_t buttons1, uint16_t buttons2, uint16_t unlock_bits) {
  session_input in{};
  in.pads[0] = {buttons1, {0x80, 0x80, 0x10, 0xF0}, 1, 0};
  in.pads[1] = {buttons2, {0x80, 0x80, 0x80, 0x80}, 0, 0};
  in.unlock_bits = unlock_bits;
  return in;
}

// XXH3 over the guest's bytes in regions 1-6: sees every byte, marked or not.
uint64_t guest_digest(core_host& h) {
  xxh3_stream x;
  for (uint32_t r = 0; r < CORE_REGIONS - 1; ++r) x.update(h.mem + h.state->regions[r].base, h.state->regions[r].size);
  return x.digest();
}

int failing_copy(mc_card*, const mc_card*) { return -1; }

struct seen_input {
  uint32_t field;
  session_input input;
};

// What the hooks saw, in order.
struct watcher {
  std::vector<seen_input> inputs;
  std::vector<uint32_t> fields, loads;
  std::vector<std::string> order;  // "input", "field", "load"
  static void on_input(void* user, uint32_t field, const session_input& in) {
    auto* w = static_cast<watcher*>(user);
    w->inputs.push_back({field, in});
    w->order.push_back("input");
  }
  static void on_field(void* user, uint32_t field) {
    static_cast<watcher*>(user)->fields.push_back(field);
    static_cast<watcher*>(user)->order.push_back("field");
  }
  static void on_load(void* user, uint32_t field) { static_cast<watcher*>(user)->loads.push_back(field); }
  void hook(session& s) {
    s.input_hook = &on_input;
    s.input_hook_user = this;
    s.hooks.field_hook = &on_field;
    s.hooks.load_hook = &on_load;
    s.hooks.hook_user = this;
  }
};

class Session : public ::testing::Test {
 protected:
  // With cards_on_disk both cards are backed by a save folder of the test's own.
  explicit Session(bool cards_on_disk = false) : b(options(cards_on_disk)) {
    session_init(&s, &b.h, 0);
    w.hook(s);
  }
  brc_test::booted_host_options options(bool cards_on_disk) {
    brc_test::booted_host_options o;
    if (cards_on_disk) {
      o.card_kinds[0] = o.card_kinds[1] = 2;
      o.save_folder = saves.path().string();
    }
    return o;
  }
  // Where a card writes the save file of a directory.
  std::string save_path(const char* dir) {
    char path[1024];
    EXPECT_EQ(save_store_path(path, sizeof path, saves.path().c_str(), dir), 0);
    return path;
  }
  ~Session() override { tm_probe = nullptr; }
  void job(uint32_t j) { ee_w32(&b.h, brc_sym_JobMode, j); }
  int field(const session_input& in = {}) { return session_field(&s, in, b.msg, sizeof b.msg); }

  brc_test::temp_dir saves;
  brc_test::booted_host b;
  session s;
  watcher w;
};

class SessionOnDisk : public Session {
 protected:
  SessionOnDisk() : Session(true) {}
};

struct state_deleter {
  void operator()(session_state* st) const { session_state_free(st); }
};
using state_ptr = std::unique_ptr<session_state, state_deleter>;

TEST(SessionInput, EqualityIgnoresOnlyThePadsSpareByte) {
  const session_input a = input_of(0x10, 0x20, 3);
  session_input b = a;
  b.pads[0].spare = 9;
  b.pads[1].spare = 1;
  EXPECT_EQ(session_input_equal(a, b), 1);
  const struct {
    const char* what;
    void (*change)(session_input&);
  } rows[] = {
      {"a button of player 1", [](session_input& i) { i.pads[0].buttons ^= 1; }},
      {"a stick of player 2", [](session_input& i) { i.pads[1].sticks[3] ^= 1; }},
      {"the analog flag", [](session_input& i) { i.pads[1].analog ^= 1; }},
      {"the unlock word's high byte", [](session_input& i) { i.unlock_bits ^= 0x100; }},
  };
  for (const auto& r : rows) {
    session_input c = a;
    r.change(c);
    EXPECT_EQ(session_input_equal(a, c), 0) << r.what;
  }
}

// The steps of one field in their order: the input hook sees the field number and the merged input,
// the pads reach the host before the Core runs, pending unlocks are written in the first safe field
// before the game's own stores, and the field hook gets the number of the field that ran.
TEST_F(Session, OneFieldInOrder) {
  struct pads_seen {
    pad_state pads[2];
    uint16_t colours;
  };
  static std::vector<pads_seen> probed;
  probed.clear();
  tm_probe = [](Core& c) {
    core_host* h = core_host_of(c.env);
    probed.push_back({{h->pads[0], h->pads[1]}, ee_r16(h, UserInfo::usecol.at(0).in(brc_sym_userinfo))});
  };
  b.command(TM_PROBE);
  job(kFightJob);

  // An unsafe job: the asked bits join the input and wait; the high byte reaches the hook only.
  session_unlock(&s, UNLOCK_COLOURS, "the settings");
  EXPECT_EQ(s.pending_unlocks, UNLOCK_COLOURS);
  EXPECT_EQ(s.asked_unlocks, UNLOCK_COLOURS);
  const session_input first = input_of(0x0010, 0x8000, 0x0104);
  ASSERT_EQ(field(first), 0) << b.msg;
  ASSERT_EQ(w.inputs.size(), 1u);
  EXPECT_EQ(w.inputs[0].field, 0u) << "the boot is not a field";
  session_input merged = first;
  merged.unlock_bits = 0x0106;
  EXPECT_EQ(session_input_equal(w.inputs[0].input, merged), 1) << std::hex << w.inputs[0].input.unlock_bits;
  EXPECT_EQ(s.pending_unlocks, UNLOCK_COLOURS | UNLOCK_GALLERY) << "the high byte is never pending";
  EXPECT_EQ(s.asked_unlocks, 0u);
  ASSERT_EQ(probed.size(), 1u);
  EXPECT_TRUE(pad_equal(probed[0].pads[0], first.pads[0]));
  EXPECT_TRUE(pad_equal(probed[0].pads[1], first.pads[1]));
  EXPECT_EQ(probed[0].colours, 0) << "nothing written in an unsafe job";
  EXPECT_EQ(log_lines(b.take_log(), "unlock:"), std::vector<std::string>{});

  // The first safe field writes them, with "asked for", before the Core runs.
  job(kTitleJob);
  const session_input second = input_of(0x0001, 0x0002, 0);
  ASSERT_EQ(field(second), 0) << b.msg;
  EXPECT_EQ(w.inputs.back().field, 1u);
  EXPECT_EQ(w.inputs.back().input.unlock_bits, 0);
  EXPECT_EQ(s.pending_unlocks, 0u);
  ASSERT_EQ(probed.size(), 2u);
  EXPECT_TRUE(pad_equal(probed[1].pads[0], second.pads[0]));
  EXPECT_TRUE(pad_equal(probed[1].pads[1], second.pads[1]));
  EXPECT_EQ(probed[1].colours, 0x7FF) << "written before the field";
  const std::vector<std::string> unlocks = log_lines(b.take_log(), "unlock:");
  ASSERT_FALSE(unlocks.empty());
  EXPECT_EQ(unlocks.front(), "unlock: asked for: colours gallery");
  EXPECT_EQ(unlock_state(&b.h), UNLOCK_COLOURS | UNLOCK_GALLERY);

  // The game's own store in the same field comes after the unlock's write.
  b.command(TM_STORE32, brc_sym_LimitStatus, 3);
  ASSERT_EQ(field(input_of(0, 0, UNLOCK_CHARACTERS)), 0) << b.msg;
  EXPECT_EQ(ee_r32(&b.h, brc_sym_LimitStatus), 3u);
  EXPECT_EQ(ee_r8(&b.h, kPhase), 5);
  EXPECT_EQ(log_lines(b.take_log(), "unlock: asked for:"), std::vector<std::string>{"unlock: asked for: characters"});

  EXPECT_EQ(w.fields, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(w.order, (std::vector<std::string>{"input", "field", "input", "field", "input", "field"}));
}

// In a safe job session_unlock writes at once; the next field's input still carries the bits (so a
// recording holds them) and merges them with its own.
TEST_F(Session, UnlockInASafeJobWritesAtOnceAndTravelsWithTheNextInput) {
  job(kTitleJob);
  session_unlock(&s, UNLOCK_CHALLENGES, "the settings");
  EXPECT_EQ(s.pending_unlocks, 0u);
  EXPECT_EQ(unlock_state(&b.h), UNLOCK_CHALLENGES);
  EXPECT_EQ(log_lines(b.take_log(), "unlock: the"), std::vector<std::string>{"unlock: the settings: challenges"});

  ASSERT_EQ(field(input_of(0, 0, UNLOCK_CHARACTERS)), 0) << b.msg;
  EXPECT_EQ(w.inputs.back().input.unlock_bits, UNLOCK_CHARACTERS | UNLOCK_CHALLENGES);
  EXPECT_EQ(log_lines(b.take_log(), "unlock:"),
            (std::vector<std::string>{"unlock: asked for: characters challenges",
                                      unlock_change("userinfo.phase", kPhase, 0, 5),
                                      unlock_change("LimitStatus", brc_sym_LimitStatus, 0, 5), "unlock: 2 writes"}));
  ASSERT_EQ(field(), 0) << b.msg;
  EXPECT_EQ(w.inputs.back().input.unlock_bits, 0) << "asked bits travel with one field only";

  // In an unsafe job the bits wait.
  job(kFightJob);
  session_unlock(&s, UNLOCK_GALLERY, "the settings");
  EXPECT_EQ(s.pending_unlocks, UNLOCK_GALLERY);
  EXPECT_EQ(unlock_state(&b.h) & UNLOCK_GALLERY, 0u);
}

// MIREK entered on the password screen and rejected by the game within a session field.
TEST_F(Session, PasswordHookFiresWithinTheField) {
  brc_test::plant_password_screen(&b.h, 48, 0x40, 1, 8);
  b.command(TM_STORE32, brc_sym_Opt_Password_passidx, 15);
  ASSERT_EQ(field(), 0) << b.msg;
  EXPECT_EQ(ee_r32(&b.h, brc_sym_Opt_Password_passidx), 13u);
  EXPECT_EQ(unlock_state(&b.h), UNLOCK_ALL);
  const std::vector<std::string> lines = log_lines(b.take_log(), "unlock: MIREK");
  EXPECT_EQ(lines, (std::vector<std::string>{"unlock: MIREK on the password screen",
                                             "unlock: MIREK: characters colours gallery challenges"}));
  EXPECT_EQ(w.fields, std::vector<uint32_t>{0});
}

// A trap ends the field after the input hook saw it; neither the password check after the field nor
// the field hook runs.
TEST_F(Session, ATrapStopsTheFieldAfterTheInputHook) {
  brc_test::plant_password_screen(&b.h, 48, 0x40, 1, 8);
  b.command(TM_TRAP);
  EXPECT_NE(field(input_of(1, 2, 0)), 0);
  EXPECT_NE(std::strstr(b.msg, "trapped in GameField"), nullptr) << b.msg;
  ASSERT_EQ(w.inputs.size(), 1u);
  EXPECT_EQ(w.inputs[0].field, 0u);
  EXPECT_EQ(w.fields, std::vector<uint32_t>{});
  EXPECT_EQ(b.h.field, 0u);
  // The hook armed before the field is still armed: nothing after the field looked at it.
  ee_w32(&b.h, brc_sym_Opt_Password_passidx, 15);
  EXPECT_EQ(unlock_after(&b.h), 1);
}

TEST_F(Session, ConfirmPassesTheHooksResult) {
  EXPECT_EQ(session_confirmed(&s, 5), 0) << "no hook";
  s.hooks.confirm_hook = [](void* user, uint32_t field) { return int(field) * 10 + (user ? 1 : 0); };
  EXPECT_EQ(session_confirmed(&s, 5), 51);
}

// ---- Saved states ----------------------------------------------------------------------------------

// Ten fields with a card write between them, then a load: memory, the State Hash, both cards, the
// field counter and the pending bits are the saved ones; only the card that changed is copied back.
TEST_F(Session, LoadRestoresTheSavedFieldAndOnlyTheCardsThatChanged) {
  job(kFightJob);
  ASSERT_EQ(mc_card_mkdir(b.h.cards[0], "BEFORE"), MC_OK);
  s.pending_unlocks = UNLOCK_GALLERY;
  ASSERT_EQ(field(), 0) << b.msg;
  state_ptr st(session_state_new(&s));
  ASSERT_NE(st, nullptr);
  ASSERT_EQ(session_save(&s, st.get()), 0);
  const uint64_t memory = guest_digest(b.h), state_hash = core_hash(&b.h);
  const uint64_t card1 = mc_card_hash(b.h.cards[0]), card2 = mc_card_hash(b.h.cards[1]);
  const uint64_t whole = session_hash(&s);
  const uint32_t saved_field = b.h.field;
  EXPECT_EQ(session_state_field(st.get()), saved_field);
  EXPECT_EQ(session_state_snapshot(st.get()), st->snapshot);

  for (uint32_t f = 0; f < 10; ++f) {
    b.command(TM_STORE32, 0x400000 + 0x1000 * f, f + 1);
    ASSERT_EQ(field(), 0) << b.msg;
    if (f == 4) {
      ASSERT_EQ(mc_card_mkdir(b.h.cards[0], "BETWEEN"), MC_OK);
    }
  }
  session_unlock(&s, UNLOCK_CHARACTERS, "the settings");
  ASSERT_NE(guest_digest(b.h), memory);
  ASSERT_NE(mc_card_hash(b.h.cards[0]), card1);

  ASSERT_EQ(session_load(&s, st.get()), 0);
  EXPECT_EQ(guest_digest(b.h), memory);
  EXPECT_EQ(core_hash(&b.h), state_hash);
  EXPECT_EQ(mc_card_hash(b.h.cards[0]), card1);
  EXPECT_EQ(mc_card_hash(b.h.cards[1]), card2);
  EXPECT_EQ(b.h.field, saved_field);
  EXPECT_EQ(s.pending_unlocks, UNLOCK_GALLERY);
  EXPECT_EQ(s.asked_unlocks, 0u);
  EXPECT_EQ(s.card_restores, 1u) << "the unchanged card is not copied";
  EXPECT_EQ(w.loads, std::vector<uint32_t>{saved_field});
  EXPECT_EQ(session_hash(&s), whole);

  ASSERT_EQ(session_load(&s, st.get()), 0);
  EXPECT_EQ(s.card_restores, 1u) << "nothing changed since the last load";

  // A copy of the state restores both cards at its first load.
  state_ptr copy(session_state_new(&s));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(session_state_copy(copy.get(), st.get()), 0);
  EXPECT_EQ(session_state_field(copy.get()), saved_field);
  ASSERT_EQ(field(), 0) << b.msg;
  ASSERT_EQ(session_load(&s, copy.get()), 0);
  EXPECT_EQ(s.card_restores, 3u);
  EXPECT_EQ(core_hash(&b.h), state_hash);
  EXPECT_EQ(session_hash(&s), whole);
}

TEST_F(Session, HashIsTheStateHashCardsAndPendingBits) {
  uint8_t record[36] = {'B', 'R', 'C', 'S'};
  const uint64_t parts[3] = {core_hash(&b.h), mc_card_hash(b.h.cards[0]), mc_card_hash(b.h.cards[1])};
  std::memcpy(record + 4, parts, sizeof parts);
  const uint32_t pending = 0x10;
  std::memcpy(record + 28, &pending, 4);
  s.pending_unlocks = pending;
  EXPECT_EQ(session_hash(&s), xxh3_64(record, sizeof record));

  const uint64_t before = session_hash(&s);
  s.pending_unlocks = 0x11;
  EXPECT_NE(session_hash(&s), before) << "the pending bits alone move it";
  s.pending_unlocks = pending;
  EXPECT_EQ(session_hash(&s), before);
  ASSERT_EQ(mc_card_mkdir(b.h.cards[1], "X"), MC_OK);
  EXPECT_NE(session_hash(&s), before);
}

// A card that cannot be restored would leave a half-copied live card for the game's next commit to
// write over the user's save file: both cards are detached instead, and the Core state stays loaded.
TEST_F(SessionOnDisk, ACardThatCannotBeRestoredDetachesBothCards) {
  const char* system = save_system_dir(BRC_RELEASE_VALUE);
  ASSERT_NE(system, nullptr);
  state_ptr st(session_state_new(&s));
  ASSERT_NE(st, nullptr);
  ASSERT_EQ(session_save(&s, st.get()), 0);
  const uint64_t saved_hash = core_hash(&b.h);

  ASSERT_EQ(mc_card_mkdir(b.h.cards[0], system), MC_OK);
  ASSERT_EQ(mc_card_commit(b.h.cards[0], system), 0);
  ASSERT_TRUE(std::filesystem::exists(save_path(system))) << "a live card writes its save file";
  std::filesystem::remove(save_path(system));
  b.command(TM_STORE32, 0x400000, 1);
  ASSERT_EQ(field(), 0) << b.msg;
  b.take_log();

  s.copy_card = &failing_copy;
  EXPECT_EQ(session_load(&s, st.get()), -1);
  EXPECT_EQ(core_hash(&b.h), saved_hash) << "the Core state is loaded";
  EXPECT_EQ(s.cards_detached, 1u);
  EXPECT_EQ(s.card_restores, 0u);
  EXPECT_EQ(w.loads, std::vector<uint32_t>{});
  EXPECT_EQ(log_lines(b.take_log(), "session:"),
            std::vector<std::string>{"session: a memory card could not be restored; the cards are detached"});

  // The game's next commits write nothing, on either card.
  EXPECT_EQ(mc_card_commit(b.h.cards[0], system), 0);
  ASSERT_EQ(mc_card_mkdir(b.h.cards[1], system), MC_OK);
  EXPECT_EQ(mc_card_commit(b.h.cards[1], system), 0);
  EXPECT_FALSE(std::filesystem::exists(save_path(system)));
}

// A save whose card copy fails leaves a half-filled clone: loading that state is refused, changing
// nothing, until a save succeeds.
TEST_F(Session, AFailedSaveMakesTheStateUnusableUntilTheNextSave) {
  state_ptr st(session_state_new(&s));
  ASSERT_NE(st, nullptr);
  ASSERT_EQ(session_save(&s, st.get()), 0);
  ASSERT_EQ(mc_card_mkdir(b.h.cards[1], "CHANGED"), MC_OK);
  b.command(TM_STORE32, 0x400000, 7);
  ASSERT_EQ(field(), 0) << b.msg;

  s.copy_card = &failing_copy;
  EXPECT_EQ(session_save(&s, st.get()), -1);
  s.copy_card = &mc_card_assign;
  ASSERT_EQ(field(), 0) << b.msg;
  const uint64_t memory = guest_digest(b.h), state_hash = core_hash(&b.h), card2 = mc_card_hash(b.h.cards[1]);
  const uint32_t now = b.h.field;
  EXPECT_EQ(session_load(&s, st.get()), -1);
  EXPECT_EQ(guest_digest(b.h), memory);
  EXPECT_EQ(core_hash(&b.h), state_hash);
  EXPECT_EQ(mc_card_hash(b.h.cards[1]), card2);
  EXPECT_EQ(b.h.field, now);
  EXPECT_EQ(w.loads, std::vector<uint32_t>{});

  ASSERT_EQ(session_save(&s, st.get()), 0);
  ASSERT_EQ(field(), 0) << b.msg;
  EXPECT_EQ(session_load(&s, st.get()), 0);
  EXPECT_EQ(b.h.field, now);
  EXPECT_EQ(core_hash(&b.h), state_hash);
  EXPECT_EQ(mc_card_hash(b.h.cards[1]), card2);
}

}  // namespace session_test
