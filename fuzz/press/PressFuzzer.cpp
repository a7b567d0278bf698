// One press of Calculate with random field texts, decimal separator and project
// position, writing into a scratch folder. After the press:
// - nothing but KelvaraError has left it, and its text is one of the program's
//   error texts (a file error counts as a fault: the scratch directory is sound);
// - every information box shows one of the program's own texts, in an order a
//   press can produce, and the first checks stop the press where they must;
// - the include files it wrote are exactly the press's own, each complete and
//   well formed, and the constants they hold reach the target cycle count;
//   after a sound press they are the folder's, after one that an error ended
//   the folder is as the press found it (empty);
// - the wait cursor is back, and the result fields show what the files hold.
//
// Input layout (FuzzedDataProvider): the last byte b gives the project position
// b % 13 - 1 (-1..11), the byte before it the decimal separator (odd: comma,
// even: point), and the bytes from the front the seven field texts in the order
// Xtal, Divide, IF, Expected, Observed, ExpectedU, ObservedU, each ended by a
// backslash and one more byte (a doubled backslash stands for one).

#include "errors/KelvaraError.h"
#include "fuzz/press/IncludeFileShapes.h"
#include "fuzz/press/PressInput.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using namespace kelvara;
using test::RecordingWindow;
using Kind = RecordingWindow::Kind;

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "violated: %s\n", what);
    __builtin_trap();
}

// The error texts a press can end with, besides the conversion error.
const std::set<std::string> kPressErrors = {test::kRangeCheck, test::kIntegerOverflow, test::kInvalidFloatOp,
                                            test::kFloatOverflow};

const std::set<std::string> kIncludeFiles = {"iftable.inc",  "t1234led.inc", "z4led.inc",
                                             "t123uled.inc", "t1234lcd.inc", "z4lcd.inc"};

// The folder each press writes its include files into, handed to it in its
// environment: on a memory file system when there is one, so that the writer's
// fsync costs nothing. The working directory stays, so that libFuzzer's own
// relative paths keep working.
const test::ScratchDir& scratch()
{
    static const test::ScratchDir dir(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "",
                                      test::ScratchDir::Enter::No);
    return dir;
}

// Empties the folder for the next press.
void clearScratch()
{
    for (const auto& name : test::directoryEntries(scratch().path()))
        require(::unlink((scratch().path() + "/" + name).c_str()) == 0, "the scratch folder can be emptied");
}

// The system's writer, keeping a copy of each file a press commits: the checks
// judge what the press wrote, which a press that an error ends takes back.
class CopyingWriter : public IncludeWriter {
  public:
    explicit CopyingWriter(IncludeWriter& inner) : inner_(inner) {}

    std::unique_ptr<IncludeFolderHold> tryHold(const std::string& folder) override
    {
        auto hold = inner_.tryHold(folder);
        return hold ? std::make_unique<Hold>(std::move(hold), written) : nullptr;
    }
    std::string folderName(const std::string& folder) const override { return inner_.folderName(folder); }
    std::string busyFolderName(const std::string& folder) const override
    {
        return inner_.busyFolderName(folder);
    }
    PresentFile readFile(const std::string& folder, std::string_view name) const override
    {
        return inner_.readFile(folder, name);
    }

    std::map<std::string, std::string> written;

  private:
    class Pending : public PendingInclude {
      public:
        Pending(std::unique_ptr<PendingInclude> inner, std::string name,
                std::map<std::string, std::string>& written)
            : inner_(std::move(inner)), name_(std::move(name)), written_(written)
        {
        }
        void commit(std::string_view bytes) override
        {
            inner_->commit(bytes);
            written_[name_] = bytes;
        }

