#pragma once

// What the build's document makers share: the facts of the POSIX writer's
// files, reading and writing the texts, the sections of a scdoc page and the
// same text plain, for a README.

#include "options/OptionText.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvara::options {

// TEMPORARY_NAME (".<name>.kelvara.tmp") and TEMPORARY_EXAMPLE (that of the
// IF table): the temporary file a press writes first, as the writer names it.
void addFileFacts(Facts& facts);

// NAME=VALUE arguments as facts (the build's install folders, say).
void addArgumentFacts(Facts& facts, const std::vector<std::string>& arguments);

// A file's bytes; throws std::runtime_error naming the file.
std::string readText(const std::string& path);

// Writes the text, with CR LF line ends when asked; throws std::runtime_error.
void writeText(const std::string& path, std::string_view text, bool crlf = false);

// Terms and their descriptions as scdoc lists them ("*0*" and the text under it
// indented by a tab), and as plain text (the term, then the text indented).
using Definitions = std::vector<std::pair<std::string, std::string>>;
std::string scdocDefinitions(const Definitions& definitions);
std::string plainDefinitions(const Definitions& definitions);

// The text under the heading "# NAME" of a scdoc page, up to the next heading.
struct ScdocHeading {
    std::string_view name;
};
std::string scdocSection(std::string_view page, ScdocHeading heading);

// A scdoc text as plain text: emphasis and escapes taken out, code blocks and
// indented paragraphs indented by four blanks.
std::string plainText(std::string_view scdoc);

} // namespace kelvara::options
