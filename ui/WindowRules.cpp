#include "ui/WindowRules.h"

#include "projects/Projects.h"

namespace kelvara {

namespace {

// Division that rounds towards minus infinity, also for a label taller than its field.
int floorHalf(int value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

QRect attachedLabelRect(const QRect& field, const QSize& label, LabelPosition position, int spacing)
{
    switch (position) {
    case LabelPosition::Above:
        return {QPoint(field.x(), field.y() - label.height() - spacing), label};
    case LabelPosition::Left:
        return {QPoint(field.x() - label.width() - spacing,
                       field.y() + floorHalf(field.height() - label.height())),
                label};
    }
    return {};
}

QPoint centredTopLeft(const QRect& area, const QSize& size)
{
    return {area.x() + floorHalf(area.width() - size.width()),
            area.y() + floorHalf(area.height() - size.height())};
}

QString predividerTextFor(int position)
{
    const std::string_view text = kelvara::predividerTextFor(projectAt(position));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

int selectedPosition(int currentIndex, const QString& currentText, const QString& itemText)
{
    if (currentIndex < 0 || currentText != itemText)
        return -1;
    return currentIndex;
}

} // namespace kelvara
