// A fresh simulated host with an open API session for each test, and small
// helpers to read what the host recorded.
#ifndef QUORNE_TESTS_SIM_HOST_FIXTURE_H
#define QUORNE_TESTS_SIM_HOST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/uf.h"
#include "host/uf_model.h"
#include "host/uf_ui.h"
#include "host/uf_undo.h"
#include "sim/host_api.h"
#include "sim/status.h"
#include "sim/world.h"

// A quarter turn, for the turned views and coordinate systems.
inline constexpr double kHalfPi = 1.5707963267948966;

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset_world();
    ASSERT_EQ(UF_initialize(), 0);
  }
  void TearDown() override { sim::reset_world(); }

  static sim::World &w() { return sim::world(); }

  // Events of one kind, in order.
  static std::vector<sim::Event> events(sim::Event::What what) {
    std::vector<sim::Event> out;
    for (const sim::Event &e : sim::world().events)
      if (e.what == what) out.push_back(e);
    return out;
  }

  static sim::Answer answer(sim::Answer::Dialog d, std::string action = "ok") {
    sim::Answer a;
    a.dialog = d;
    a.action = std::move(action);
    return a;
  }

  static const sim::Object &obj(tag_t t) { return *sim::find(t); }
};

#endif
