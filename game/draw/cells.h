// Animation cells: the per-id tables an object file's sub-files are registered into (cells, GCL
// lists, palettes, animation tables), the animation tables built from the animation streams, and the
// per-field preparation of a work's current cell: its picture loaded into the next slot of the work's
// ring of texture slots, its size and anchor read, and the walk over its visible rectangles.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr uint32_t OBJ_IDS = 144;          // ids 0..143: characters 1..18, objects from 32
inline constexpr uint32_t OBJ_DUPLICATE = 19;     // side 1's entry when both sides play one character
inline constexpr uint32_t INST_TB_WORK = 0x10000;  // bytes of animation tables per scene
inline constexpr uint32_t INST_TB_MAX = 512;       // animations per stream
inline constexpr uint16_t INST_STREAM_END = 253;   // the u16 after a stream's last animation
inline constexpr uint8_t INST_END = 255;           // the command that ends an animation
inline constexpr uint8_t INST_FRAME = 0;           // the command that begins a frame
inline constexpr uint32_t INST_HEADER = 8;         // an animation's bytes before its first command

// One of the four per-id tables (cell_top, gcl_top, pal_top, inst_top).
struct ObjTable : brc_record<ObjTable> {
  static constexpr field_array<uint32_t, OBJ_IDS> entry{0};
  static constexpr uint32_t bytes = OBJ_IDS * 4;
};
BRC_RECORD(ObjTable, entry);

// The entry an id of a side uses: 19 for side 1's copy of a character both sides play in colour kinds
// that differ in bit 1, else the id's own.
uint32_t obj_table_index(Core& c, int32_t side, uint32_t id);

void ObjFileLink(Core& c, uint32_t file, int32_t kind, int32_t side);
void ObjLinkSub(Core& c, uint32_t sub, int32_t side, uint32_t id);
int32_t SetCellTopAndGclTop(Core& c, int32_t side, uint32_t id, uint32_t cells, uint32_t gcls);
int32_t SetInstTb(Core& c, int32_t side, uint32_t id, uint32_t stream);
uint32_t GetInstTbAddr(Core& c, int32_t side, uint32_t id);
void InstTbInit(Core& c);
uint32_t GetInstTb(Core& c, uint32_t stream);
uint32_t SkipInstExtInfo(Core& c, uint32_t stream);
int32_t GetInstSize(Core& c, int32_t id);
uint32_t GetCellBeginAddr(Core& c, uint32_t work, int32_t n);
void CellMain(Core& c, uint32_t work);
void Set_GCL(Core& c, uint32_t work);
int32_t Set_GCLVRect(Core& c, uint32_t work);
int32_t Set_GCLVRectNext(Core& c, uint32_t work);

extern const std::span<const core_data> brc_data_cells;
extern const std::span<const core_fn_def> brc_fns_cells;