      private:
        std::unique_ptr<PendingInclude> inner_;
        std::string name_;
        std::map<std::string, std::string>& written_;
    };
    class Hold : public IncludeFolderHold {
      public:
        Hold(std::unique_ptr<IncludeFolderHold> inner, std::map<std::string, std::string>& written)
            : inner_(std::move(inner)), written_(written)
        {
        }
        std::unique_ptr<PendingInclude> begin(std::string_view name) override
        {
            return std::make_unique<Pending>(inner_->begin(name), std::string(name), written_);
        }
        void finish() override { inner_->finish(); }

      private:
        std::unique_ptr<IncludeFolderHold> inner_;
        std::map<std::string, std::string>& written_;
    };

    IncludeWriter& inner_;
};

// Every entry of the folder with its bytes; an entry that is no include file is
// a fault.
std::map<std::string, std::string> pressFiles()
{
    std::map<std::string, std::string> found;
    for (const auto& name : test::directoryEntries(scratch().path())) {
        require(kIncludeFiles.count(name) == 1, "the folder holds nothing but include files");
        const auto bytes = test::readFile(scratch().path() + "/" + name);
        require(bytes.has_value(), "an include file can be read");
        found[name] = *bytes;
    }
    return found;
}

std::string field(const RecordingWindow& window, InputField which)
{
    return window.fieldText(which);
}

// The result field T1, T2, T3, T4 or Z by its position.
std::string result(const RecordingWindow& window, std::size_t position)
{
    return window.resultText(static_cast<ResultField>(position));
}

bool resultsEmpty(const RecordingWindow& window)
{
    for (std::size_t i = 0; i < 5; ++i)
        if (!result(window, i).empty())
            return false;
    return true;
}

// How the first checks of a press, before any file is written, must end it:
// with an information text, an error text, or not at all (empty optional).
struct EarlyStop {
    std::string message;
    std::string error;
};
std::optional<EarlyStop> expectedEarlyStop(const RecordingWindow& window, char32_t separator)
{
    const std::string& xtal = field(window, InputField::Xtal);
    const std::string& divide = field(window, InputField::Divide);
    if (xtal.empty())
        return EarlyStop{test::kXtalEmpty, {}};
    if (divide.empty())
        return EarlyStop{test::kDivideEmpty, {}};
    if (!isValidNumber(divide, separator))
        return EarlyStop{test::kDivideInvalid, {}};
    try {
        StrToInt(divide);
    } catch (const KelvaraError&) {
        return EarlyStop{{}, test::conversionError(divide)};
    }
    const auto tooLong = [&](InputField which) { return characterCount(field(window, which)) > 255; };
    if (tooLong(InputField::Xtal) || tooLong(InputField::IF))
        return EarlyStop{{}, test::kRangeCheck};
    const double mhz = parseNumber(xtal);
    if (mhz < 0.5 || mhz > 20.0)
        return EarlyStop{test::kXtalRange, {}};
    for (const auto which :
         {InputField::Expected, InputField::Observed, InputField::ExpectedU, InputField::ObservedU})
        if (tooLong(which))
            return EarlyStop{{}, test::kRangeCheck};
    return std::nullopt;
}

int toInt(const std::string& text)
{
    return std::atoi(text.c_str());
}

