// Save directories as the game writes them, for tests of everything that carries saves: the data
// file with the game's checksum, icon.sys naming the icon, and the icon.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/storage/save.h"
#include "testing/disc_kit.h"

namespace brc_test {

// The icon file name the fixture's icon.sys gives.
inline constexpr char kSaveIcon[] = "brc.ico";

// Makes the bytes add up to 1 modulo 256 by adjusting the last one.
bytes with_checksum(bytes data);
// A 964-byte icon.sys naming the icon.
bytes icon_sys(const std::string& icon_name);
// Adds a file (attribute 0x8497, no times) and fails the test when the directory refuses it.
void put_file(save_dir* dir, const std::string& name, const bytes& data);
// A directory just as the game writes it: icon.sys first, then the icon, then the data file (5,653
// bytes for a system directory, 28,821 for a replay directory), with one save-compatible stamp
// "widescreen". `seed` varies the contents.
std::unique_ptr<save_dir> perfect_save(const std::string& name, uint32_t seed = 0);

}  // namespace brc_test
