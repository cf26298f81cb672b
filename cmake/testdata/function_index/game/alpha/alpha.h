// A module's header, as function_index_test reads it: Gone's definition and registration were
// removed from alpha.cpp while its declaration stayed; the others are defined there, Left with an
// unnamed Core.
#pragma once

#include <cstdint>

void Kept(Core& c, uint32_t work);
int32_t Wrapped(Core& c, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth, uint32_t fifth,
                uint32_t sixth);
void Gone(Core& c, uint32_t work);
void Left(Core&);
struct Record {
  void Member(Core& c);  // a member, not a game function
};
