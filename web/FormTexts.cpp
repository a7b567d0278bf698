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

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <string>

namespace {

std::string formTexts()
{
    nlohmann::json fields = nlohmann::json::array();
    for (const kelvara::InputFieldFacts& facts : kelvara::kInputFields)
        fields.push_back({{"name", facts.name},
                          {"label", facts.label},
                          {"row", facts.row},
                          {"initialText", facts.initialText},
                          {"edit", facts.edit},
                          {"caption", facts.caption}});
    nlohmann::json projects = nlohmann::json::array();
    for (const kelvara::Project& project : kelvara::kProjects)
        projects.push_back(project.itemText);
    // Every text is the program's own UTF-8; a byte that were not would become U+FFFD.
    return nlohmann::json{{"fields", fields}, {"projects", projects}}.dump(
               1, ' ', false, nlohmann::json::error_handler_t::replace) +
           "\n";
}

} // namespace

int main()
{
    try {
        const std::string out = formTexts();
        return std::fputs(out.c_str(), stdout) < 0 ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvara_web_form_texts: %s\n", error.what());
        return 1;
    }
}
