/*
 * Reads a "brc-lang 1" file set into a tl_text. tl_open allocates the text and hands a tl_reader
 * to parse_file for the main file. The reader carries the message buffer, the include depth,
 * whether `lang` was seen and the current tl_state. parse_lines splits each file into lines and
 * sends each one to the header check, a group-head reset, entry or statement; statement_include
 * recurses into parse_file and then restores the state. Entries copy the state into the text's
 * growing array. Fonts load and the `lang` check runs only after the whole set has parsed, and any
 * failure frees the text.
 */
#include "host/overlay/text_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/common/message.h"
#include "host/overlay/fonts.h"
#include "host/storage/fs.h"

namespace {

// What the statements set; an include saves it whole and puts it back.
struct tl_state {
  // An entry is kept only when these bits share one with text->release; 0 makes every entry line
  // an error, so each group must set them before its entries.
  uint32_t releases = 0;  // TL_RELEASE_* bits; 0 = none
  // Separate from file_id because `file 0` is a valid id, so file_id == 0 cannot mean "unset".
  bool file_set = false;
  uint32_t file_id = 0;
  int32_t font = TL_FONT_DEFAULT;
  int32_t layout = 0;
  uint32_t align = TL_ALIGN_AUTO;
  int32_t size = 0;
  // x0 = y0 = 0 with x1 = y1 = -1 is the no-area state that both a group head and an include start
  // from.
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// One reader serves a whole tl_open call and is passed down through every include: entries and
// `lang` accumulate across files, state is saved and restored around includes, and depth counts
// the nesting.
struct tl_reader {
  tl_text* text;
  char* msg;
  std::size_t msg_size;
  bool lang = false;
  int depth = 0;
  tl_state state;
};

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  return s;
}

// A decimal number of at most `max`: digits only.
bool parse_number(std::string_view s, uint64_t max, uint64_t* out) {
  // No sign, blanks or empty input are accepted.
  if (s.empty()) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
    // Checking after every digit keeps v at or below max before the next multiply, so with max up
    // to UINT32_MAX the uint64 product cannot wrap; e.g. "4294967296" against UINT32_MAX fails on
    // its last digit.
    if (v > max) return false;
  }
  *out = v;
  return true;
}

// Splits off the next token of blank- or tab-separated words.
std::string_view next_word(std::string_view* s) {
  *s = skip_blanks(*s);
  // An empty word means the input is used up, which is how callers end their loops.
  std::size_t n = 0;
  while (n < s->size() && !blank((*s)[n])) ++n;
  std::string_view word = s->substr(0, n);
  s->remove_prefix(n);
  return word;
}

// `where` is "path:line", giving messages like "main.lang:4: ...".
int fail_at(tl_reader* r, const char* where, const char* what) { return msg_fail(r->msg, r->msg_size, "%s: %s", where, what); }

int parse_file(tl_reader* r, const char* path);

// folder is the index just after the including path's last '/' or '\\', so the name is relative to
// that folder: "a/b/main.lang" with "sub/x.lang" gives "a/b/sub/x.lang". An empty name joins to
// the bare folder.
int statement_include(tl_reader* r, const char* where, const char* path, std::string_view name) {
  std::size_t folder = 0;
  for (std::size_t i = 0; path[i]; ++i)
    if (path[i] == '/' || path[i] == '\\') folder = i + 1;
  // The >= leaves room for the NUL written at joined[folder + name.size()].
  if (folder + name.size() >= 1024) return fail_at(r, where, "path too long");
  char joined[1024];
  std::memcpy(joined, path, folder);
  if (!name.empty()) std::memcpy(joined + folder, name.data(), name.size());
  joined[folder + name.size()] = 0;
  const tl_state saved = r->state;
  // Only releases, file and area are reset; font, layout, align and size carry into the include.
  r->state.releases = 0;
  r->state.file_set = false;
  r->state.file_id = 0;
  r->state.x0 = r->state.y0 = 0;
  r->state.x1 = r->state.y1 = -1;
  // Raised before parse_file so the included file's depth check sees its own nesting level.
  ++r->depth;
  const int result = parse_file(r, joined);
  --r->depth;
  // The whole state comes back even when the include failed; `lang` is not part of it, so one seen
  // inside stays seen.
  r->state = saved;
  return result;
}

