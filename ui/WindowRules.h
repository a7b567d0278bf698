#pragma once

#include "form/FormRules.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace kelvara {

// The rules of form/FormRules.h in Qt's types.

// The label's rectangle next to its field (attachedLabelRect of form/FormRules.h).
QRect attachedLabelRect(const QRect& field, const QSize& label, LabelPosition position, int spacing);

// The top-left corner that puts a rectangle of `size` in the middle of `area`.
QPoint centredTopLeft(const QRect& area, const QSize& size);

// The predivider text that choosing a project sets: "256", "64" and "128" for the
// three VHF/UHF projects, "1" for every other position, -1 (no project) included.
QString predividerTextFor(int position);

// The selected position of the project combo box: the chosen item's index, or -1
// when there is none or the text part no longer equals that item's text.
int selectedPosition(int currentIndex, const QString& currentText, const QString& itemText);

} // namespace kelvara
