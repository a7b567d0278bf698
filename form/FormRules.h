#pragma once

#include <string>
#include <string_view>

namespace kelvara {

// Pixel geometry as the window's layout gives it.
struct FormPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const FormPoint&, const FormPoint&) = default;
};

struct FormSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FormSize&, const FormSize&) = default;
};

struct FormRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const FormRect&, const FormRect&) = default;
};

// Where the caption label of a labelled edit goes.
enum class LabelPosition { Above, Left };

// The label's rectangle next to its field. Above: left-aligned with the field,
// its bottom `spacing` pixels above the field's top. Left: ending `spacing`
// pixels left of the field, centred vertically on it, half the height difference
// rounded down.
FormRect attachedLabelRect(const FormRect& field, const FormSize& label, LabelPosition position, int spacing);

// The top-left corner that puts a rectangle of `size` in the middle of `area`
// (odd remainders rounded down).
FormPoint centredTopLeft(const FormRect& area, const FormSize& size);

// The selected position of the project combo box: the chosen item's index, or -1
// when there is none or the text part no longer equals that item's text.
int selectedPosition(int currentIndex, std::string_view currentText, std::string_view itemText);

// The application title of an executable's path (UTF-8), in two parts: its
// file name without the folder (a folder ends at any of `separators`), cut at
// its first "."; `first` is the name's first character, `rest` what follows it,
// which the title shows in lower case ("/opt/KELVARA.bin": "K" and "ELVARA").
// The lower case is the toolkit's, which knows the whole of Unicode.
struct TitleParts {
    std::string first;
    std::string rest;
};
TitleParts applicationTitleParts(std::string_view executablePath, std::string_view separators);

// The window's caption with the folder after it, the home folder shown as "~"
// (when `home` is neither empty nor "/"; `separator` ends a folder's name).
std::string captionWithFolder(std::string_view caption, std::string_view folder, std::string_view home,
                              char separator = '/');

} // namespace kelvara