int statement(tl_reader* r, const char* where, const char* path, std::string_view line) {
  // Only a space separates the keyword, so a tab after it becomes part of the keyword and the line
  // is unknown.
  const std::size_t space = line.find(' ');
  const std::string_view keyword = line.substr(0, space);
  const std::string_view arg = space == std::string_view::npos ? std::string_view() : skip_blanks(line.substr(space + 1));
  tl_state& st = r->state;
  if (keyword == "lang") {
    if (arg != "en") return fail_at(r, where, "only `lang en` is known");
    r->lang = true;
  } else if (keyword == "include") {
    return statement_include(r, where, path, arg);
  } else if (keyword == "releases") {
    uint32_t bits = 0;
    // An empty argument leaves bits 0, which is accepted here but makes the group's entries fail.
    for (std::string_view rest = arg, word = next_word(&rest); !word.empty(); word = next_word(&rest)) {
      if (word == "KR")
        bits |= TL_RELEASE_KR;
      else if (word == "JP")
        bits |= TL_RELEASE_JP;
      else
        return fail_at(r, where, "releases are KR and JP");
    }
    // Replaces the earlier set instead of adding to it.
    st.releases = bits;
  } else if (keyword == "file") {
    uint64_t v;
    if (!parse_number(arg, UINT32_MAX, &v)) return fail_at(r, where, "file is a number");
    st.file_id = uint32_t(v);
    st.file_set = true;
  } else if (keyword == "font") {
    if (arg == "serif")
      st.font = TL_FONT_SERIF;
    else if (arg == "sans")
      st.font = TL_FONT_SANS;
    else if (arg == "serif-bold")
      st.font = TL_FONT_SERIF_BOLD;
    else if (arg == "sans-bold")
      st.font = TL_FONT_SANS_BOLD;
    else
      return fail_at(r, where, "fonts are serif, sans, serif-bold and sans-bold");
  } else if (keyword == "layout") {
    std::string_view rest = arg;
    const std::string_view kind = next_word(&rest);
    uint64_t pitch = 0;
    // "block" is matched against the whole argument, so words after it are refused; for rows the
    // rest must be a single number from 1 to INT32_MAX.
    if (arg == "block") {
      st.layout = 0;
    } else if (kind == "rows" && parse_number(skip_blanks(rest), INT32_MAX, &pitch) && pitch >= 1) {
      st.layout = int32_t(pitch);
    } else {
      return fail_at(r, where, "layouts are `block` and `rows <pitch>`");
    }
  } else if (keyword == "align") {
    if (arg == "auto")
      st.align = TL_ALIGN_AUTO;
    else if (arg == "left")
      st.align = TL_ALIGN_LEFT;
    else if (arg == "center")
      st.align = TL_ALIGN_CENTER;
    else
      return fail_at(r, where, "align is auto, left or center");
  } else if (keyword == "size") {
    // A leading '-' is accepted and stores 0 (automatic); larger values clamp, e.g. "size 300"
    // gives 256, but numbers past INT32_MAX are refused instead of clamped.
    const bool negative = !arg.empty() && arg.front() == '-';
    uint64_t v;
    if (!parse_number(negative ? arg.substr(1) : arg, INT32_MAX, &v))
      return fail_at(r, where, "size is a number, 0 = automatic");
    st.size = negative ? 0 : int32_t(v < uint64_t(TL_SIZE_MAX) ? v : uint64_t(TL_SIZE_MAX));
  } else if (keyword == "area") {
    std::string_view rest = arg;
    uint64_t v[4];
    for (uint64_t& x : v)
      if (!parse_number(next_word(&rest), INT32_MAX, &x)) return fail_at(r, where, "area is x0 y0 x1 y1, inclusive");
    // A '-' sign fails parse_number, trailing words are refused, and x1 == x0 is allowed because
    // the area is inclusive.
    if (!skip_blanks(rest).empty() || v[2] < v[0] || v[3] < v[1])
      return fail_at(r, where, "area is x0 y0 x1 y1, inclusive");
    st.x0 = int32_t(v[0]);
    st.y0 = int32_t(v[1]);
    st.x1 = int32_t(v[2]);
    st.y1 = int32_t(v[3]);
  } else {
    // %.*s prints the keyword view without needing a NUL.
    return msg_fail(r->msg, r->msg_size, "%s: unknown statement `%.*s`", where, int(keyword.size()), keyword.data());
  }
  return 0;
}

