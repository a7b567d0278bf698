#include "form/FormRules.h"

#include "text/TextRoutines.h"

namespace kelvara {

namespace {

// Division that rounds towards minus infinity, also for a label taller than its field.
int floorHalf(int value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

FormRect attachedLabelRect(const FormRect& field, const FormSize& label, LabelPosition position, int spacing)
{
    switch (position) {
    case LabelPosition::Above:
        return {field.x, field.y - label.height - spacing, label.width, label.height};
    case LabelPosition::Left:
        return {field.x - label.width - spacing, field.y + floorHalf(field.height - label.height),
                label.width, label.height};
    }
    return {};
}

FormPoint centredTopLeft(const FormRect& area, const FormSize& size)
{
    return {area.x + floorHalf(area.width - size.width), area.y + floorHalf(area.height - size.height)};
}

int selectedPosition(int currentIndex, std::string_view currentText, std::string_view itemText)
{
    if (currentIndex < 0 || currentText != itemText)
        return -1;
    return currentIndex;
}

TitleParts applicationTitleParts(std::string_view executablePath, std::string_view separators)
{
    const std::size_t slash = executablePath.find_last_of(separators);
    std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return {};
    // The first character stays as it is, whatever its length in UTF-8.
    std::size_t first = 0;
    nextCharacter(name, first);
    return {std::string(name.substr(0, first)), std::string(name.substr(first))};
}

std::string captionWithFolder(std::string_view caption, std::string_view folder, std::string_view home,
                              char separator)
{
    std::string text(caption);
    text += " \u2014 ";
    const bool homeCounts = !home.empty() && home != std::string_view(&separator, 1);
    if (homeCounts && folder == home) {
        text += '~';
    } else if (homeCounts && folder.size() > home.size() && folder.substr(0, home.size()) == home &&
               folder[home.size()] == separator) {
        text += '~';
        text += folder.substr(home.size());
    } else {
        text += folder;
    }
    return text;
}

} // namespace kelvara