// The LED run's files and fields: constants that reach the pass's target, the
// nop count as Z, and result fields that show what was found.
void checkLedRun(const RecordingWindow& window, const CalcInputs& inputs,
                 const std::map<std::string, std::string>& files, bool vhfUhf)
{
    const TimingFormula& formula = inputs.formula;
    std::optional<std::vector<int>> first;
    std::optional<int> firstZ;
    if (files.count("t1234led.inc") == 1) {
        const std::string x = vhfUhf ? "X" : "";
        first = fuzz::readConstantsFile(files.at("t1234led.inc"), {x + "T1", x + "T2", x + "T3"});
        require(first.has_value(), "t1234led.inc holds three well-formed constant lines");
        require(files.count("z4led.inc") == 1, "z4led.inc comes with t1234led.inc");
        firstZ = fuzz::readNopFile(files.at("z4led.inc"));
        require(firstZ.has_value(), "z4led.inc holds 0 to 8 nop lines");
        require((*first)[0] <= 251, "the LED T1 is at most 251");
        const TargetCount target = computeTargetCount(formula.cyclesPerMhz, inputs.xtalMhz, inputs.ratioVhf);
        const auto count =
            ledCycleCount(formula.outerCount, formula.innerCount, formula.innerBase,
                          static_cast<std::uint8_t>((*first)[0]), static_cast<std::uint8_t>((*first)[1]),
                          static_cast<std::uint8_t>((*first)[2]), static_cast<std::uint8_t>(*firstZ));
        require(count == target, "the LED constants reach the target cycle count");
    } else {
        require(files.count("z4led.inc") == 0, "z4led.inc is written only after t1234led.inc");
    }

    std::optional<std::vector<int>> uhf;
    if (files.count("t123uled.inc") == 1) {
        require(vhfUhf, "t123uled.inc only for the VHF/UHF projects");
        uhf = fuzz::readConstantsFile(files.at("t123uled.inc"), {"AT1", "AT2", "AT3"});
        require(uhf.has_value(), "t123uled.inc holds three well-formed constant lines");
        require((*uhf)[0] <= 251, "the UHF T1 is at most 251");
        const std::string& z = result(window, 4);
        require(z.size() == 1 && z[0] >= '0' && z[0] <= '8', "the UHF Z shows as 0..8");
        const TargetCount target =
            computeTargetCount(formula.uhfCyclesPerMhz, inputs.xtalMhz, inputs.ratioUhf);
        const auto count =
            ledCycleCount(formula.uhfOuterCount, formula.uhfInnerCount, formula.uhfInnerBase,
                          static_cast<std::uint8_t>((*uhf)[0]), static_cast<std::uint8_t>((*uhf)[1]),
                          static_cast<std::uint8_t>((*uhf)[2]), static_cast<std::uint8_t>(toInt(z)));
        require(count == target, "the UHF constants reach the target cycle count");
    }

    require(result(window, 3).empty(), "the LED run leaves T4 empty");
    const auto& shown = uhf ? uhf : first;
    if (!shown) {
        require(resultsEmpty(window), "without a solution the result fields stay empty");
        return;
    }
    for (std::size_t i = 0; i < 3; ++i)
        require(result(window, i) == std::to_string((*shown)[i]),
                "the result fields show the written constants");
    if (!uhf)
        require(result(window, 4) == std::to_string(*firstZ), "the Z field shows the nop count");
}

void checkLcdRun(const RecordingWindow& window, const std::map<std::string, std::string>& files,
                 const CalcInputs& inputs)
{
    if (files.count("t1234lcd.inc") == 0) {
        require(files.count("z4lcd.inc") == 0, "z4lcd.inc is written only after t1234lcd.inc");
        require(resultsEmpty(window), "without a solution the result fields stay empty");
        return;
    }
    const auto values = fuzz::readConstantsFile(files.at("t1234lcd.inc"), {"T1", "T2", "T3", "T4"});
    require(values.has_value(), "t1234lcd.inc holds four well-formed constant lines");
    require(files.count("z4lcd.inc") == 1, "z4lcd.inc comes with t1234lcd.inc");
    const auto z = fuzz::readNopFile(files.at("z4lcd.inc"));
    require(z.has_value(), "z4lcd.inc holds 0 to 8 nop lines");
    require((*values)[0] <= 251, "the LCD T1 is at most 251");
    const TargetCount target =
        computeTargetCount(inputs.formula.cyclesPerMhz, inputs.xtalMhz, inputs.ratioVhf);
    const auto count =
        lcdCycleCount(static_cast<std::uint8_t>((*values)[0]), static_cast<std::uint8_t>((*values)[1]),
                      static_cast<std::uint8_t>((*values)[2]), static_cast<std::uint8_t>((*values)[3]),
                      static_cast<std::uint8_t>(*z));
    require(count == target, "the LCD constants reach the target cycle count");
    for (std::size_t i = 0; i < 4; ++i)
        require(result(window, i) == std::to_string((*values)[i]),
                "the result fields show the written constants");
    require(result(window, 4) == std::to_string(*z), "the Z field shows the nop count");
}

