// The comparison of two fields' inputs, kept apart from the session so that readers of recorded input
// (the replay format and its tool) link without the Core.
#include "host/play/session.h"

int session_input_equal(const session_input& a, const session_input& b) {
  return pad_equal(a.pads[0], b.pads[0]) && pad_equal(a.pads[1], b.pads[1]) && a.unlock_bits == b.unlock_bits;
}
