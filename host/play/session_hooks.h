// What a play session offers a follower such as the audio host's rollback follower: called after
// every field that ran (its number), after every load (the field now current), and when a field is
// confirmed (the first field not yet confirmed; the result is passed back to the session's caller).
// A session holds one of these; the follower sets all four members together.
#pragma once

#include <cstdint>

using session_field_hook = void (*)(void* user, uint32_t field);
using session_load_hook = void (*)(void* user, uint32_t field);
using session_confirm_hook = int (*)(void* user, uint32_t field);
struct session_hooks {
  session_field_hook field_hook = nullptr;
  session_load_hook load_hook = nullptr;
  session_confirm_hook confirm_hook = nullptr;
  void* hook_user = nullptr;
};
