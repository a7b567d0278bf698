#include "output/IncludeFiles.h"
#include "press/CrystalPasses.h"
#include "press/PressPlan.h"

namespace kelvara {

namespace {

const std::string kFound = "Calculation was completed, include files were created...\n"
                           "            Now you can start compilation.";
const std::string kHfFound = "Calculation for HF was completed, include files were created...\n"
                             "            Now it will start UHF calculation.";
const std::string kNotFound = "Calculation was completed, but solution as NOT found...\n"
                              "            Try different parameters (lower Xtal frequency), please.";
const std::string kUhfFound = "Calculation for UHF was completed, include files are created...\n"
                              "              You can start the compillation.";
const std::string kUhfNotFound = "Calculation for UHF was completed, but solution as NOT found...\n"
                                 "              Try slower Xtal, please.";

} // namespace

void planLedRun(const CalcInputs& inputs, PressPlan& plan)
{
    const bool vhfUhf = isVhfUhf(inputs.project);
    for (const PassOutcome& pass : crystalPasses(inputs)) {
        if (pass.error) {
            plan.error = pass.error;
            return;
        }
        plan.reach(pass);
        const SearchResult& found = pass.result;
        if (pass.pass == Pass::Uhf) {
            if (!found.found) {
                plan.show(kUhfNotFound);
                return;
            }
            plan.writeConstants({kUhfConstantsFile, constantsFile("A", found.constants, hasT4(pass.pass))});
            plan.show(kUhfFound);
        } else if (found.found) {
            plan.writeConstants(
                {kLedConstantsFile, constantsFile(vhfUhf ? "X" : "", found.constants, hasT4(pass.pass))});
            plan.write({kLedNopFile, nopFile(found.constants.z)});
            plan.show(vhfUhf ? kHfFound : kFound);
        } else {
            plan.show(kNotFound);
        }
    }
}

} // namespace kelvara
