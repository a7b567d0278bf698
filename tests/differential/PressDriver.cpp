// kelvara_press_driver: a seeded series of presses of Calculate on the core,
// each into a fresh include folder, printed so that two builds of the program
// (for two CPUs) can be compared byte for byte.
//
//   kelvara_press_driver [--seed S] [--count N] [--from I] [--show I]...
//
// Prints one line per press I (from I = --from, default 0, up to but not
// including --count, default 100000): its inputs, then its information texts,
// its error, its result fields, its passes and every file its folder holds
// afterwards, with a hash of the file's bytes. --show prints instead the full
// record of the presses named, the files' bytes and the parsed inputs included.
// The first presses come from a fixed table (see RandomPresses.cpp).

#include "errors/KelvaraError.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "tests/differential/RandomPresses.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace kelvara;

// Everything a press did that a user could see: the window's record of it
// (the error of an exception other than the press's own included), the
// folder's contents afterwards and the inputs as the press parsed them.
struct DrivenPress {
    std::vector<std::string> information;
    std::string error; // empty when the press ended without one
    std::array<std::string, 5> results;
    std::vector<PassOutcome> passes;
    std::vector<std::string> written;
    std::map<std::string, std::string> files;
    std::optional<CalcInputs> parsed;
};

constexpr std::array<InputField, 7> kFields = {
    InputField::Xtal,     InputField::Divide,    InputField::IF,       InputField::Expected,
    InputField::Observed, InputField::ExpectedU, InputField::ObservedU};
constexpr std::array<const char*, 7> kFieldNames = {"x", "d", "if", "e", "o", "eu", "ou"};
constexpr std::array<ResultField, 5> kResultFields = {ResultField::T1, ResultField::T2, ResultField::T3,
                                                      ResultField::T4, ResultField::Z};

// Where the presses' folders are made: on a memory file system when there is
// one, so that the writer's fsync costs nothing.
std::string folderBase()
{
    return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
}

DrivenPress runPress(const test::PressInputs& inputs)
{
    const test::ScratchDir folder(folderBase(), test::ScratchDir::Enter::No);
    test::RecordingWindow window(false);
    for (const auto field : kFields)
        window.setField(field, inputs[field]);
    window.selectProject(inputs.project);
    PressEnvironment environment{inputs.separator, test::systemFolder(folder.path())};

    CalculateCommand command;
    DrivenPress press;
    try {
        window.press(command, environment);
        press.error = window.error().value_or(std::string());
    } catch (const std::exception& error) {
        press.error = std::string("unexpected exception: ") + error.what();
    }
    press.information = window.informationTexts();
    for (std::size_t i = 0; i < kResultFields.size(); ++i)
        press.results[i] = window.resultText(kResultFields[i]);
    press.passes = window.passes();
    press.written = window.filesWritten();
    press.parsed = window.record().inputs;
    for (const auto& name : test::directoryEntries(folder.path()))
        press.files[name] = test::readFile(folder.path() + "/" + name).value_or("<unreadable>");
    return press;
}

// Printable ASCII as it is; quotes, backslashes and every other byte escaped.
std::string quoted(std::string_view bytes)
{
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += c;
        } else if (byte == '\n') {
            text += "\\n";
        } else if (byte == '\r') {
            text += "\\r";
        } else if (byte < 0x20 || byte > 0x7E) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

