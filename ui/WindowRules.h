#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace kelvara {

// Where the caption label of a labelled edit goes.
enum class LabelPosition { Above, Left };

// The label's rectangle next to its field. Above: left-aligned with the field,
// its bottom `spacing` pixels above the field's top. Left: ending `spacing`
// pixels left of the field, centred vertically on it, half the height difference
// rounded down.
QRect attachedLabelRect(const QRect& field, const QSize& label, LabelPosition position, int spacing);

// The top-left corner that puts a rectangle of `size` in the middle of `area`
// (odd remainders rounded down).
QPoint centredTopLeft(const QRect& area, const QSize& size);

// The predivider text that choosing a project sets: "256", "64" and "128" for the
// three VHF/UHF projects, "1" for every other position, -1 (no project) included.
QString predividerTextFor(int position);

// The selected position of the project combo box: the chosen item's index, or -1
// when there is none or the text part no longer equals that item's text.
int selectedPosition(int currentIndex, const QString& currentText, const QString& itemText);

} // namespace kelvara
