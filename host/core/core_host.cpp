#include "host/core/core_host.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/runtime/module.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "host/core/core_state.h"
#include "host/core/elf.h"
#include "host/core/guest.h"
#include "host/storage/assets.h"
#include "host/storage/fs.h"
#include "host/storage/iso9660.h"
#include "host/storage/platform.h"
#include "host/storage/sha256.h"

// The boot executable's function names, sorted by address.
struct core_symbols {
  std::vector<elf_function> functions;
};

namespace {

// Process-wide, touched only on the thread that runs Cores: the host whose Core ran last (the
// bad-indirect report names no host), and the function names of the last executable loaded.
core_host* g_running = nullptr;
std::shared_ptr<const core_symbols> g_names;
const core_functions* g_functions = nullptr;

// The linear memory, reserved whole and backed only where it is touched.
uint8_t* reserve_memory(uint64_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

int instantiate(core_host* host, char* msg, std::size_t msg_size) {
  const core_module& module = core_module_linked();
  host->mem = reserve_memory(CORE_MEM_SIZE);
  if (!host->mem)
    return msg_fail(msg, msg_size, "could not reserve %llu MB of address space for the Core's memory",
                    static_cast<unsigned long long>(CORE_MEM_SIZE >> 20));
  host->mem_size = CORE_MEM_SIZE;
  host->instantiated = 1;
  Core& c = host->core;
  c.mem = host->mem;
  c.mem_size = host->mem_size;
  c.env = reinterpret_cast<w2c_env*>(&host->env);
  c.sp = module.initial_sp;
  c.table = &host->functions;
  c.link = &host->link;
  host->link.note = [](void* user, const char* line) { shim_log(static_cast<core_host*>(user), "%s", line); };
  host->link.note_user = host;
  for (const core_data& d : module.data) {
    if (d.size > host->mem_size || d.addr > host->mem_size - d.size)
      return msg_fail(msg, msg_size, "the Core's data at 0x%08x (%u bytes) lies outside its memory", d.addr, d.size);
    if (d.bytes) std::memcpy(host->mem + d.addr, d.bytes, d.size);  // reference tables: 0 until bound
  }
  return 0;
}

// Every registered function gets its address from the executable's symbol table by name, else the
// documented one; one found in neither stays out of the table.
void build_table(core_host* host) {
  host->functions.clear();
  std::unordered_map<std::string_view, uint32_t> by_name;
  if (host->symbols)
    for (const elf_function& f : host->symbols->functions) by_name.emplace(f.name, f.addr);
  for (const core_fn_def& def : core_module_linked().functions) {
    auto it = by_name.find(def.name);
    const uint32_t addr = it != by_name.end() ? it->second : def.addr;
    if (addr)
      host->functions.add(addr, &def);
    else
      host->functions.add_unplaced(&def);  // core_fn_addr names it when code asks for its address
  }
}

// The module's address rows against the executable's symbol table (functions and data): a row this
// release does not give takes the symbol's address, or stays unbound and is named once here (a Core
// access through it traps naming it); in the KR build a given address that the table contradicts is
// logged, one line each.
void bind_addresses(core_host* host, const std::vector<elf_function>& objects) {
  const core_module& module = core_module_linked();
  host->link.bound.assign(module.bound_count, CORE_ADDR_UNBOUND);
  std::unordered_map<std::string_view, uint32_t> by_name;
  for (const elf_function& f : objects) by_name.emplace(f.name, f.addr);
  if (host->symbols)
    for (const elf_function& f : host->symbols->functions) by_name.emplace(f.name, f.addr);
  for (const core_addr_row& row : module.addresses) {
    auto it = by_name.find(row.name);
    if (row.bound >= 0) {
      if (it != by_name.end() && uint32_t(row.bound) < host->link.bound.size())
        host->link.bound[uint32_t(row.bound)] = it->second;
      else
        shim_log(host, "address of %s unknown: neither this release nor the executable gives it", row.name);
    } else if (BRC_KR && it != by_name.end() && it->second != row.addr) {
      shim_log(host, "address of %s: 0x%08x here, 0x%08x in the executable's symbol table", row.name, row.addr,
               it->second);
    }
  }
}

// The boot executable is loaded into guest RAM whole, so a larger one cannot be right; the size is
// refused before anything that large is allocated.
constexpr uint64_t kMaxBootBytes = EE_RAM_SIZE;

int too_large(const char* name, uint64_t size, char* msg, std::size_t msg_size) {
  return msg_fail(msg, msg_size, "the boot ELF %s is %llu bytes, more than the %u MB of guest RAM it must fit", name,
                  static_cast<unsigned long long>(size), EE_RAM_SIZE >> 20);
}

// Room for `size` bytes, or a failure naming the file.
int make_room(std::vector<uint8_t>& out, uint64_t size, const char* name, char* msg, std::size_t msg_size) {
  if (size > kMaxBootBytes) return too_large(name, size, msg, msg_size);
  try {
    out.assign(std::size_t(size), 0);
  } catch (const std::bad_alloc&) {
    return msg_fail(msg, msg_size, "out of memory reading the boot ELF %s", name);
  }
  return 0;
}

int read_file(const char* path, std::vector<uint8_t>& out, char* msg, std::size_t msg_size) {
  uint64_t size = 0;
  // The size is judged by make_room, whose message says what the limit is for.
  std::unique_ptr<FILE, int (*)(FILE*)> f(fs_open_input(path, UINT64_MAX, "a boot ELF", &size, msg, msg_size),
                                          &std::fclose);
  if (!f) return -1;
  if (make_room(out, size, path, msg, msg_size) != 0) return -1;
  if (std::fread(out.data(), 1, out.size(), f.get()) != out.size())
    return msg_fail(msg, msg_size, "could not read the boot ELF %s", path);
  return 0;
}

int run(core_host* host, void (*export_fn)(Core&), const char* name, char* msg, std::size_t msg_size) {
  const uint32_t old_job = core_host_job_mode(host);
  g_running = host;
  try {
    export_fn(host->core);
  } catch (const core_trap& trap) {
    core_state_collect(host);
    // The Core's own line, when it gave one, says what stopped it ("HeapState has no address in this release").
    const char* sep = trap.what ? ": " : "";
    const char* what = trap.what ? trap.what : "";
    shim_log(host, "TRAP in %s: %s%s%s", name, wasm_rt_strerror(trap.code), sep, what);
    return msg_fail(msg, msg_size, "field %u: the Core trapped in %s: %s%s%s", host->field, name,
                    wasm_rt_strerror(trap.code), sep, what);
  }
  core_state_collect(host);
  const uint32_t job = core_host_job_mode(host);
  if (job != old_job)
    shim_log(host, "job %u -> %u %s", old_job, job, core_host_func_name(ee_r32(host, JobTable::job.at(job).in(brc_sym_jobfunc))));
  return 0;
}

}  // namespace

int core_host_card_kind(const char* text) {
  if (std::strcmp(text, "store") == 0) return 2;
  if (std::strcmp(text, "empty") == 0) return 1;
  if (std::strcmp(text, "none") == 0) return 0;
  return -1;
}

int core_host_disc_read(core_host* host, uint32_t lsn, uint32_t count, void* out) {
  if (host->store) return asset_store_read(host->store, lsn, count, out);
  if (host->image) return disc_image_read(host->image, lsn, count, out);
  return -1;
}

int core_host_disc_find(core_host* host, const char* path, uint32_t* lsn, uint32_t* size) {
  if (host->store) return asset_store_find(host->store, path, lsn, size);
  if (host->image) return iso_find(disc_image_read_cb, host->image, path, lsn, size);
  return -1;
}

// SYSTEM.CNF names the executable after "cdrom0:", keeping its leading backslash and version, up to
// the first NUL, CR or LF. Its size comes from a directory record, so it is held to guest RAM and to
// the image's end before anything is allocated.
int core_host_read_boot(core_host* host, std::vector<uint8_t>* out, std::string* name, char* msg,
                        std::size_t msg_size) {
  uint32_t lsn = 0, size = 0;
  char sector[ISO_SECTOR + 1] = {};
  if (core_host_disc_find(host, "SYSTEM.CNF", &lsn, &size) != 0 || core_host_disc_read(host, lsn, 1, sector) != 0)
    return msg_fail(msg, msg_size, "could not read the boot ELF: the disc's SYSTEM.CNF cannot be read");
  sector[size < ISO_SECTOR ? size : ISO_SECTOR] = 0;
  const char* at = std::strstr(sector, "cdrom0:");
  if (!at) return msg_fail(msg, msg_size, "could not read the boot ELF: the disc's SYSTEM.CNF names none");
  at += 7;
  std::string path;
  while (*at && *at != '\r' && *at != '\n') path += *at++;
  *name = path;
  if (core_host_disc_find(host, path.c_str(), &lsn, &size) != 0)
    return msg_fail(msg, msg_size, "could not read the boot ELF %s: the disc has no such file", path.c_str());
  if (size > kMaxBootBytes) return too_large(path.c_str(), size, msg, msg_size);
  const uint64_t sectors = (uint64_t(size) + ISO_SECTOR - 1) / ISO_SECTOR;
  if (host->image) {
    const uint64_t total = disc_image_sectors(host->image);
    if (lsn > total || sectors > total - lsn)
      return msg_fail(msg, msg_size,
                      "the boot ELF %s runs past the end of the disc image: %u bytes from sector %u of %llu",
                      path.c_str(), size, lsn, static_cast<unsigned long long>(total));
  }
  if (make_room(*out, sectors * ISO_SECTOR, path.c_str(), msg, msg_size) != 0) return -1;
  if (sectors && core_host_disc_read(host, lsn, uint32_t(sectors), out->data()) != 0)
    return msg_fail(msg, msg_size, "could not read the boot ELF %s from the disc", path.c_str());
  out->resize(size);
  return 0;
}

int core_host_open(core_host* host, const core_host_config& config, char* msg, std::size_t msg_size) {
  *host = core_host{};
  if (msg && msg_size) msg[0] = 0;
  host->log = config.log;
  host->env = host;
  host->next_module = 1;

  const int kinds[2] = {config.card1_kind, config.card2_kind};
  for (int port = 0; port < 2; ++port) {
    host->card_present[port] = kinds[port] != 0;
    const char* folder = kinds[port] == 2 ? config.save_folder : nullptr;
    host->cards[port] = mc_card_open(folder, BRC_RELEASE_VALUE, config.notes);
    if (!host->cards[port]) return msg_fail(msg, msg_size, "out of memory opening memory card %d", port + 1);
    mc_card_set_extensions(host->cards[port], config.extensions, nullptr, int(config.extension_count));
  }

  const release* own = config.release ? config.release : release_by_id(BRC_RELEASE_ID);
  host->rel = own;
  if (config.disc_path) {
    if (disc_image_open(&host->image, config.disc_path, msg, msg_size) != 0) return -1;
    const release* found = assets_identify(host->image, config.disc_path, msg, msg_size, config.releases);
    if (!found) return -1;
    if (found != own)
      return msg_fail(msg, msg_size,
                      "%s is %s (%s), but this build of the port is for %s (%s): build it with -DBRC_VERSION=%s "
                      "for this disc",
                      config.disc_path, found->title, found->product, own->title, own->product, found->id);
  } else {
    // The store tells why it cannot serve the files as a whole line to its sink.
    std::string why;
    const msg_sink keep{[](void* user, const char* line) { *static_cast<std::string*>(user) += line; }, &why};
    if (asset_store_open(&host->store, config.data_dir ? config.data_dir : "", own, &keep) != 0) {
      if (why.empty()) return msg_fail(msg, msg_size, "could not open the extracted files");
      return msg_fail_line(msg, msg_size, why.c_str());
    }
  }

  std::vector<uint8_t> elf;
  std::string elf_name = config.elf_path ? config.elf_path : "";
  if ((config.elf_path ? read_file(config.elf_path, elf, msg, msg_size)
                       : core_host_read_boot(host, &elf, &elf_name, msg, msg_size)) != 0)
    return -1;

  if (instantiate(host, msg, msg_size) != 0) return -1;
  // The memory was mapped just now; of the host's writes only the Core's data came before the state.
  if (core_state_init(host, msg, msg_size, core_memory::fresh) != 0) return -1;
  for (const core_data& d : core_module_linked().data) core_state_touch(host, d.addr, d.size);
  // The pages the first hash no longer reads get their mappings all at once: without them every
  // later field's State Hash measured about a fifth slower, and the one call costs about 3 ms where
  // the first hash's reading of every page cost 11-17 ms (both in the boot benchmark).
  for (uint32_t r = 0; r + 1 < CORE_REGIONS; ++r)
    platform_map_zero_pages(host->mem + host->state->regions[r].base, host->state->regions[r].size);

  sha256(elf.data(), elf.size(), host->elf_sha256);
  char hex[65];
  sha256_hex(host->elf_sha256, hex);
  const release_item* boot = release_file(own, own->boot);
  if (boot && boot->sha256[0]) {
    if (std::strcmp(hex, boot->sha256) != 0) {
      const release* build = release_by_id(BRC_RELEASE_ID);
      return msg_fail(msg, msg_size,
                      "the disc's boot ELF is not %s (SHA-256 %s). This build of the port needs the %s %s disc.",
                      own->boot, hex, build->language, build->product);
    }
  } else {
    static const release* said = nullptr;  // once per run
    if (said != own) {
      msg_note(config.notes, "brc: this build has no SHA-256 digest for %s; it was not verified\n", own->boot);
      said = own;
    }
  }

  // Every segment is checked against guest RAM before the first is copied: the accessors end the
  // process on an address outside guest memory, and a bad file is the user's to be told about.
  std::vector<elf_load> segments;
  if (elf_load_check(elf.data(), elf.size(), EE_RAM_SIZE, elf_name.c_str(), &segments, msg, msg_size) != 0)
    return -1;
  for (const elf_load& s : segments) {
    uint8_t* dst = ee_ptr(host, s.vaddr, s.memsz);
    std::memcpy(dst, elf.data() + s.offset, s.filesz);
    std::memset(dst + s.filesz, 0, s.memsz - s.filesz);
  }
  auto names = std::make_shared<core_symbols>();
  if (elf_functions(elf.data(), elf.size(), &names->functions) != 0) names->functions.clear();
  host->symbols = names;
  build_table(host);
  std::vector<elf_function> objects;
  if (elf_objects(elf.data(), elf.size(), &objects) != 0) objects.clear();
  bind_addresses(host, objects);
  // The module data's reference tables, now that every function and row has its address.
  try {
    core_bind_data_refs(host->core, core_module_linked().data, core_module_linked().addresses);
  } catch (const core_trap& t) {
    return msg_fail(msg, msg_size, "the Core's module data: %s", t.what ? t.what : "a reference cannot be bound");
  }
  g_names = names;
  g_functions = &host->functions;

  shim_log(host, "boot %s", own->boot);
  return 0;
}

int core_host_boot(core_host* host, char* msg, std::size_t msg_size) {
  return run(host, core_module_linked().boot, "GameBoot", msg, msg_size);
}

int core_host_field(core_host* host, char* msg, std::size_t msg_size) {
  host->act_set[0] = host->act_set[1] = 0;
  if (run(host, core_module_linked().field, "GameField", msg, msg_size) != 0) return -1;
  ++host->field;
  return 0;
}

void core_host_close(core_host* host) {
  shim_log_flush(host);
  if (host->state) core_state_free(host);
  if (host->instantiated) {
    munmap(host->mem, host->mem_size);
    host->mem = nullptr;
    host->core.mem = nullptr;
    host->instantiated = 0;
  }
  if (g_running == host) g_running = nullptr;
  if (g_functions == &host->functions) g_functions = nullptr;
  if (g_names == host->symbols) g_names.reset();
  host->symbols.reset();
  host->link = core_link{};
  asset_store_close(host->store);
  host->store = nullptr;
  disc_image_close(host->image);
  host->image = nullptr;
  for (mc_card*& card : host->cards) {
    mc_card_close(card);
    card = nullptr;
  }
}

uint32_t core_host_job_mode(core_host* host) { return ee_r32(host, brc_sym_JobMode); }

const char* core_host_func_name(uint32_t addr) {
  if (g_names) {
    const auto& fns = g_names->functions;
    auto it = std::lower_bound(fns.begin(), fns.end(), addr,
                               [](const elf_function& f, uint32_t a) { return f.addr < a; });
    if (it != fns.end() && it->addr == addr) return it->name.c_str();
  }
  if (g_functions)
    if (const core_fn_def* def = g_functions->find(addr)) return def->name;
  return "?";
}

void brc_core_bad_indirect(uint32_t addr, int no_function) {
  if (!g_running) return;
  shim_log(g_running, "TRAP call_indirect to 0x%08x %s: %s", addr, core_host_func_name(addr),
           no_function ? "no function there" : "the caller's signature differs");
}
