#include "ui/Tform1.h"

#include "errors/KelvaraError.h"
#include "projects/Projects.h"
#include "text/DecimalSeparator.h"
#include "ui/AppServices.h"
#include "ui/ButtonKeys.h"
#include "ui/WindowRules.h"
#include "ui_Form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <exception>
#include <optional>
#include <utility>

// Resources of a static library are registered by name, outside any namespace.
static void initKelvaraResources()
{
    Q_INIT_RESOURCE(kelvara);
}

namespace kelvara {

namespace {

// A cursor that stays in force for the guard's lifetime; the one in force
// before comes back afterwards.
class OverrideCursor {
  public:
    explicit OverrideCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(QCursor(shape)); }
    ~OverrideCursor() { QGuiApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

// The window's face at 11 pixels. Liberation Sans and its twins Arimo and Arial
// share the metrics the layout was drawn for; any sans-serif face stands in.
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(false);
    return font;
}

QIcon applicationIcon()
{
    initKelvaraResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/kelvara/icons/kelvara-16.xpm"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/kelvara/icons/kelvara-32.xpm"), QSize(32, 32));
    return icon;
}

} // namespace

Tform1::Tform1(AppServices& services, IncludeFolder output, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::Tform1>()),
      services_(services), environment_{readUserDecimalSeparator(), std::move(output)}
{
    ui_->setupUi(this);
    setWindowIcon(applicationIcon());
    resize(kClientSize);

    for (const auto& project : kProjects)
        ui_->cmbSelect->addItem(
            QString::fromUtf8(project.itemText.data(), static_cast<qsizetype>(project.itemText.size())));

    setUpFonts();
    placeLabels();
    // Every field, the combo box's text part included, holds at most 32,767
    // characters: a longer paste is cut there, so a field never has more text to
    // lay out and paint than it can handle while the user types. Texts up to the
    // limit are the calculation's to refuse.
    for (auto* edit : findChildren<QLineEdit*>())
        edit->setMaxLength(kMaxFieldLength);

    connect(ui_->btnCalculate, &QPushButton::clicked, this, &Tform1::btnCalculateClick);
    connect(ui_->btnClose, &QPushButton::clicked, this, &Tform1::btnCloseClick);
    pressOnEnter(ui_->btnCalculate);
    pressOnEnter(ui_->btnClose);
    // The user's choice of an item and the user's edits of the text part; a
    // selection made by the program raises neither.
    connect(ui_->cmbSelect, &QComboBox::activated, this, [this] {
        showFirstCharacterOfProject();
        cmbSelectChange();
    });
    connect(ui_->cmbSelect->lineEdit(), &QLineEdit::textEdited, this, &Tform1::cmbSelectChange);
    connect(ui_->cmbSelect, &QComboBox::currentIndexChanged, this, &Tform1::showFirstCharacterOfProject);

    formCreate();
}

Tform1::~Tform1() = default;

void Tform1::setUpFonts()
{
    setFont(windowFont());
    for (auto* button : {ui_->btnCalculate, ui_->btnClose}) {
        QFont font = button->font();
        font.setPixelSize(12);
        font.setBold(true);
        button->setFont(font);
    }
}

void Tform1::placeLabels()
{
    // Labels size themselves to their text.
    for (auto* label : ui_->Panel1->findChildren<QLabel*>())
        label->resize(label->sizeHint());

    // The caption labels of the labelled edits keep their place next to the field.
    struct Attached {
        QLabel* label;
        QLineEdit* field;
        LabelPosition position;
        int spacing;
    };
    const Attached attached[] = {
        {ui_->lbledtDivideLabel, ui_->lbledtDivide, LabelPosition::Left, 15},
        {ui_->ledtT1Label, ui_->ledtT1, LabelPosition::Above, 3},
        {ui_->ledtT2Label, ui_->ledtT2, LabelPosition::Above, 3},
        {ui_->ledtT3Label, ui_->ledtT3, LabelPosition::Above, 3},
        {ui_->ledtT4Label, ui_->ledtT4, LabelPosition::Above, 3},
        {ui_->ledtZLabel, ui_->ledtZ, LabelPosition::Above, 3},
    };
    for (const auto& [label, field, position, spacing] : attached)
        label->setGeometry(attachedLabelRect(field->geometry(), label->size(), position, spacing));
}