// "iftable.inc" against the IF of the press: line 1 shows it to six decimals,
// the table holds it (ATV: divided by 100) in steps of 10 Hz, modulo 2^24.
void checkIfTable(const std::string& bytes, ProjectKind project, double ifMhz)
{
    const auto table = fuzz::readIfTableFile(bytes);
    require(table.has_value(), "iftable.inc holds four well-formed lines");
    require(std::fabs(static_cast<double>(table->shownMillionths) - ifMhz * 1e6) <=
                0.5 + std::fabs(ifMhz) * 1e-9,
            "line 1 shows the IF to six decimals");
    const double steps = ifMhz * (isAtv(project) ? 1e3 : 1e5);
    const auto wanted = static_cast<std::uint32_t>(std::llround(steps) & 0xFFFFFF);
    const std::uint32_t difference = (table->tableBytes - wanted) & 0xFFFFFFU;
    require(difference <= 1 || difference == 0xFFFFFFU, "the retlw lines hold the IF in steps of 10 Hz");
}

void checkPress(const RecordingWindow& window, const CalculateCommand& command,
                const std::optional<std::string>& error, char32_t separator,
                const std::map<std::string, std::string>& files)
{
    require(pressFiles() == (error ? std::map<std::string, std::string>{} : files),
            "a sound press leaves the files it wrote, one that an error ended the folder as it found it");
    require(window.count(Kind::WaitCursor) == 1 && window.cursorDepth() == 0,
            "the wait cursor is shown once and set back");
    require(window.count(Kind::ProcessEvents) >= 1 && window.eventsOnlyUnderWaitCursor(),
            "events are processed only under the wait cursor");
    require(!command.isRunning(), "the press has ended");

    const std::string& divide = field(window, InputField::Divide);
    if (error)
        require(kPressErrors.count(*error) == 1 || *error == test::conversionError(divide),
                "the press ends with one of the program's error texts");

    if (const auto stop = expectedEarlyStop(window, separator)) {
        require(error.value_or("") == stop->error, "the first checks end the press with their error");
        require(window.informationTexts() == (stop->message.empty()
                                                  ? std::vector<std::string>{}
                                                  : std::vector<std::string>{stop->message}),
                "the first checks end the press with their message");
        require(files.empty(), "a press stopped by its first checks writes nothing");
        return;
    }

    const auto project = projectAt(window.selectedProject());
    if (!project) {
        require(files.empty(), "without a project nothing is written");
        require(error ? window.informationTexts().empty()
                      : window.informationTexts() == std::vector<std::string>{test::kNoProject},
                "without a project the press asks for one");
        return;
    }
    // The table's three bytes hold at most 16,777,215 steps of 10 Hz (1 kHz for
    // the ATV projects); an exact half step lies on the edge.
    // In doubles: their rounding is far below the margin of 1e-6 steps.
    const double ifSteps = parseNumber(field(window, InputField::IF)) * (isAtv(*project) ? 1000.0 : 100000.0);
    const std::string& ifMessage = isAtv(*project) ? test::kAtvIfTooLarge : test::kIfTooLarge;
    const bool ifRefused = window.informationTexts() == std::vector<std::string>{ifMessage};
    if (!error && ifSteps > 16777215.5 + 1e-6)
        require(ifRefused, "an IF beyond the table's three bytes gets its message");
    if (ifRefused) {
        require(!error && ifSteps >= 16777215.5 - 1e-6,
                "only an IF beyond the table's three bytes is refused");
        require(files.empty(), "an IF beyond the table's three bytes ends the press before any file");
        return;
    }
    if (error && *error == test::kIntegerOverflow)
        require(*project == ProjectKind::LedN && files.empty(), "only LED:N overflows, before any file");

    if (error && files.empty())
        return; // an error before the first file: the errors are judged above
    require(window.record().inputs.has_value(), "a press that writes files has read its inputs");
    const CalcInputs& inputs = *window.record().inputs;
    if (files.count("iftable.inc") == 1)
        checkIfTable(files.at("iftable.inc"), *project, inputs.ifMhz);
    const double ratio = inputs.ratioVhf;
    if (window.informationTexts().size() == 1 &&
        window.informationTexts()[0] == test::implausible(field(window, InputField::Xtal))) {
        require(!error && (ratio < 0.5 || ratio > 2.0),
                "the plausibility message comes for a ratio outside 0.5..2");
        require(files.size() == 1 && files.count("iftable.inc") == 1,
                "a plausibility stop writes iftable.inc only");
        return;
    }
    if (!error)
        require(files.count("iftable.inc") == 1 && ratio >= 0.5 && ratio <= 2.0,
                "a press that reaches its run has written iftable.inc and a plausible ratio");

    const bool lcd = isLcdFamily(*project);
    const bool vhfUhf = isVhfUhf(*project);
    for (const auto& [name, bytes] : files)
        require(name == "iftable.inc" || (name.find("lcd") != std::string::npos) == lcd,
                "a run writes only its own family's files");

    // The messages a run can show, in order, and the files that go with them.
    const auto& shown = window.informationTexts();
    const bool firstFound = files.count("t1234led.inc") == 1;
    const bool uhfFound = files.count("t123uled.inc") == 1;
    if (lcd) {
        require(shown.empty() ||
                    (shown == std::vector<std::string>{test::kLcdNone} && !error && files.size() == 1),
                "the LCD run is silent, or says it found nothing and writes nothing");
        require(error || !shown.empty() || files.count("t1234lcd.inc") == 1,
                "a silent LCD run has its files");
        checkLcdRun(window, files, inputs);
    } else {
        std::vector<std::string> expected;
        if (!shown.empty())
            expected.push_back(firstFound ? (vhfUhf ? test::kHfDone : test::kLedDone) : test::kLedNone);
        if (vhfUhf && shown.size() == 2)
            expected.push_back(uhfFound ? test::kUhfDone : test::kUhfNone);
        require(shown == expected, "the LED run's messages fit the files it wrote");
        if (!error)
            require(shown.size() == (vhfUhf ? 2U : 1U), "a finished LED run tells both passes' outcome");
        require(!firstFound || shown.size() >= 1, "found LED constants are announced");
        checkLedRun(window, inputs, files, vhfUhf);
    }
}

