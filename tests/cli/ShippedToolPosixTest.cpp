// The shipped batch tool simulates no faults, whatever its environment says: a variable must not switch
// off the lock that keeps two imports apart, nor make a sound settings file unreadable. Its test build,
// run the same way, shows that each case is one the simulation would change.
#include "storage/Database.h"
#include "storage/FileSafety.h"
#include "support/CrashTrials.h"
#include "support/Files.h"
#include "support/SimulatedFaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kalmora {
namespace {

using test::Child;

class ShippedToolTest : public test::CrashTrialTest {
protected:
    int RegisteredDepartments()
    {
        Database admin(System() / std::string(kAdminDatabaseFile), OpenMode::ReadOnly);
        auto count = admin.Prepare("SELECT count(*) FROM \"Dateiverwaltung\"");
        count.Step();
        return count.Int(0);
    }
};

TEST_F(ShippedToolTest, IgnoresTheFaultsThatTestsSimulate)
{
    const auto importFile = Generate("import", 7, 5);
    struct Outcome {
        int Status;
        std::string Error;  // a part of the error stream; "" for none
        int Registered;     // departments the run added
    };
    struct Case {
        std::string Faults;
        bool OtherRunHoldsTheLock;
        std::vector<std::string> Arguments;
        Outcome Shipped;
        Outcome Simulated;
    };
    const std::string locked = "Ein anderer Import oder Export arbeitet gerade";
    const std::vector<Case> cases{
        {"unshared-locks", true, ImportArguments(importFile), {2, locked, 0}, {0, "", 1}},
        {"fail-read=Kalmora11_0.ini", false, On({"check"}), {0, "", 0}, {2, "Probleme beim Lesen der 'ini'-Datei!", 0}},
    };
    const auto errors = dir / "errors.txt";
    for (const auto& c : cases) {
        for (const bool shipped : {true, false}) {
            SCOPED_TRACE(c.Faults + (shipped ? ", shipped tool" : ", test build"));
            const Outcome& expected = shipped ? c.Shipped : c.Simulated;
            const int before = RegisteredDepartments();
            int status = 0;
            {
                std::optional<ExclusiveLock> otherRun;
                if (c.OtherRunHoldsTheLock) otherRun.emplace(System() / std::string(kLockFileName));
                const test::SimulatedFaults faults(c.Faults);
                Child child(c.Arguments, errors, shipped ? KALMORA_CLI_PATH : KALMORA_CLI_FAULTS_PATH);
                ASSERT_TRUE(child.Started());
                status = child.Wait();
            }
            const std::string error = test::ReadText(errors);
            EXPECT_TRUE(test::ExitedWith(status, expected.Status)) << status << ": " << error;
            if (!expected.Error.empty()) {
                EXPECT_NE(error.find(expected.Error), std::string::npos) << error;
            }
            EXPECT_EQ(RegisteredDepartments() - before, expected.Registered);
        }
    }
}

}  // namespace
}  // namespace kalmora
