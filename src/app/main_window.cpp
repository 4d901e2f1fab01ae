#include "main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include "budget.h"
#include "caret_blink.h"
#include "http_client.h"
#include "input_filter.h"
#include "input_modes.h"
#include "keyboard.h"
#include "message_box.h"
#include "program_directory.h"
#include "qt_text.h"
#include "record_storage.h"
#include "tally.h"

QPoint centredOrigin(QSize screen, QSize window) {
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

QFont interfaceFont() {
    // A CJK face whose Latin letters are half as wide as its ideographs, at
    // the largest size at which every caption fits its control: at 12 px the
    // longest clock caption would take 252 of 标签12's 240 pixels. Nine
    // spaces then leave 分组框1's caption just room for the total after
    // "总金额：".
    QFont font(u"WenQuanYi Zen Hei Mono"_qs);
    font.setPixelSize(kInterfaceFontPixels);
    return font;
}

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(u":/lanhe-ledger-%1.png"_qs.arg(size), QSize(size, size));
    return icon;
}

主窗口::主窗口(std::string dataDirectory, std::optional<std::string> timePageHost,
               std::span<const ControlDefinition> definition)
    : m_dataDirectory(std::move(dataDirectory)), m_definition(definition) {
    auto showCaption = [this](const std::string& caption) {
        WriteControlText(kClockLabel, caption);
    };
    // The fetch's time limit follows the program's period, also when the
    // window is built from a definition whose 时钟1 ticks at another.
    m_clock = timePageHost
                  ? std::make_unique<ClockRefresh>(*timePageHost, clockPeriod(), HttpReadBytes,
                                                   showCaption)
                  : std::make_unique<ClockRefresh>(clockPeriod(), HttpReadBytes, showCaption);
    const WindowSettings& settings = windowSettings();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(qtText(settings.title));
    // QIcon::addFile decodes each PNG at once, about a tenth of the work
    // before the first frame: a window of an application that has its icon
    // shows that one (QWindow falls back to it) instead of decoding its own.
    if (QApplication::windowIcon().isNull()) setWindowIcon(applicationIcon());
    setFont(interfaceFont());
    // Without a frame the client area is the whole window; fitFrame() takes
    // the frame off once the window manager has given one.
    setFixedSize(settings.width, settings.height);
    m_controls = buildControls(this, definition);
    wireEvents();
    new CaretBlinkLimit(this);
}

主窗口::~主窗口() {
    // Widgets losing the focus while Qt tears them down must not reach back
    // into a half-destroyed window.
    for (InputFilter* filter : m_inputFilters) delete filter;
}

const ControlDefinition& 主窗口::row(Control control) const {
    return m_definition[static_cast<std::size_t>(control)];
}

QObject* 主窗口::object(Control control) const {
    return m_controls[static_cast<std::size_t>(control)];
}

void 主窗口::wireEvents() {
    for (const ControlDefinition& control : m_definition) {
        QObject* built = object(control.name);
        const Operation operation = control.onEvent;
        if (control.kind == ControlKind::Timer) {
            connect(static_cast<QTimer*>(built), &QTimer::timeout, this, [this, operation] {
                if (m_shown)
                    runOperation(operation);
                else
                    m_tickWaiting = true;
            });
        } else if (control.kind == ControlKind::Button && operation != Operation::None) {
            connect(static_cast<QAbstractButton*>(built), &QAbstractButton::clicked, this,
                    [this, operation] { runOperation(operation); });
        } else if (control.kind == ControlKind::EditBox) {
            std::function<void()> onFocusLost;
            if (control.mode == InputMode::IntegerValue)
                onFocusLost = [this, name = control.name] { applyIntegerValue(name); };
            auto* filter = new InputFilter(control.mode, std::move(onFocusLost), built);
            built->installEventFilter(filter);
            m_inputFilters.push_back(filter);
        }
    }
    std::vector<QWidget*> order;
    for (Control control : tabOrder(m_definition))
        order.push_back(static_cast<QWidget*>(object(control)));
    QWidget* multiLineBox = nullptr;
    for (const ControlDefinition& control : m_definition)
        if (control.multiLine) multiLineBox = static_cast<QWidget*>(object(control.name));
    new WindowKeyboard(this, std::move(order), multiLineBox);
}

void 主窗口::runOperation(Operation operation) {
    switch (operation) {
        case Operation::ApplyBudget:
            ApplyBudget(*this);
            break;
        case Operation::PostCredit:
            PostCredit(*this);
            break;
        case Operation::Tally:
            Tally(*this);
            break;
        case Operation::SaveRecord:
            SaveRecord(*this, m_dataDirectory);
            break;
        case Operation::RefreshClock:
            m_clock->RefreshClock();
            break;
        case Operation::None:
            break;
    }
}

void 主窗口::applyIntegerValue(Control control) {
    const std::string text = ReadControlText(control);
    const std::string value = integerValueText(text);
    if (value != text) WriteControlText(control, value);
}

// The style goes unread: every box is what style 0, the only one the program
// passes, asks for (one OK button, no icon).
void 主窗口::ShowMessage(std::string_view text, [[maybe_unused]] int style,
                         std::string_view caption) {
    showMessageBox(text, caption);
}

void 主窗口::start() {
    m_clock->RefreshClock();
    // The window never waits for the page: until it answers, the clock shows
    // the machine's time, which the page's replaces when it comes.
    if (m_clock->busy()) m_clock->showLocalTime();
    LoadTotal(*this, m_dataDirectory, ProgramDirectory());

    const WindowSettings& settings = windowSettings();
    move(centredOrigin(screen()->geometry().size(), {settings.width, settings.height}));
    static_cast<QWidget*>(object(tabOrder(m_definition).front()))->setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
    m_shown = true;
    if (m_tickWaiting)
        QTimer::singleShot(0, this, [this] { runOperation(Operation::RefreshClock); });
}

void 主窗口::fitFrame() {
    const WindowSettings& settings = windowSettings();
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize client(settings.width - frame.width(), settings.height - frame.height());
    if (isVisible() && client != size()) setFixedSize(client);
}

void 主窗口::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window manager tells the frame's size when it places the window.
    fitFrame();
}
