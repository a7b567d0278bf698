// The window's form (ui/Form1.ui) against the core's table of the input
// fields: each field's edit starts with the table's initial text, its caption
// is the table's, is the edit's buddy, and a reading's row caption stands on
// the edit's line. The form is read as XML, as designer wrote it.
#include "press/InputFields.h"
#include "press/PressOutcome.h"

#include <QFile>
#include <QMap>
#include <QRect>
#include <QTest>
#include <QXmlStreamReader>

using namespace kelvara;

namespace {

// A control of the form: its class and the properties the test looks at.
struct FormControl {
    QString className;
    QString text;
    QString buddy;
    QRect geometry;
};

QMap<QString, FormControl> readForm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, FormControl> controls;
    QXmlStreamReader xml(&file);
    QStringList names; // the widgets the reader is inside
    QString property;  // the property it is inside
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto tag = xml.name();
            if (tag == QLatin1String("widget")) {
                names.push_back(xml.attributes().value(QLatin1String("name")).toString());
                controls[names.back()].className = xml.attributes().value(QLatin1String("class")).toString();
            } else if (tag == QLatin1String("property")) {
                property = xml.attributes().value(QLatin1String("name")).toString();
            } else if (!names.isEmpty() &&
                       (tag == QLatin1String("string") || tag == QLatin1String("cstring"))) {
                const QString value = xml.readElementText();
                if (property == QLatin1String("text"))
                    controls[names.back()].text = value;
                else if (property == QLatin1String("buddy"))
                    controls[names.back()].buddy = value;
            } else if (!names.isEmpty() && tag == QLatin1String("rect") &&
                       property == QLatin1String("geometry")) {
                QMap<QString, int> parts;
                while (xml.readNextStartElement())
                    parts[xml.name().toString()] = xml.readElementText().toInt();
                controls[names.back()].geometry =
                    QRect(parts[QStringLiteral("x")], parts[QStringLiteral("y")],
                          parts[QStringLiteral("width")], parts[QStringLiteral("height")]);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("widget"))
                names.pop_back();
            else if (xml.name() == QLatin1String("property"))
                property.clear();
        }
    }
    return xml.hasError() ? QMap<QString, FormControl>{} : controls;
}

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class FieldTableTest : public QObject {
    Q_OBJECT

  private:
    QMap<QString, FormControl> form_;

  private slots:
    void initTestCase()
    {
        form_ = readForm(QStringLiteral(KELVARA_SOURCE_DIR "/ui/Form1.ui"));
        QVERIFY2(form_.size() > 20, "ui/Form1.ui could not be read");
    }

    void fieldMatchesTheForm_data()
    {
        QTest::addColumn<int>("position");
        for (std::size_t i = 0; i < kInputFields.size(); ++i)
            QTest::newRow(kInputFields[i].name.data()) << static_cast<int>(i);
    }

    void fieldMatchesTheForm()
    {
        QFETCH(int, position);
        const InputFieldFacts& facts = kInputFields[static_cast<std::size_t>(position)];
        const QString editName = qs(facts.edit);
        QVERIFY2(form_.contains(editName), qPrintable(editName));
        const FormControl& edit = form_[editName];
        QCOMPARE(edit.className, QStringLiteral("QLineEdit"));
        QCOMPARE(edit.text, qs(facts.initialText));

        const QString captionName = qs(facts.caption);
        QVERIFY2(form_.contains(captionName), qPrintable(captionName));
        const FormControl& caption = form_[captionName];
        QCOMPARE(caption.className, QStringLiteral("QLabel"));
        QCOMPARE(caption.text, qs(facts.label));
        QCOMPARE(caption.buddy, editName);

        // A reading's row caption: a label with the table's text on the edit's line.
        int rowCaptions = 0;
        for (const FormControl& control : std::as_const(form_))
            if (control.className == QLatin1String("QLabel") && control.text == qs(facts.row) &&
                !facts.row.empty() && control.geometry.top() < edit.geometry.bottom() &&
                control.geometry.bottom() > edit.geometry.top() &&
                control.geometry.right() < edit.geometry.left())
                ++rowCaptions;
        QCOMPARE(rowCaptions, facts.row.empty() ? 0 : 1);
    }

    // Every edit of the form but the result fields (ledtT1 .. ledtZ) is in the
    // table, once.
    void everyInputEditIsInTheTable()
    {
        QStringList results;
        for (const std::string_view name : kResultFieldNames)
            results.push_back(QStringLiteral("ledt") + qs(name));
        QStringList edits;
        for (auto it = form_.cbegin(); it != form_.cend(); ++it)
            if (it->className == QLatin1String("QLineEdit") && !results.contains(it.key()))
                edits.push_back(it.key());
        QStringList table;
        for (const InputFieldFacts& facts : kInputFields)
            table.push_back(qs(facts.edit));
        edits.sort();
        table.sort();
        QCOMPARE(edits, table);
    }
};

QTEST_GUILESS_MAIN(FieldTableTest)
#include "FieldTableTest.moc"
