// The host's count of calls by operation, kept as the host calls are made
// (the container itself is tested in tests/util).
#include <cstring>

#include "host_fixture.h"

using CallCounts = HostTest;

TEST_F(CallCounts, HostCallsAreCountedByOperation) {
  tag_t wcs = 0;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
  double m[9];
  tag_t mtx = 0;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(wcs, &mtx), 0);
  ASSERT_EQ(UF_CSYS_ask_matrix_values(mtx, m), 0);
  EXPECT_EQ(w().call_counts.at("UF_CSYS_ask_wcs"), 3);
  EXPECT_EQ(w().call_counts.at("UF_CSYS_ask_matrix_of_object"), 1);
  EXPECT_EQ(w().call_counts.at("UF_CSYS_ask_matrix_values"), 1);
  EXPECT_EQ(w().call_counts.at("UF_initialize"), 1);
  EXPECT_EQ(w().call_counts.size(), 4u);
}
