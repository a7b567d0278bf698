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
#include <string>

int main()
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
    const std::string out = nlohmann::json{{"fields", fields}, {"projects", projects}}.dump(1) + "\n";
    return std::fputs(out.c_str(), stdout) < 0 ? 1 : 0;
}
