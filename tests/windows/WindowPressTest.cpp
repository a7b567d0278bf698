// Presses of Calculate in the Windows window, Kelvara.exe under wine, on the
// core's owning tables of presses (tests/core/RunTable.h, every project's run;
// tests/core/InputTable.h, every input check and the inputs that pass them):
// the project chosen from the list, the fields set, Calculate clicked; then
// the boxes in their order with their texts, icons and captions, the include
// files present when each box opened, the result fields and every file's
// bytes. The project changes of the window's table (tests/support/WindowTable.h)
// and the keys that press or do not.

#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "press/InputFields.h"
#include "projects/Projects.h"
#include "tests/core/InputTable.h"
#include "tests/core/RunTable.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/TestNames.h"
#include "tests/support/WindowTable.h"
#include "tests/windows/WindowProcess.h"
#include "tests/windows/WindowTestNames.h"
#include "winui/Form1Layout.h"
#include "winui/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvara::wintest {
namespace {

using test::PrintTo;

// The title of every box: the program's file name, Kelvara.exe.
const std::wstring kTitle = L"Kelvara";

std::string editOf(InputField field)
{
    return std::string(inputFieldFacts(field).edit);
}

// What the core's own press of the same inputs does, in memory: the include
// files written before each information box, in order.
std::vector<std::vector<std::string>> filesAtEachBox(const std::map<InputField, std::string>& fields,
                                                     int project, char32_t separator)
{
    MemoryIncludeWriter memory;
    FieldTexts texts;
    for (const auto& [field, text] : fields)
        texts[field] = text;
    const PressOutcome outcome =
        runPress(texts, project, PressEnvironment{separator, IncludeFolder{memory, ""}});
    std::vector<std::vector<std::string>> atBoxes;
    std::vector<std::string> written;
    for (const PressStep& step : outcome.steps) {
        if (step.kind == PressStep::Kind::File)
            written.push_back(outcome.files[step.index].name);
        if (step.kind == PressStep::Kind::Information) {
            auto sorted = written;
            std::sort(sorted.begin(), sorted.end());
            atBoxes.push_back(sorted);
        }
    }
    return atBoxes;
}

// The regional settings' decimal separator for the object's lifetime, for
// the programs started meanwhile. (Wine keeps a program's regional settings
// as they were when it started, so a running window would not see them change.)
class DecimalSeparatorScope {
  public:
    explicit DecimalSeparatorScope(char32_t separator)
    {
        wchar_t previous[8] = {};
        ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, previous, 8);
        previous_ = previous;
        ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator == U',' ? L"," : L".");
    }
    ~DecimalSeparatorScope() { ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, previous_.c_str()); }
    DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
    DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

  private:
    std::wstring previous_;
};

// One window for the suite in a folder of its own, its working directory.
class WindowPressTest : public testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<ScratchFolder>();
        window_ = std::make_unique<WindowProcess>(WindowProcess::Start{folder_->path()});
    }
    static void TearDownTestSuite()
    {
        window_.reset();
        folder_.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(window_->hasWindow()) << "Kelvara.exe showed no window";
        folder_->clear();
    }

    static WindowProcess& window() { return *window_; }
    static ScratchFolder& folder() { return *folder_; }

    // The project chosen as a person chooses it (a text that is no item for a
    // position outside the list), then every input field set to the row's
    // text or its initial one.
    static void fillIn(const WindowProcess& in, int project, const std::map<InputField, std::string>& fields)
    {
        if (project >= 0 && project <= 10)
            in.chooseProject(project);
        else
            in.typeProjectText("a project of my own");
        for (const InputFieldFacts& facts : kInputFields) {
            const auto given = fields.find(facts.field);
            in.setText(facts.edit, given != fields.end() ? given->second : std::string(facts.initialText));
        }
        for (const char* result : {"ledtT1", "ledtT2", "ledtT3", "ledtT4", "ledtZ"})
            in.setText(result, "");
    }

    // Every box: captioned with the program's title, centred on the screen,
    // modal, one "OK" that is the default; the stop sign on the error box alone.
    static void expectBoxLooks(const BoxSeen& box, bool error)
    {
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_EQ(box.icon, error) << box.text;
        EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_TRUE(box.okIsDefault);
        EXPECT_TRUE(box.ownerDisabled) << "the window takes no input while a box is open";
        if (!error) {
            const long middleX = (box.place.left + box.place.right) / 2;
            const long middleY = (box.place.top + box.place.bottom) / 2;
            EXPECT_LE(std::abs(middleX - (box.workArea.left + box.workArea.right) / 2), 1);
            EXPECT_LE(std::abs(middleY - (box.workArea.top + box.workArea.bottom) / 2), 1);
        }
    }

    static std::map<InputField, std::string> fieldsOf(const std::vector<test::Field>& changed)
    {
        std::map<InputField, std::string> fields;
        for (const InputFieldFacts& facts : kInputFields)
            fields[facts.field] = std::string(facts.initialText);
        for (const auto& f : changed)
            fields[f.field] = f.text;
        return fields;
    }

    static inline std::unique_ptr<ScratchFolder> folder_;
    static inline std::unique_ptr<WindowProcess> window_;
};

