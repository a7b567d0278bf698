#include "ui/WindowRules.h"

#include "projects/Projects.h"

namespace kelvara {

namespace {

FormRect formRect(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

QRect attachedLabelRect(const QRect& field, const QSize& label, LabelPosition position, int spacing)
{
    const FormRect placed =
        attachedLabelRect(formRect(field), FormSize{label.width(), label.height()}, position, spacing);
    return {placed.x, placed.y, placed.width, placed.height};
}

QPoint centredTopLeft(const QRect& area, const QSize& size)
{
    const FormPoint corner = centredTopLeft(formRect(area), FormSize{size.width(), size.height()});
    return {corner.x, corner.y};
}

QString predividerTextFor(int position)
{
    const std::string_view text = kelvara::predividerTextFor(projectAt(position));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

int selectedPosition(int currentIndex, const QString& currentText, const QString& itemText)
{
    return selectedPosition(currentIndex, currentText.toStdString(), itemText.toStdString());
}

} // namespace kelvara
