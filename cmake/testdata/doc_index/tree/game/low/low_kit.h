// The low floor's kit: a base | a walker.
//
//   low_kit::rig r;
#pragma once