// --- Every project's run ---------------------------------------------------

class RunRowTest : public WindowPressTest, public testing::WithParamInterface<test::RunCase> {};

TEST_P(RunRowTest, ShowsAndWritesWhatTheCoresPressDoes)
{
    const test::RunCase& c = GetParam();
    window().chooseProject(c.project);
    // Choosing the project set its predivider.
    EXPECT_EQ(window().text("lbledtDivide"), projectOf(static_cast<ProjectKind>(c.project)).predividerText);
    std::map<InputField, std::string> fields = fieldsOf({{InputField::Xtal, c.xtal},
                                                         {InputField::Expected, c.expectedVhf},
                                                         {InputField::ExpectedU, c.expectedUhf},
                                                         {InputField::IF, c.ifText}});
    // The row's own predivider (LED:N's), or the one choosing the project set.
    fields[InputField::Divide] = c.divide.empty() ? window().text("lbledtDivide") : c.divide;
    for (const auto& [field, text] : fields)
        window().setText(editOf(field), text);

    const std::vector<BoxSeen> boxes = window().click("btnCalculate", &folder());

    std::vector<std::string> texts;
    for (const BoxSeen& box : boxes) {
        texts.push_back(box.text);
        expectBoxLooks(box, false);
    }
    EXPECT_EQ(texts, c.messages);
    const auto atBoxes = filesAtEachBox(fields, c.project, U'.');
    ASSERT_EQ(atBoxes.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].files, atBoxes[i]) << "box " << i;
    EXPECT_EQ(window().results(), c.results);
    const auto expected = test::filesOf(c);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : expected) {
        names.push_back(name);
        EXPECT_EQ(folder().read(name).value_or("<missing>"), bytes) << name;
    }
    EXPECT_EQ(folder().entries(), names);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunRowTest, testing::ValuesIn(test::kRunCases), test::RowName());

// --- The input checks ------------------------------------------------------

class InputRowTest : public WindowPressTest, public testing::WithParamInterface<test::PressCase> {};

TEST_P(InputRowTest, EndsWithItsBoxAndItsFiles)
{
    const test::PressCase& c = GetParam();
    // A row of another decimal separator has a window of its own, started
    // under that regional setting.
    std::unique_ptr<ScratchFolder> ownFolder;
    std::unique_ptr<WindowProcess> ownWindow;
    if (c.separator != U'.') {
        const DecimalSeparatorScope separator(c.separator);
        ownFolder = std::make_unique<ScratchFolder>();
        ownWindow = std::make_unique<WindowProcess>(WindowProcess::Start{ownFolder->path()});
        ASSERT_TRUE(ownWindow->hasWindow());
    }
    WindowProcess& in = ownWindow ? *ownWindow : window();
    const ScratchFolder& where = ownFolder ? *ownFolder : folder();
    fillIn(in, c.project, fieldsOf(c.fields));
    in.setText("ledtT1", "99"); // typed into: the press clears it

    const std::vector<BoxSeen> boxes = in.click("btnCalculate", &where);

    ASSERT_EQ(boxes.size(), 1u);
    const bool error = c.information.empty();
    expectBoxLooks(boxes.front(), error);
    EXPECT_EQ(boxes.front().text, error ? test::inErrorBox(c.error) : c.information);
    EXPECT_EQ(in.results(), "    ");
    EXPECT_EQ(where.entries(), c.files);
}

INSTANTIATE_TEST_SUITE_P(Checks, InputRowTest, testing::ValuesIn(test::kInputCases), test::RowName());

class GoesOnRowTest : public WindowPressTest, public testing::WithParamInterface<test::PassCase> {};

