// The window's pure rules: the application title, the attached labels'
// places, centring, the predivider text of a project and the selected position.
#include "ui/WindowRules.h"
#include "ui/AppTitle.h"

#include <QTest>

using namespace kelvara;

class WindowRulesTest : public QObject {
    Q_OBJECT

  private slots:
    void applicationTitle_data();
    void applicationTitle();
    void attachedLabel_data();
    void attachedLabel();
    void centred_data();
    void centred();
    void predividerText_data();
    void predividerText();
    void selectedPosition_data();
    void selectedPosition();
};

void WindowRulesTest::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain lower case stays") << "kelvara"
                                            << "kelvara";
    QTest::newRow("upper case with suffix") << "KELVARA.bin"
                                            << "Kelvara";
    QTest::newRow("folder dropped") << "/usr/local/bin/kelvara"
                                    << "kelvara";
    QTest::newRow("cut at the first dot") << "KelVara.x86_64.bin"
                                          << "Kelvara";
    QTest::newRow("dots in folders do not count") << "/opt/v1.2/KELVARA"
                                                  << "Kelvara";
    QTest::newRow("relative folder") << "./build/KeLvArA"
                                     << "Kelvara";
    QTest::newRow("first character kept lower") << "kELVARA"
                                                << "kelvara";
    QTest::newRow("digits and dashes") << "/x/Kelvara-1.0"
                                       << "Kelvara-1";
    QTest::newRow("one character") << "K"
                                   << "K";
    QTest::newRow("leading dot leaves nothing") << "/x/.KELVARA"
                                                << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("non-ASCII lowered")
        << QString::fromUtf8("/x/ÄRGERLICH.EXE") << QString::fromUtf8("Ärgerlich");
    QTest::newRow("backslash is part of the name") << "C:\\KELVARA.EXE"
                                                   << "C:\\kelvara";
    QTest::newRow("first character outside the BMP") << QString::fromUtf8("\xF0\x9D\x90\x8A"
                                                                          "ELVARA.bin")
                                                     << QString::fromUtf8("\xF0\x9D\x90\x8A"
                                                                          "elvara");
}

void WindowRulesTest::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFromPath(path), title);
}

void WindowRulesTest::attachedLabel_data()
{
    QTest::addColumn<QRect>("field");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QRect>("expected");

    const int above = static_cast<int>(LabelPosition::Above);
    const int left = static_cast<int>(LabelPosition::Left);
    // The window's own labelled edits at the widths they were drawn for.
    QTest::newRow("predivider label at the left")
        << QRect(232, 200, 89, 21) << QSize(73, 13) << left << 15 << QRect(144, 204, 73, 13);
    QTest::newRow("T1 label above") << QRect(48, 264, 65, 21) << QSize(20, 13) << above << 3
                                    << QRect(48, 248, 20, 13);
    QTest::newRow("Z label above") << QRect(336, 264, 65, 21) << QSize(13, 13) << above << 3
                                   << QRect(336, 248, 13, 13);
    // A wider label moves left, never onto the field.
    QTest::newRow("wider label at the left")
        << QRect(232, 200, 89, 21) << QSize(80, 13) << left << 15 << QRect(137, 204, 80, 13);
    // Half of an odd height difference is rounded down.
    QTest::newRow("odd difference rounded down")
        << QRect(10, 10, 50, 21) << QSize(30, 14) << left << 15 << QRect(-35, 13, 30, 14);
    QTest::newRow("label taller than its field")
        << QRect(100, 50, 50, 21) << QSize(30, 24) << left << 0 << QRect(70, 48, 30, 24);
    QTest::newRow("taller label, even difference")
        << QRect(100, 50, 50, 21) << QSize(30, 25) << left << 5 << QRect(65, 48, 30, 25);
    QTest::newRow("taller label above")
        << QRect(0, 30, 65, 21) << QSize(20, 16) << above << 3 << QRect(0, 11, 20, 16);
}

void WindowRulesTest::attachedLabel()
{
    QFETCH(QRect, field);
    QFETCH(QSize, label);
    QFETCH(int, position);
    QFETCH(int, spacing);
    QFETCH(QRect, expected);
    QCOMPARE(attachedLabelRect(field, label, static_cast<LabelPosition>(position), spacing), expected);
}

void WindowRulesTest::centred_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("topLeft");

    QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << QSize(435, 366) << QPoint(422, 329);
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QSize(435, 366) << QPoint(742, 357);
    QTest::newRow("second screen with a panel")
        << QRect(1920, 32, 1280, 992) << QSize(435, 366) << QPoint(2342, 345);
    QTest::newRow("odd remainders rounded down") << QRect(0, 0, 101, 51) << QSize(10, 10) << QPoint(45, 20);
    QTest::newRow("larger than the area") << QRect(0, 0, 400, 300) << QSize(435, 366) << QPoint(-18, -33);
}

void WindowRulesTest::centred()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QFETCH(QPoint, topLeft);
    QCOMPARE(centredTopLeft(area, size), topLeft);
}

void WindowRulesTest::predividerText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");

    QTest::newRow("no project") << -1 << "1";
    QTest::newRow("0 AllLed") << 0 << "1";
    QTest::newRow("1 VhfUhf256") << 1 << "256";
    QTest::newRow("2 VhfUhf64") << 2 << "64";
    QTest::newRow("3 VhfUhf128") << 3 << "128";
    QTest::newRow("4 EightDigitLed") << 4 << "1";
    QTest::newRow("5 TwoDotLed") << 5 << "1";
    QTest::newRow("6 Atv128") << 6 << "1";
    QTest::newRow("7 Atv256") << 7 << "1";
    QTest::newRow("8 LedN") << 8 << "1";
    QTest::newRow("9 AllLcd") << 9 << "1";
    QTest::newRow("10 LcdN") << 10 << "1";
    QTest::newRow("beyond the list") << 11 << "1";
    QTest::newRow("far negative") << -7 << "1";
}

void WindowRulesTest::predividerText()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    QCOMPARE(predividerTextFor(position), text);
}

void WindowRulesTest::selectedPosition_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("itemText");
    QTest::addColumn<int>("position");

    QTest::newRow("text equals the item") << 3 << "VHF_UHF/128"
                                          << "VHF_UHF/128" << 3;
    QTest::newRow("first item") << 0 << "All LED"
                                << "All LED" << 0;
    QTest::newRow("typed text") << 3 << "VHF"
                                << "VHF_UHF/128" << -1;
    QTest::newRow("case differs") << 0 << "all led"
                                  << "All LED" << -1;
    QTest::newRow("trailing blank") << 0 << "All LED "
                                    << "All LED" << -1;
    QTest::newRow("emptied") << 5 << ""
                             << "2 dot LED" << -1;
    QTest::newRow("no item chosen") << -1 << ""
                                    << "" << -1;
}

void WindowRulesTest::selectedPosition()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, itemText);
    QFETCH(int, position);
    QCOMPARE(kelvara::selectedPosition(index, text, itemText), position);
}

QTEST_GUILESS_MAIN(WindowRulesTest)
#include "WindowRulesTest.moc"
