// The program's wiring of the PE cores' put-backs: once registerCorePutBacks has run, the restore
// undoes the multi-core step of the 2003 PE, puts its boot-partition driver back and takes home
// what the all-built-in NT6 packaging moved; before it, the restore knows none of them.
#include <gtest/gtest.h>

#include "app/restore.h"
#include "pipeline/build_steps.h"
#include "support/core_put_backs.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

// A run that added multi-core support, parked the boot-partition driver and packed the NT6 PE all
// built in, closed before any of it went back.
void writeRunState(testkit::TempWorkspace& ws) {
  ws.mkdir("MYCD/AXPE");
  ws.mkdir("03PEMUC");
  ws.write("QIMPETEMP/TXTSETUPone", "original txtsetup");
  ws.write("03PECORE/WXPE/TXTSETUP.SIF", "multi-core txtsetup");
  ws.write("03PECORE/WXPE/SYSTEM32/HALAPIC.DLL", "hal");
  ws.write("QIMPETEMP/BOOTPART.EXE", "bp exe");
  ws.write("NT6XCORE/AXPE/NT6X/NT6X.INI", "nt6x");
  ws.write("NT6XCORE/AXPE/PE_NVS/NVS.WIM", "nvs");
}

TEST(CorePutBacks, TheProgramsWiringReachesEveryCore) {
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered ? "registered" : "not registered");
    corePutBacks() = {};
    if (registered) registerCorePutBacks();
    testkit::TempWorkspace ws;
    writeRunState(ws);
    PutBackPlan plan;
    plan.modeNt6x = Nt6Packaging::AllBuiltIn;
    restoreParked(ws.winPath(), plan);
    EXPECT_EQ(ws.read("03PECORE/WXPE/TXTSETUP.SIF"),
              registered ? "original txtsetup" : "multi-core txtsetup");
    EXPECT_EQ(ws.isFile("03PEMUC/HALAPIC.DLL"), registered);
    EXPECT_EQ(ws.isFile("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE"), registered);
    EXPECT_EQ(ws.isFile("MYCD/AXPE/NT6X/NT6X.INI"), registered);
    EXPECT_EQ(ws.isFile("MYCD/AXPE/PE_NVS/NVS.WIM"), registered);
    EXPECT_EQ(ws.exists("NT6XCORE/AXPE"), !registered);
  }
  corePutBacks() = {};
}

}  // namespace
}  // namespace keldan