TEST_P(GoesOnRowTest, PassesTheChecksToTheRun)
{
    const test::PassCase& c = GetParam();
    fillIn(window(), c.project, fieldsOf(c.fields));

    const std::vector<BoxSeen> boxes = window().click("btnCalculate", &folder());

    ASSERT_EQ(boxes.size(), 1u);
    expectBoxLooks(boxes.front(), false);
    EXPECT_EQ(boxes.front().text, c.message);
    if (!c.ifTable.empty()) {
        EXPECT_EQ(folder().read("iftable.inc").value_or("<missing>"), c.ifTable);
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, GoesOnRowTest, testing::ValuesIn(test::kGoesOnCases), test::RowName());

// --- Project changes -------------------------------------------------------

struct ChoiceRow {
    std::string name;
    test::ProjectChoiceRow row;
};

void PrintTo(const ChoiceRow& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<ChoiceRow> choiceRows()
{
    std::vector<ChoiceRow> rows;
    for (const Project& project : kProjects) {
        const int i = static_cast<int>(project.kind);
        rows.push_back({"choose_item_" + std::to_string(i),
                        {"", {"choose " + std::to_string(i)}, std::string(project.predividerText), i}});
    }
    for (auto& row : test::projectChoiceRows(std::string(projectOf(ProjectKind::VhfUhf128).itemText)))
        rows.push_back({row.name, row});
    return rows;
}

class ProjectChoiceTest : public WindowPressTest, public testing::WithParamInterface<ChoiceRow> {};

// The selected position as the window takes it: the chosen item, or none when
// the text part no longer is that item's text.
int selectedPosition(const WindowProcess& window)
{
    const HWND combo = window.control("cmbSelect");
    const auto index = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (index < 0)
        return -1;
    const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<std::size_t>(length));
    return windowText(combo) == item ? index : -1;
}

TEST_P(ProjectChoiceTest, SetsThePredivider)
{
    const test::ProjectChoiceRow& row = GetParam().row;
    if (*row.toolkitOwn != '\0')
        GTEST_SKIP() << "the Qt combo box's own: " << row.toolkitOwn;
    // From the initial contents: item 0 selected by the program, predivider "1".
    const HWND combo = window().control("cmbSelect");
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    window().setText("lbledtDivide", "1");
    window().setText("edtExpected", "1000000");
    bool lastShowsAnItem = false;
    for (const std::string& step : row.steps) {
        const std::string verb = step.substr(0, step.find(' '));
        const std::string rest = step.find(' ') == std::string::npos ? "" : step.substr(step.find(' ') + 1);
        lastShowsAnItem = verb == "choose" || verb == "program" || verb == "down";
        if (verb == "choose") {
            window().chooseProject(std::stoi(rest));
        } else if (verb == "program") {
            ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(std::stoi(rest)), 0);
            window().settle();
        } else if (verb == "combo") {
            window().typeProjectText(rest);
        } else if (verb == "enter") {
            window().setFocus(combo);
            window().pressKey(VK_RETURN);
        } else if (verb == "down") {
            window().setFocus(combo);
            window().pressKey(VK_DOWN);
        } else if (verb == "divide") {
            window().setText("lbledtDivide", rest);
        } else if (verb == "reading") {
            window().setText("edtExpected", rest);
        } else {
            FAIL() << "unknown step " << step;
        }
    }
    EXPECT_EQ(window().text("lbledtDivide"), row.predivider);
    EXPECT_EQ(selectedPosition(window()), row.selected);
    EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 11);
    if (row.selected >= 0) {
        EXPECT_EQ(narrow(windowText(combo)), projectOf(static_cast<ProjectKind>(row.selected)).itemText);
    }
    if (lastShowsAnItem) {
        EXPECT_EQ(::SendMessageW(window().comboEdit(), EM_GETFIRSTVISIBLELINE, 0, 0), 0)
            << "the item shows from its first character";
    }
    EXPECT_TRUE(openBoxes(window().thread()).empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, ProjectChoiceTest, testing::ValuesIn(choiceRows()),
                         RowNamedBy<&ChoiceRow::name>());

class QuietFieldTest : public WindowPressTest, public testing::WithParamInterface<test::QuietFieldRow> {};

