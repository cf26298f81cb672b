// Tests only: the demo disc, what `brc` runs headless as a user would, with no fake and no test
// option. `make` writes a folder of three parts: data/ (this build's release as a finished
// extraction: the manifest and every file at its release size, sparse, with CDDATA.BIN holding the
// demo archive from its first sector), boot.elf (the screens' kit's executable over that archive:
// the job table naming the game's jobs, the boot tables and data the roads read at their rows'
// places, the fight's act, check and stage act tables naming registered functions, a symbol for every
// registered function and for every row the release leaves to the symbol table) and saves/ (card 1 holding a system save with the shortest rounds the options offer and the
// auto-save on, which the boot's auto-load reads). `demo_host` is a Core host over the same files
// for in-process runs.
//
//   demo_disc::make(folder, &why);      // or: brc-demo-disc <folder>
//   brc --no-render --data-dir <folder>/data --elf <folder>/boot.elf --save-dir <folder>/saves ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/core_host.h"
#include "testing/screen_kit.h"

namespace demo_disc {

// The rounds setting the demo's save holds (the first choice, the fewest rounds) and the round
// counts the executable's table gives the settings, in the order the options offer them.
inline constexpr uint8_t kRoundsSetting = 0;
inline constexpr uint32_t kRoundCounts[] = {1, 2, 3};
// The full health the executable's table gives every health setting.
inline constexpr int32_t kFullHealth = 420;
inline constexpr uint32_t kHealthSettings = 5;

// Where the executable names the functions and rows it does not place otherwise: a code address per
// registered function, one row after another (16-byte aligned) for the rows neither release gives.
inline constexpr uint32_t kFunctionsAt = 0x140000, kFunctionsEnd = 0x160000;
// Where the fight's stage-layer setters are named (the title road's own block, which the demo's
// executable leaves otherwise empty).
inline constexpr uint32_t kFightCodeAt = 0x103000;
// The maker's own data lies below the heap (which starts at the kits' break, 0x640000, and reaches
// far into high memory by the title), in a stretch of the executable neither release gives a row.
inline constexpr uint32_t kRowsAt = 0x180000, kRowsEnd = 0x18F000;
// The profile's texts, just past the rows.
inline constexpr uint32_t kTextsAt = kRowsEnd, kTextsEnd = kRowsEnd + 0x1000;

// The profile file's picture list (background, frame, a portrait per character, the font) and the
// stage display's texture sets (previews, bands, wheels, pictures, icons, frames, font, stage names).
inline constexpr uint32_t kProfilePictures = 21;
inline constexpr uint32_t kStageDisplaySets = 80;

// The game's jobs the demo's table names beside those the Core registers with their numbers: the
// opening, the select screens, the ranking, the profile, the stage display, the VS screen, the
// replays, the gallery, the winner's screen, the option menu.
struct demo_job {
  int32_t job;
  const char* name;
};
inline constexpr demo_job kJobs[] = {
    {4, "OpeningInit"},      {5, "OpeningMain"},     {9, "RankingInit"},      {10, "RankingMain"},
    {12, "SelectInit"},      {13, "SelectLoad"},     {14, "SelectMain"},      {15, "QuickSelectMain"},
    {16, "ProfileInit"},     {17, "ProfileMain"},    {18, "StgSelInit"},      {19, "StgSelMain"},
    {20, "StgSelFree"},      {21, "VsScrInit"},      {22, "VsScrLoad"},       {23, "VsScrMain"},
    {24, "WatchInit"},      {25, "ReplayInit"},     {26, "ReplayMain"},      {27, "GalleryInit"},
    {28, "GalleryLoad"},     {29, "GalleryMain"},    {34, "QuickGameOverInit"}, {35, "QuickGameOverLoad"},
    {36, "QuickGameOverMain"}, {40, "WinnerInit"},      {41, "WinnerLoad"},      {42, "WinnerMain"},
    {43, "EndingCreditInit"}, {44, "EndingCreditMain"}, {47, "OptionMenuInit"},
    {48, "OptionMenuMain"},
};

// The demo's disc on a screen disc being made: its jobs (those of kJobs the Core registers), the
// files and executable data of the opening film and the title road, the settings' round counts, and
// a symbol for every registered function and every row left to the symbol table.
void disc(screen_kit::screen_disc& d);

// The three parts under `folder` (made when missing): 0, or -1 with the reason in why.
int make(const std::filesystem::path& folder, std::string* why);

// A Core host over a demo folder as `brc --data-dir <folder>/data --elf <folder>/boot.elf --save-dir
// <folder>/saves` opens it: card 1 backed by the save folder, no card 2; the Core log kept in `log`
// when given. Closed with the record.
class demo_host {
 public:
  demo_host() = default;
  demo_host(const demo_host&) = delete;
  demo_host& operator=(const demo_host&) = delete;
  ~demo_host();

  // 0, or -1 with the reason in msg. card1 is a core_host_card_kind value (2: the save folder's).
  int open(const std::filesystem::path& folder, char* msg, std::size_t msg_size, FILE* log = nullptr,
           int card1 = 2);

  core_host host;

 private:
  std::string data_, elf_, saves_;
  bool open_ = false;
};

}  // namespace demo_disc
