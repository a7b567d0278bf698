// Prints the texts of the page's form, as JSON, for the page's assembly
// (AssemblePage.cmake) to write into kelvara.html, so that the form shows them
// from its first paint: {"fields": [{"name", "label", "row" (the reading's row
// caption, or ""), "initialText", "edit" (the input's id), "caption" (its
// caption's id)}, ...] from the table of the input fields (press/InputFields.h)
// in its order, "projects": [the project list's items, in list order] from the
// project table}. Built with the page's compiler and run at build time with its
// node.

#include "press/InputFields.h"
#include "projects/Projects.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The text as a JSON string.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            out += escaped;
        } else {
            out += c; // UTF-8 as it is
        }
    }
    return out + "\"";
}

} // namespace

int main()
{
    std::string out = "{\"fields\": [";
    const char* separator = "";
    for (const kelvara::InputFieldFacts& facts : kelvara::kInputFields) {
        out += std::string(separator) + "\n {\"name\": " + jsonString(facts.name) +
               ", \"label\": " + jsonString(facts.label) + ", \"row\": " + jsonString(facts.row) +
               ", \"initialText\": " + jsonString(facts.initialText) +
               ", \"edit\": " + jsonString(facts.edit) + ", \"caption\": " + jsonString(facts.caption) + "}";
        separator = ",";
    }
    out += "],\n\"projects\": [";
    separator = "";
    for (const kelvara::Project& project : kelvara::kProjects) {
        out += std::string(separator) + "\n " + jsonString(project.itemText);
        separator = ",";
    }
    out += "]}\n";
    return std::fputs(out.c_str(), stdout) < 0 ? 1 : 0;
}
