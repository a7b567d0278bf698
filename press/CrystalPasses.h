#pragma once

#include "press/CalcInputs.h"
#include "press/PassOutcome.h"
#include "projects/Projects.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kelvara {

// The most passes a project has.
inline constexpr std::size_t kMostPasses = [] {
    std::size_t most = 0;
    for (const Project& row : kProjects)
        most = std::max(most, row.passes.size());
    return most;
}();

// The passes of one crystal, in the order a press searches them.
class CrystalPasses {
  public:
    const PassOutcome* begin() const { return passes_.data(); }
    const PassOutcome* end() const { return passes_.data() + count_; }
    std::size_t size() const { return count_; }
    const PassOutcome& operator[](std::size_t i) const { return passes_[i]; }

    void add(PassOutcome pass) { passes_[count_++] = std::move(pass); }

  private:
    std::array<PassOutcome, kMostPasses> passes_;
    std::size_t count_ = 0;
};

// The correction ratio of a pass: the UHF ratio for the UHF pass, the VHF
// ratio for the others.
inline double passRatio(Pass pass, const CalcInputs& inputs)
{
    return pass == Pass::Uhf ? inputs.ratioUhf : inputs.ratioVhf;
}

// The passes of the crystal `inputs.xtalMhz`: the project's passes in order,
// each with its target count from the inputs' formula (the UHF pass with the
// UHF ratio, the others with the VHF ratio) and its search. A pass whose
// target count raises is the last one, with the error a press ends with.
CrystalPasses crystalPasses(const CalcInputs& inputs);

} // namespace kelvara