void Tform1::formCreate()
{
    ui_->cmbSelect->setCurrentIndex(0);
    showFirstCharacterOfProject();
    processPendingEvents();
}

void Tform1::centreOnScreen()
{
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where != nullptr)
        move(centredTopLeft(where->availableGeometry(), kOuterSize));
}

void Tform1::focusFirstField()
{
    activateWindow();
    ui_->ledtT2->setFocus(Qt::ActiveWindowFocusReason);
}

void Tform1::showFirstCharacterOfProject()
{
    // Setting an item's text leaves the cursor at its end, scrolled out of view.
    ui_->cmbSelect->lineEdit()->setCursorPosition(0);
}

// --- What the Calculate command reads and writes ---------------------------

QLineEdit* Tform1::inputEdit(InputField field) const
{
    switch (field) {
    case InputField::Xtal:
        return ui_->edtXtal;
    case InputField::Divide:
        return ui_->lbledtDivide;
    case InputField::IF:
        return ui_->edtIF;
    case InputField::Expected:
        return ui_->edtExpected;
    case InputField::Observed:
        return ui_->edtObserved;
    case InputField::ExpectedU:
        return ui_->edtExpectedU;
    case InputField::ObservedU:
        return ui_->edtObservedU;
    }
    return nullptr;
}

QLineEdit* Tform1::resultEdit(ResultField field) const
{
    switch (field) {
    case ResultField::T1:
        return ui_->ledtT1;
    case ResultField::T2:
        return ui_->ledtT2;
    case ResultField::T3:
        return ui_->ledtT3;
    case ResultField::T4:
        return ui_->ledtT4;
    case ResultField::Z:
        return ui_->ledtZ;
    }
    return nullptr;
}

std::string Tform1::fieldText(InputField field) const
{
    return inputEdit(field)->text().toStdString();
}

int Tform1::selectedProject() const
{
    const QComboBox& combo = *ui_->cmbSelect;
    const int index = combo.currentIndex();
    return selectedPosition(index, combo.currentText(), index >= 0 ? combo.itemText(index) : QString());
}

void Tform1::setResultText(ResultField field, std::string_view text)
{
    resultEdit(field)->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void Tform1::showInformation(std::string_view text)
{
    const OverrideCursor arrow(Qt::ArrowCursor);
    services_.showInformation(this, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void Tform1::showError(const QString& text)
{
    const OverrideCursor arrow(Qt::ArrowCursor);
    services_.showError(this, text);
}

void Tform1::setWaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void Tform1::restoreCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void Tform1::processPendingEvents()
{
    QCoreApplication::processEvents();
}

void Tform1::waitForFolder(std::chrono::milliseconds time)
{
    // The window keeps repainting and taking input meanwhile; a press of
    // Calculate is dropped and Close waits for the press, as during any press.
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// --- Event handlers -------------------------------------------------------

void Tform1::btnCalculateClick()
{
    // The command drops a press that arrives while one runs.
    std::optional<std::string> error;
    try {
        const std::optional<PressOutcome> outcome = command_.press(*this, environment_);
        if (!outcome)
            return;
        if (outcome->error)
            error = outcome->error->message;
    } catch (const std::exception& failure) {
        // The standard library's failures end the press the same way.
        error = failure.what();
    }
    if (error)
        showError(QString::fromStdString(errorBoxText(*error)));
    if (quitRequested_) {
        quitRequested_ = false;
        QCoreApplication::quit();
    }
}

void Tform1::btnCloseClick()
{
    requestQuit();
}

void Tform1::requestQuit()
{
    if (command_.isRunning()) {
        quitRequested_ = true;
        return;
    }
    QCoreApplication::quit();
}

void Tform1::cmbSelectChange()
{
    ui_->lbledtDivide->setText(predividerTextFor(selectedProject()));
    processPendingEvents();
}

void Tform1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        environment_.decimalSeparator = readUserDecimalSeparator();
    QWidget::changeEvent(event);
}

void Tform1::closeEvent(QCloseEvent* event)
{
    // Closing the window during a press ends the program once the press has ended.
    if (command_.isRunning()) {
        quitRequested_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace kelvara