// FNV-1a, 64 bits.
std::string hashOf(std::string_view bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

std::string passText(const PassOutcome& outcome)
{
    std::string text = std::string(passName(outcome.pass)) + ":" + std::to_string(outcome.target) + ":";
    if (!outcome.result.found)
        return text + "none";
    const LoopConstants& c = outcome.result.constants;
    for (const int value : {c.t1, c.t2, c.t3, c.t4})
        text += std::to_string(value) + ".";
    return text + std::to_string(c.z);
}

std::string inputsLine(const test::PressInputs& inputs)
{
    std::string line =
        "p=" + std::to_string(inputs.project) + " sep=" + (inputs.separator == U',' ? "," : ".");
    for (std::size_t i = 0; i < kFields.size(); ++i)
        line += std::string(" ") + kFieldNames[i] + "=" + quoted(inputs[kFields[i]]);
    return line;
}

void printLine(std::uint64_t index, const test::PressInputs& inputs, const DrivenPress& press)
{
    std::string line = std::to_string(index) + " " + inputsLine(inputs) + " =>";
    for (const auto& text : press.information)
        line += " info=" + quoted(text);
    if (!press.error.empty())
        line += " error=" + quoted(press.error);
    line += " T=";
    for (std::size_t i = 0; i < press.results.size(); ++i)
        line += (i == 0 ? "" : ",") + press.results[i];
    for (const auto& pass : press.passes)
        line += " " + passText(pass);
    line += " written=";
    for (std::size_t i = 0; i < press.written.size(); ++i)
        line += (i == 0 ? "" : ",") + press.written[i];
    for (const auto& [name, bytes] : press.files)
        line += " " + name + ":" + hashOf(bytes);
    std::puts(line.c_str());
}

// A double exactly, as C99 hexadecimal floating point.
std::string exact(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

void printRecord(std::uint64_t index, const test::PressInputs& inputs, const DrivenPress& press)
{
    std::printf("press %" PRIu64 "\n", index);
    std::printf("  project %d, decimal separator '%s'\n", inputs.project,
                inputs.separator == U',' ? "," : ".");
    for (std::size_t i = 0; i < kFields.size(); ++i)
        std::printf("  field %-2s %s\n", kFieldNames[i], quoted(inputs[kFields[i]]).c_str());
    if (const auto& p = press.parsed) {
        std::printf("  parsed predivider %d xtal %s if %s\n", p->predivider, exact(p->xtalMhz).c_str(),
                    exact(p->ifMhz).c_str());
        std::printf("  parsed expected %s observed %s ratio %s\n", exact(p->expectedVhf).c_str(),
                    exact(p->observedVhf).c_str(), exact(p->ratioVhf).c_str());
        std::printf("  parsed expected uhf %s observed uhf %s ratio uhf %s\n", exact(p->expectedUhf).c_str(),
                    exact(p->observedUhf).c_str(), exact(p->ratioUhf).c_str());
    } else {
        std::printf("  parsed nothing: the press ended before its files\n");
    }
    for (const auto& text : press.information)
        std::printf("  information %s\n", quoted(text).c_str());
    std::printf("  error %s\n", press.error.empty() ? "none" : quoted(press.error).c_str());
    std::printf("  results T1..T4, Z:");
    for (const auto& text : press.results)
        std::printf(" %s", quoted(text).c_str());
    std::printf("\n");
    for (const auto& pass : press.passes)
        std::printf("  pass %s\n", passText(pass).c_str());
    for (const auto& name : press.written)
        std::printf("  written %s\n", name.c_str());
    for (const auto& [name, bytes] : press.files)
        std::printf("  file %s, %zu bytes: %s\n", name.c_str(), bytes.size(), quoted(bytes).c_str());
}

[[noreturn]] void usage()
{
    std::fputs("usage: kelvara_press_driver [--seed S] [--count N] [--from I] [--show I]...\n", stderr);
    std::exit(2);
}

std::uint64_t number(int& i, int argc, char** argv)
{
    if (++i >= argc)
        usage();
    char* end = nullptr;
    const std::uint64_t value = std::strtoull(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0')
        usage();
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t seed = 1;
    std::uint64_t count = 100000;
    std::uint64_t from = 0;
    std::vector<std::uint64_t> shown;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--seed")
            seed = number(i, argc, argv);
        else if (option == "--count")
            count = number(i, argc, argv);
        else if (option == "--from")
            from = number(i, argc, argv);
        else if (option == "--show")
            shown.push_back(number(i, argc, argv));
        else
            usage();
    }

    if (!shown.empty()) {
        for (const auto index : shown) {
            const auto inputs = test::pressInputs(seed, index);
            printRecord(index, inputs, runPress(inputs));
        }
        return 0;
    }
    for (std::uint64_t index = from; index < count; ++index) {
        const auto inputs = test::pressInputs(seed, index);
        printLine(index, inputs, runPress(inputs));
    }
    return 0;
}
