#include "main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include "application_icon.h"
#include "budget.h"
#include "caret_blink.h"
#include "frame_extents.h"
#include "http_client.h"
#include "input_filter.h"
#include "input_modes.h"
#include "keyboard.h"
#include "message_box.h"
#include "own_title_bar.h"
#include "program_directory.h"
#include "qt_text.h"
#include "record_storage.h"
#include "tally.h"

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
    setFont(interfaceFont());
    // Without a frame the client area is the whole window; fitFrame() takes
    // the frame off once it is known.
    setFixedSize(settings.width, settings.height);
    m_controls = buildControls(this, definition);
    // On Wayland itself (no XWayland) the window draws its own title bar
    // instead of Qt's, and its controls sit below it. Qt drops the frameless
    // hint beside any button hint, so it stands alone.
    if (QGuiApplication::platformName().startsWith(u"wayland"_qs)) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->move(child->pos() + QPoint(0, kOwnTitleBarHeight));
        m_titleBar = addOwnTitleBar(*this);
    }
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

    // Sized for the frame before the first frame where the window draws its
    // own title bar or the window manager tells the frame in advance;
    // otherwise moveEvent() does it once the window is shown.
    const std::optional<QMargins> frame =
        m_titleBar ? QMargins(0, m_titleBar->height(), 0, 0) : frameBeforeShowing(*this);
    m_frameFitted = frame.has_value();
    fitFrame(frame.value_or(QMargins()));
    static_cast<QWidget*>(object(tabOrder(m_definition).front()))->setFocus(Qt::OtherFocusReason);
    // One icon for the application and all its windows. Qt's X11 plugin
    // writes a window's icon property as it creates the native window and
    // again for the widget, 350 KB each time; created while the application
    // has no icon yet, the window is given it once, by the application.
    create();
    if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(applicationIcon());
    show();
    raise();
    activateWindow();
    m_shown = true;
    if (m_tickWaiting)
        QTimer::singleShot(0, this, [this] { runOperation(Operation::RefreshClock); });
}

void 主窗口::fitFrame(QMargins frame) {
    const WindowSettings& settings = windowSettings();
    const QSize client =
        clientSizeWithin({settings.width, settings.height}, frame, minimumClientSize(m_definition));
    // The window's own title bar is part of the widget, the rest of the
    // frame is the desktop's.
    const int ownBar = m_titleBar ? m_titleBar->height() : 0;
    const QSize whole = client + QSize(0, ownBar);
    const QMargins desktops = frame - QMargins(0, ownBar, 0, 0);
    const bool resized = whole != size();
    if (resized) {
        setFixedSize(whole);
        if (m_titleBar) m_titleBar->resize(whole.width(), ownBar);
    }
    if (isVisible() && !resized) return;
    const QPoint corner = centredOrigin(screen()->geometry().size(), client.grownBy(frame));
    // Where the frame is not known yet, Qt puts the frame's corner at the
    // point once it is; a known frame places the client area inside it.
    if (desktops.isNull())
        move(corner);
    else
        setGeometry({corner + QPoint(desktops.left(), desktops.top()), whole});
}

void 主窗口::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!isVisible() || m_frameFitted) return;
    // The window manager tells the frame's size when it places the window.
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                         outer.right() - client.right(), outer.bottom() - client.bottom());
    if (frame.isNull()) return;
    m_frameFitted = true;
    fitFrame(frame);
}

void 主窗口::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A fixed-size window has no maximised or full-screen state, yet a
    // desktop's shortcut may ask for one and some window managers grant it
    // (weston's, for X11 windows): the window goes back.
    constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & kRefused))
        setWindowState(windowState() & ~kRefused);
}
