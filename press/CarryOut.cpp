#include "press/CarryOut.h"

#include "output/PressFolder.h"
#include "text/TextRoutines.h"

#include <utility>

namespace kelvara {

namespace {

class Carrier {
  public:
    Carrier(PressPlan& plan, const IncludeFolder& output, CalcWindow* window)
        : plan_(plan), window_(window), folder_(output, pause(window))
    {
    }

    // The plan's steps in order, up to the end or to the step that fails; the
    // outcome is the plan cut there.
    PressOutcome run() &&
    {
        std::optional<PressError> error;
        try {
            while (done_ < plan_.steps.size())
                carry(plan_.steps[done_]);
            if (plan_.error)
                error = errorOf(*plan_.error);
            else
                folder_.finish();
        } catch (const KelvaraError& failure) {
            error = errorOf(failure);
        }
        return outcome(std::move(error));
    }

  private:
    static PressFolder::Pause pause(CalcWindow* window)
    {
        if (window == nullptr)
            return {};
        return [window](std::chrono::milliseconds time) { window->waitForFolder(time); };
    }

    static PressError errorOf(const KelvaraError& error)
    {
        PressError e{error.message(), std::nullopt, error.inFolder()};
        if (const std::string* name = error.fileName())
            e.file = *name;
        return e;
    }

    // Carries out the step `done_`, and counts it (and any step it carries
    // with it) done.
    void carry(const PressStep& step)
    {
        switch (step.kind) {
        case PressStep::Kind::ReachPass:
            break;
        case PressStep::Kind::Constants:
            // Shown with the file that follows, once that file is begun.
            return writeFile(plan_.steps[done_ + 1].index, step.index);
        case PressStep::Kind::File:
            return writeFile(step.index, std::nullopt);
        case PressStep::Kind::Information:
            if (window_ != nullptr)
                window_->showInformation(plan_.messages[step.index]);
            break;
        }
        ++done_;
    }

    // Writes the file; shows the constants of `shows` once it is begun.
    void writeFile(std::size_t file, std::optional<std::size_t> shows)
    {
        // The folder is the press's before its first file, so that a busy
        // folder is not taken for an error of that file.
        folder_.take();
        const IncludeFile& include = plan_.files[file];
        try {
            const auto pending = folder_.begin(include.name);
            if (shows) {
                ++done_;
                showConstants(plan_.passes[*shows]);
            }
            pending->commit(include.bytes);
        } catch (KelvaraError& error) {
            error.setFileName(include.name);
            throw;
        }
        ++done_;
    }

    // Shows the constants in the result fields, and lets the fields repaint.
    void showConstants(const PassOutcome& pass)
    {
        if (window_ == nullptr)
            return;
        const LoopConstants& c = pass.result.constants;
        window_->setResultText(ResultField::T1, decimal(c.t1));
        window_->setResultText(ResultField::T2, decimal(c.t2));
        window_->setResultText(ResultField::T3, decimal(c.t3));
        if (hasT4(pass.pass))
            window_->setResultText(ResultField::T4, decimal(c.t4));
        window_->setResultText(ResultField::Z, decimal(c.z));
        window_->processPendingEvents();
    }

    // The plan as far as it was carried out.
    PressOutcome outcome(std::optional<PressError> error)
    {
        std::size_t passes = 0;
        std::size_t files = 0;
        std::size_t messages = 0;
        for (std::size_t i = 0; i < done_; ++i) {
            switch (plan_.steps[i].kind) {
            case PressStep::Kind::ReachPass:
                ++passes;
                break;
            case PressStep::Kind::File:
                ++files;
                break;
            case PressStep::Kind::Information:
                ++messages;
                break;
            case PressStep::Kind::Constants:
                break;
            }
        }
        PressOutcome outcome;
        outcome.inputs = plan_.inputs;
        outcome.passes = std::move(plan_.passes);
        outcome.passes.resize(passes);
        outcome.files = std::move(plan_.files);
        outcome.files.resize(files);
        outcome.messages = std::move(plan_.messages);
        outcome.messages.resize(messages);
        outcome.steps = std::move(plan_.steps);
        outcome.steps.resize(done_);
        outcome.error = std::move(error);
        return outcome;
    }

    PressPlan& plan_;
    CalcWindow* window_;
    PressFolder folder_;
    std::size_t done_ = 0; // the steps carried out
};

} // namespace

PressOutcome carryOut(PressPlan plan, const IncludeFolder& output, CalcWindow* window)
{
    return Carrier(plan, output, window).run();
}

} // namespace kelvara
