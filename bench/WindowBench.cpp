// window_bench: how long the window takes to paste megabytes into each field
// and repaint, on Qt's offscreen platform. Part of `make bench`; the window's
// strain test checks what a paste leaves, this only times it.
#include "disk/SystemIncludeWriter.h"
#include "ui/AppServices.h"
#include "ui/Tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

using namespace kelvara;

// Nothing is pressed here, so no box is shown.
class NoBoxes : public AppServices {
  public:
    void showInformation(QWidget*, const QString&) override {}
    void showError(QWidget*, const QString&) override {}
};

const char* const kFields[] = {"edtXtal",      "edtIF",        "edtObserved", "edtExpected", "edtObservedU",
                               "edtExpectedU", "lbledtDivide", "ledtT1",      "ledtT2",      "ledtT3",
                               "ledtT4",       "ledtZ",        "cmbSelect"};

QLineEdit* fieldOf(QWidget& window, const char* name)
{
    if (QByteArray(name) == "cmbSelect")
        return window.findChild<QComboBox*>(QStringLiteral("cmbSelect"))->lineEdit();
    return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Milliseconds of one paste of `size` characters into the field, repainted,
// and a Backspace repainted.
qint64 pasteMs(QWidget& window, QLineEdit* edit, int size)
{
    QString text(size, QLatin1Char('7'));
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus(Qt::TabFocusReason);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    window.grab();
    QTest::keyClick(edit, Qt::Key_Backspace);
    window.grab();
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoBoxes services;
    const auto writer = makeSystemIncludeWriter();
    Tform1 window(services, IncludeFolder{*writer});
    window.show();
    std::printf("%-14s %12s %12s\n", "field", "1 MB paste", "5 MB paste");
    qint64 slowest = 0;
    for (const char* name : kFields) {
        QLineEdit* edit = fieldOf(window, name);
        const qint64 one = pasteMs(window, edit, 1'000'000);
        const qint64 five = pasteMs(window, edit, 5'000'000);
        slowest = std::max({slowest, one, five});
        std::printf("%-14s %9lld ms %9lld ms\n", name, static_cast<long long>(one),
                    static_cast<long long>(five));
    }
    std::printf("slowest paste: %lld ms (goal: under 1000 ms)\n", static_cast<long long>(slowest));
    return 0;
}