TEST_P(QuietFieldTest, EditingItChangesNoOtherField)
{
    window().chooseProject(0);
    std::map<std::string, std::string> before;
    for (const auto& spec : winui::kControls)
        if (spec.kind == winui::ControlKind::Edit)
            before[std::string(spec.name)] = window().text(spec.name);
    window().setText(GetParam().field, "123.5");
    window().settle();
    EXPECT_EQ(window().text(GetParam().field), "123.5");
    for (const auto& [name, text] : before)
        if (name != GetParam().field) {
            EXPECT_EQ(window().text(name), text) << name;
        }
    EXPECT_EQ(selectedPosition(window()), 0);
    window().setText(GetParam().field, before[GetParam().field]);
}

INSTANTIATE_TEST_SUITE_P(Fields, QuietFieldTest, testing::ValuesIn(test::kQuietFieldRows),
                         RowNamedBy<&test::QuietFieldRow::name>());

// A line longer than half the screen's width wraps there: the plausibility
// box repeating a crystal text of 250 characters (the letters after "10" are
// not read) keeps its two lines' breaks and wraps the first.
TEST_F(WindowPressTest, InformationBoxWrapsAtHalfTheScreensWidth)
{
    const std::string xtal = "10" + std::string(248, 'x');
    fillIn(window(), 0, fieldsOf({{InputField::Xtal, xtal}, {InputField::Expected, "5000000"}}));
    RECT textPlace{};
    const auto boxes = window().click("btnCalculate", &folder(), [&](const BoxSeen&) {
        const auto open = openBoxes(window().thread());
        if (!open.empty())
            textPlace = rectIn(::GetDlgItem(open.front(), winui::kBoxTextId), nullptr);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, test::implausible(xtal));
    const int halfScreen = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    EXPECT_LE(textPlace.right - textPlace.left, halfScreen);
    EXPECT_GT(textPlace.right - textPlace.left, halfScreen * 3 / 4) << "the long line fills the width";
    // More than the message's two lines.
    EXPECT_GE(textPlace.bottom - textPlace.top, 3 * 13);
    EXPECT_EQ(folder().entries(), std::vector<std::string>{"iftable.inc"});
}

// --- Keys ------------------------------------------------------------------

// The boxes that open within `limit` of keys pressed, each read and closed,
// until none has opened for a while.
std::vector<BoxSeen> boxesAfterKeys(const WindowProcess& window, DWORD limit)
{
    std::vector<BoxSeen> seen;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < limit) {
        const auto open = openBoxes(window.thread());
        for (HWND box : open) {
            seen.push_back(readBox(box));
            closeBox(box);
        }
        if (!seen.empty() && open.empty()) {
            window.settle();
            if (openBoxes(window.thread()).empty())
                break;
        }
        ::Sleep(2);
    }
    return seen;
}

struct KeyRow {
    const char* name;
    const char* focus;
    WORD key;
    std::vector<WORD> modifiers;
    bool presses;
};

void PrintTo(const KeyRow& c, std::ostream* out)
{
    *out << c.name;
}

class KeyTest : public WindowPressTest, public testing::WithParamInterface<KeyRow> {};

TEST_P(KeyTest, PressesCalculateOrNothing)
{
    const KeyRow& row = GetParam();
    fillIn(window(), 0, fieldsOf({}));
    window().setFocus(window().control(row.focus));
    window().pressKey(row.key, row.modifiers);
    const std::vector<BoxSeen> boxes = boxesAfterKeys(window(), row.presses ? 20000 : 300);
    window().settle();
    if (row.presses) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().text, test::kLedDone);
        EXPECT_EQ(window().results(), "161 175 49  1");
        EXPECT_EQ(folder().entries(), (std::vector<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc"}));
    } else {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(window().results(), "    ");
        EXPECT_TRUE(folder().entries().empty());
    }
    EXPECT_TRUE(::IsWindowVisible(window().window()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    testing::Values(KeyRow{"AltC", "edtXtal", 'C', {VK_MENU}, true},
                    KeyRow{"SpaceOnTheFocusedButton", "btnCalculate", VK_SPACE, {}, true},
                    KeyRow{"EnterOnTheFocusedButton", "btnCalculate", VK_RETURN, {}, true},
                    KeyRow{"EnterInAField", "edtXtal", VK_RETURN, {}, false},
                    KeyRow{"EscInAField", "edtXtal", VK_ESCAPE, {}, false},
                    KeyRow{"EnterInTheComboBox", "cmbSelect", VK_RETURN, {}, false}),
    test::RowName());

} // namespace
} // namespace kelvara::wintest