int bad_path(tl_reader* r, const char* where, std::string_view written) {
  return msg_fail(r->msg, r->msg_size, "%s: `%.*s` is not a picture path (like 000 or 019-003)", where,
                  int(written.size()), written.data());
}

// The caller passes a non-empty line starting with '?' or a digit. The missing-English and
// missing-releases checks run before the release filter, so they apply to other-release entries
// too; path and file checks apply only to kept ones.
int entry(tl_reader* r, const char* where, std::string_view line) {
  const bool optional = line.front() == '?';
  if (optional) line.remove_prefix(1);
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return fail_at(r, where, "an entry with no English");
  if (r->state.releases == 0) return fail_at(r, where, "an entry before any group's `releases`");
  // e.g. `releases JP` (2) on a KR text (1): 2 & 1 == 0, so the line is skipped unexamined.
  if (!(r->state.releases & r->text->release)) return 0;
  std::string_view id = line.substr(0, space);
  const std::string_view english = skip_blanks(line.substr(space + 1));

  uint32_t file_id = r->state.file_id;
  std::string_view picture = id;
  const std::size_t slash = id.find('/');
  // An id like "12/000" carries its own file id, which wins even when the group has a `file`.
  if (slash != std::string_view::npos) {
    uint64_t v;
    if (!parse_number(id.substr(0, slash), UINT32_MAX, &v)) return bad_path(r, where, id);
    file_id = uint32_t(v);
    picture = id.substr(slash + 1);
  } else if (!r->state.file_set) {
    return fail_at(r, where, "no `file` for this group, so the id needs one (<fid>/<path>)");
  }
  char path[TL_PICTURE_PATH];
  // The size is checked before copying, so at most 23 characters reach tl_picture_path_ok.
  if (picture.size() >= sizeof path) return bad_path(r, where, picture);
  std::memcpy(path, picture.data(), picture.size());
  path[picture.size()] = 0;
  if (!tl_picture_path_ok(path)) return bad_path(r, where, picture);

  tl_text* t = r->text;
  if (t->count == t->capacity) {
    // Starts at 256 places and doubles, so the 257th entry grows the array to 512.
    const uint32_t places = t->capacity ? t->capacity * 2 : 256;
    auto* grown = static_cast<tl_entry*>(std::realloc(t->entries, sizeof(tl_entry) * places));
    if (!grown) return msg_fail(r->msg, r->msg_size, "out of memory");
    t->entries = grown;
    t->capacity = places;
  }
  tl_entry* e = &t->entries[t->count];
  // Zeroing leaves format 0 and null pixels and drawn, so tl_free can free those fields on every
  // counted entry.
  std::memset(e, 0, sizeof *e);
  e->english = static_cast<char*>(std::malloc(english.size() + 1));
  if (!e->english) return msg_fail(r->msg, r->msg_size, "out of memory");
  std::memcpy(e->english, english.data(), english.size());
  e->english[english.size()] = 0;
  e->file_id = file_id;
  std::memcpy(e->path, path, sizeof path);
  const tl_state& st = r->state;
  e->font = st.font;
  e->layout = st.layout;
  e->align = st.align;
  e->size = st.size;
  e->x0 = st.x0;
  e->y0 = st.y0;
  e->x1 = st.x1;
  e->y1 = st.y1;
  e->optional = optional ? 1 : 0;
  // Counted only after every allocation has succeeded.
  ++t->count;
  return 0;
}

