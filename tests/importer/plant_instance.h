// One instance of the real unit for the cases of a table of rows R: the unit loaded, the
// allocator's count reset before and checked after, the instance freed at the end.
#pragma once

#include <gtest/gtest.h>

#include "importer/harness.h"
#include "model/data/model_guid.h"

namespace importer {

template <class R>
class PlantInstance : public ::testing::TestWithParam<R> {
 protected:
  void SetUp() override {
    Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
  }
  void Instantiate(fmi2Type kind) {
    c = fmi.fmi2Instantiate("plant", kind, ZENTRICE_MODEL_GUID, "", log.Callbacks(), fmi2False,
                            fmi2False);
    ASSERT_NE(c, nullptr);
  }
  Unit unit{UnitPath()};
  const Functions& fmi = unit.fmi();
  Importer log;
  fmi2Component c = nullptr;
};

}  // namespace importer
