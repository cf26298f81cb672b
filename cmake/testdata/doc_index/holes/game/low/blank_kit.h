//
// An empty first line: no first paragraph.
#pragma once