int parse_lines(tl_reader* r, const char* path, std::string_view all) {
  // Strips a UTF-8 byte-order mark at the start of each file's data.
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  bool header = false;
  uint32_t number = 0;
  while (!all.empty()) {
    const std::size_t end = all.find('\n');
    std::string_view line = all.substr(0, end);
    all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
    // Counts blank and comment lines too, so messages name the file's real line.
    ++number;
    line = skip_blanks(line);
    while (!line.empty() && (blank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    char where[TL_PATH_ROOM];
    std::snprintf(where, sizeof where, "%s:%u", path, number);
    int result = 0;
    // The first line that is not blank or a comment must be exactly "brc-lang 1"; comments may
    // come before it.
    if (!header) {
      if (line != "brc-lang 1") return fail_at(r, where, "not a brc-lang 1 file");
      header = true;
    } else if (line.front() == '[') {
      if (line.back() != ']') return fail_at(r, where, "a group is `[name]`");
      // A group head resets every field, font and size included, unlike an include; the name
      // inside the brackets is not checked.
      r->state = tl_state{};
    } else if (line.front() == '?' || (line.front() >= '0' && line.front() <= '9')) {
      result = entry(r, where, line);
    } else {
      result = statement(r, where, path, line);
    }
    // The first failure ends the whole set.
    if (result != 0) return -1;
  }
  return 0;
}

int parse_file(tl_reader* r, const char* path) {
  // The main file is depth 0, so with TL_MAX_DEPTH 9 up to 8 nested includes are read.
  if (r->depth >= TL_MAX_DEPTH) return msg_fail(r->msg, r->msg_size, "%s: includes nest too deep", path);
  std::vector<uint8_t> bytes;
  // The bytes live only for this call; entries copy the strings they keep.
  if (fs_read_input(path, TL_MAX_FILE, "a text file", &bytes, r->msg, r->msg_size) != 0) return -1;
  return parse_lines(r, path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

bool tl_picture_path_ok(const char* path) {
  const std::size_t n = std::strlen(path);
  // Valid lengths are 3, 7, 11, 15, 19 and 23. For "019-003", n = 7 and (7 - 3) % 4 == 0; index 3
  // must be '-' and the others digits, while "0190" fails on length.
  if (n < 3 || n > 23 || (n - 3) % 4 != 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool dash = i >= 3 && (i - 3) % 4 == 0;
    if (dash ? path[i] != '-' : (path[i] < '0' || path[i] > '9')) return false;
  }
  return true;
}

tl_text* tl_open(uint32_t release, const char* main_path, const char* fonts_folder, char* msg, std::size_t msg_size) {
  auto* text = static_cast<tl_text*>(std::calloc(1, sizeof(tl_text)));
  if (!text) {
    msg_fail(msg, msg_size, "out of memory");
    return nullptr;
  }
  text->release = release;
  // Any release other than KR gets serif.
  text->default_font = release == TL_RELEASE_KR ? TL_FONT_SANS_BOLD : TL_FONT_SERIF;
  tl_reader r{text, msg, msg_size, false, 0, tl_state{}};
  if (parse_file(&r, main_path) != 0) {
    tl_free(text);
    return nullptr;
  }
  // Fonts load only once the set has parsed; with no folder, fonts stays null from calloc.
  if (fonts_folder && !(text->fonts = tl_fonts_load(fonts_folder, msg, msg_size))) {
    tl_free(text);
    return nullptr;
  }
  // Checked last, so parse and font messages come before a missing `lang`.
  if (!r.lang) {
    msg_fail(msg, msg_size, "%s: no `lang` statement", main_path);
    tl_free(text);
    return nullptr;
  }
  return text;
}

void tl_free(tl_text* text) {
  if (!text) return;
  // Only the first count entries are freed, since places past count are never filled.
  for (uint32_t i = 0; i < text->count; ++i) {
    std::free(text->entries[i].english);
    std::free(text->entries[i].pixels);
    std::free(text->entries[i].drawn);
  }
  std::free(text->entries);
  std::free(text->index);
  std::free(text->index_keys);
  tl_fonts_free(text->fonts);
  std::free(text);
}

uint32_t tl_count(const tl_text* text) { return text ? text->count : 0; }