// One line per press, for seeing what a corpus reaches: the project position,
// the error or the first line of each message, and the files written.
void printOutcome(const RecordingWindow& window, const std::optional<std::string>& error,
                  const std::map<std::string, std::string>& written)
{
    std::string line = "outcome: project " + std::to_string(window.selectedProject());
    if (error)
        line += " | error: " + (error->front() == '\'' ? std::string("conversion error") : *error);
    for (const auto& message : window.informationTexts())
        line += " | " + message.substr(0, message.find('\n'));
    for (const auto& [name, bytes] : written)
        line += " | " + name;
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::PressInput input = fuzz::readPressInput(data, size);
    // No copy of the files at each box: the checks read them after the press.
    RecordingWindow window(false);
    window.selectProject(input.project);
    const char32_t separator = input.separator;
    for (const auto& [which, text] : input.fields)
        window.setField(which, text);

    clearScratch();
    CopyingWriter writer(test::systemWriter());
    PressEnvironment environment{separator, {writer, scratch().path()}};
    CalculateCommand command;
    std::optional<std::string> error;
    try {
        window.press(command, environment);
        error = window.error();
    } catch (...) {
        require(false, "no exception leaves a press: its error is in its outcome");
    }
    checkPress(window, command, error, separator, writer.written);
    if (std::getenv("KELVARA_PRESS_OUTCOME") != nullptr)
        printOutcome(window, error, writer.written);
    return 0;
}
