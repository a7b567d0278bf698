#include "press/CarryOut.h"

#include "output/PressFolder.h"
#include "text/TextRoutines.h"

#include <utility>

namespace kelvara {

namespace {

class Carrier {
  public:
    Carrier(const PressPlan& plan, const IncludeFolder& output, CalcWindow* window)
        : plan_(plan), window_(window), folder_(output, pause(window))
    {
        outcome_.inputs = plan.inputs;
    }

    PressOutcome run() &&
    {
        try {
            for (const PlanStep& step : plan_.steps)
                if (!std::visit([this](const auto& s) { return carry(s); }, step))
                    return std::move(outcome_);
            folder_.finish();
        } catch (const KelvaraError& error) {
            end(error);
        }
        return std::move(outcome_);
    }

  private:
    static PressFolder::Pause pause(CalcWindow* window)
    {
        if (window == nullptr)
            return {};
        return [window](std::chrono::milliseconds time) { window->waitForFolder(time); };
    }

    void record(PressStep::Kind kind, std::size_t index) { outcome_.steps.push_back({kind, index}); }

    void end(const KelvaraError& error)
    {
        outcome_.error = PressError{error.message(), std::nullopt};
        if (const std::string* name = error.fileName())
            outcome_.error->file = *name;
    }

    // Each step: true when the press goes on.
    bool carry(const ReachPass& step)
    {
        // The passes are reached in their order, so each keeps its index.
        outcome_.passes.push_back(plan_.passes[step.pass]);
        return true;
    }

    bool carry(const WriteFile& step)
    {
        // The folder is the press's before its first file, so that a busy
        // folder is not taken for an error of that file.
        folder_.take();
        try {
            const auto pending = folder_.begin(step.file.name);
            if (step.shows)
                show(*step.shows);
            pending->commit(step.file.bytes);
        } catch (KelvaraError& error) {
            error.setFileName(step.file.name);
            throw;
        }
        record(PressStep::Kind::File, outcome_.files.size());
        outcome_.files.push_back(step.file);
        return true;
    }

    bool carry(const ShowBox& step)
    {
        record(PressStep::Kind::Information, outcome_.messages.size());
        outcome_.messages.push_back(step.text);
        if (window_ != nullptr)
            window_->showInformation(step.text);
        return true;
    }

    bool carry(const EndWithError& step)
    {
        end(step.error);
        return false;
    }

    // Shows the constants of the plan's pass `pass`, and lets the fields
    // repaint.
    void show(std::size_t pass)
    {
        record(PressStep::Kind::Constants, pass);
        if (window_ == nullptr)
            return;
        const PassOutcome& outcome = plan_.passes[pass];
        const LoopConstants& c = outcome.result.constants;
        window_->setResultText(ResultField::T1, decimal(c.t1));
        window_->setResultText(ResultField::T2, decimal(c.t2));
        window_->setResultText(ResultField::T3, decimal(c.t3));
        if (hasT4(outcome.pass))
            window_->setResultText(ResultField::T4, decimal(c.t4));
        window_->setResultText(ResultField::Z, decimal(c.z));
        window_->processPendingEvents();
    }

    const PressPlan& plan_;
    CalcWindow* window_;
    PressFolder folder_;
    PressOutcome outcome_;
};

} // namespace

PressOutcome carryOut(const PressPlan& plan, const IncludeFolder& output, CalcWindow* window)
{
    return Carrier(plan, output, window).run();
}

} // namespace kelvara
