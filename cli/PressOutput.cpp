#include "cli/PressOutput.h"

#include "cli/CliOptions.h"
#include "cli/Terminal.h"
#include "errors/KelvaraError.h"
#include "explain/Calibration.h"
#include "explain/PassExplanation.h"
#include "text/TextRoutines.h"

namespace kelvara::cli {

namespace {

// The name brings its own equals sign and, after the first constant, its leading space, so " T2="
// with 5 appends " T2=5".
void appendConstant(std::string& out, std::string_view name, std::uint8_t value)
{
    out += name;
    out += decimal(value);
}

} // namespace

// Writes a run such as "T1=12 T2=3 T3=40 Z=7", with T4 before Z only for passes that have one. The
// constants are not looked at unless the search found a solution. No line end is added; that is
// left to the caller.
void appendConstants(std::string& out, Pass pass, const SearchResult& result)
{
    if (!result.found) {
        out += "no solution";
        return;
    }
    const LoopConstants& c = result.constants;
    appendConstant(out, "T1=", c.t1);
    appendConstant(out, " T2=", c.t2);
    appendConstant(out, " T3=", c.t3);
    if (hasT4(pass))
        appendConstant(out, " T4=", c.t4);
    appendConstant(out, " Z=", c.z);
}

std::string pressText(const PressReport& report, bool explain)
{
    const PressOutcome& outcome = report.outcome;
    std::string text;
    for (const PassOutcome& pass : outcome.passes) {
        text += "pass=";
        text += passName(pass.pass);
        text += " target=";
        text += decimal(pass.target);
        text += ' ';
        appendConstants(text, pass.pass, pass.result);
        text += '\n';
        if (pass.result.found)
            for (const std::string& line : calibrationLines(calibratePass(pass, *outcome.inputs)))
                text += "  " + line + "\n";
        if (explain)
            for (const std::string& line : explanationLines(explainPass(pass, *outcome.inputs)))
                text += "  " + line + "\n";
    }
    // A press that an error ended took its files back with it.
    if (!outcome.error)
        for (const IncludeFile& file : outcome.files)
            text += (report.dryRun ? "would-write=" : "file=") + file.name + "\n";
    // The messages are the window's, and they speak of files created.
    if (report.dryRun)
        text += "dry-run: no file was written\n";
    for (const std::string& message : outcome.messages)
        text += message + "\n";
    if (report.nearest)
        text += nearestText(*report.nearest) + "\n";
    return text;
}

std::string pressErrorText(const PressReport& report)
{
    const auto& error = report.outcome.error;
    if (!error)
        return {};
    // One line each, whatever the folder's name and the error's texts hold.
    std::string text = escapeControls(errorBoxText(error->message)) + "\n";
    if (error->file)
        text += std::string(kProgramName) + ": cannot write \"" + *error->file + "\" in the folder \"" +
                escapeControls(report.folder) + "\"\n";
    else if (error->inFolder)
        text += std::string(kProgramName) + ": cannot write into the folder \"" +
                escapeControls(report.folder) + "\"\n";
    return text;
}

std::string checkText(const CheckReport& report)
{
    if (report.folderProblem)
        return {};
    if (!report.check.pressComplete) {
        // The press's own lines: its passes and messages; it has no files.
        PressReport press = report.press;
        press.outcome.files.clear();
        press.nearest.reset();
        return pressText(press);
    }
    std::string text;
    for (const CheckedFile& file : report.check.files) {
        if (file.state == CheckedFile::State::Unreadable)
            continue;
        text += std::string(checkStateName(file.state)) + "=" + file.name;
        // What the folder holds (a link's text, a file's lines) may hold any
        // character: its control characters are escaped.
        if (file.link)
            text += " link=" + escapeControls(*file.link);
        text += '\n';
        if (file.note)
            text += "  " + *file.note + "\n";
        for (const std::string& line : file.diff)
            text += "  " + escapeControls(line) + "\n";
    }
    return text;
}

std::string checkErrorText(const CheckReport& report)
{
    if (report.folderProblem)
        return std::string(kProgramName) + ": cannot check the folder \"" +
               escapeControls(report.press.folder) + "\": " + *report.folderProblem + "\n";
    if (!report.check.pressComplete) {
        std::string text = pressErrorText(report.press);
        return text + std::string(kProgramName) + ": " + std::string(kNoFilesToCompare) + "\n";
    }
    std::string text;
    for (const CheckedFile& file : report.check.files)
        if (file.state == CheckedFile::State::Unreadable)
            text += std::string(kProgramName) + ": cannot check \"" + file.name + "\" in the folder \"" +
                    escapeControls(report.press.folder) + "\": " + file.problem + "\n";
    return text;
}

} // namespace kelvara::cli
