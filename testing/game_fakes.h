// Fakes for the game's functions that are not built yet (the listings,
// game/<folder>/*_not_built.cpp), one Core at a time: a test observes the calls a built function
// makes to them, or feeds it their results.
//
//   int calls = 0;
//   brc_test::fake(t.c, &PolyEffInit, [&](Core&) { ++calls; });
//
// Only a function of the not-built listing can be faked: giving a built function a fake is a test
// error (the fake would never run), reported as a failure of the test. Needs the game library.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/not_built.h"
#include "game/runtime/not_built.h"

namespace brc_test {

template <class R, class... A, class Body>
void fake(Core& c, R (*fn)(Core&, A...), Body&& body) {
  ASSERT_NE(c.link, nullptr) << "the Core has no link record to keep fakes in";
  const auto key = reinterpret_cast<void (*)()>(fn);
  const core_fn_def* listed = nullptr;
  for (const core_fn_def& def : brc_not_built_list())
    if (def.fn == key) listed = &def;
  if (!listed) {
    ADD_FAILURE() << "a fake was given to a built function: only the not-built listing's functions can be faked";
    return;
  }
  using fake_fn = typename core_detail::not_built<R(Core&, A...)>::fake;
  auto made = std::make_shared<fake_fn>(std::forward<Body>(body));
  for (core_fake& f : c.link->fakes)
    if (f.fn == key) {
      f.body = std::move(made);  // a second fake for the same function replaces the first
      return;
    }
  c.link->fakes.push_back({key, std::move(made)});
}

}  // namespace brc_test
