/*
 * Checks the unit start-up table: InitializeUnits runs each entry's start function in table order
 * and FinalizeUnits runs the finish functions in reverse, each at most once per start, whether the
 * table ends at a null entry or is given a count. The start and finish functions append to one
 * shared trace, so the order of calls can be compared as a single string.
 */
#include "platform/rtl/Units.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string trace;

void InitA()
{
    trace += "+A";
}
void FinA()
{
    trace += "-A";
}
void InitB()
{
    trace += "+B";
}
void FinB()
{
    trace += "-B";
}
void InitC()
{
    trace += "+C";
}
void FinC()
{
    trace += "-C";
}
void InitFail()
{
    trace += "+F";
    throw std::runtime_error("start-up failed");
}
void FinThrows()
{
    trace += "-T";
    throw std::runtime_error("shut-down failed");
}

} // namespace

TEST(Units, StartInOrderAndFinishInReverseOnce)
{
    const UnitEntry table[] = {
        {"UnitsTest.A", InitA, FinA},
        {"UnitsTest.B", InitB, nullptr},
        {"UnitsTest.C", nullptr, FinC},
        {nullptr, nullptr, nullptr},
    };
    trace.clear();
    InitializeUnits(table);
    EXPECT_EQ(trace, "+A+B");
    // An entry with no start function still counts as started, which is why C's finisher runs
    // below.
    EXPECT_TRUE(UnitInitialized("UnitsTest.C"));
    InitializeUnits(table);
    EXPECT_EQ(trace, "+A+B");
    FinalizeUnits(table);
    // Reverse order is C, B, A; B has no finisher and adds nothing.
    EXPECT_EQ(trace, "+A+B-C-A");
    EXPECT_FALSE(UnitInitialized("UnitsTest.A"));
    FinalizeUnits(table);
    EXPECT_EQ(trace, "+A+B-C-A");
    // A finished table may start again.
    InitializeUnits(table, 1);
    FinalizeUnits(table, 1);
    EXPECT_EQ(trace, "+A+B-C-A+A-A");
}

TEST(Units, FailedStartFinalisesOnlyWhatStarted)
{
    const UnitEntry table[] = {
        {"UnitsTest.Fail.A", InitA, FinA},
        {"UnitsTest.Fail.F", InitFail, FinB},
        {"UnitsTest.Fail.C", InitC, FinC},
    };
    trace.clear();
    EXPECT_THROW(InitializeUnits(table, 3), std::runtime_error);
    // F is recorded before it throws; C comes after it and never starts.
    EXPECT_EQ(trace, "+A+F");
    FinalizeUnits(table, 3);
    // Only A finishes: F's start failed, so its finisher is not called.
    EXPECT_EQ(trace, "+A+F-A");
}

TEST(Units, ThrowingFinalizerDoesNotStopTheOthers)
{
    const UnitEntry table[] = {
        {"UnitsTest.T.A", InitA, FinA},
        {"UnitsTest.T.T", nullptr, FinThrows},
        {"UnitsTest.T.B", InitB, FinB},
    };
    trace.clear();
    InitializeUnits(table, 3);
    FinalizeUnits(table, 3);
    // A's finisher still runs after T's has thrown.
    EXPECT_EQ(trace, "+A+B-B-T-A");
}
