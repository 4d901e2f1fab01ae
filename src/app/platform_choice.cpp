/*
 * Decides the platform plugin from the session's variables. platformFor is a pure mapping that is
 * easy to test, and choosePlatform reads the four variables and writes QT_QPA_PLATFORM only when
 * the mapping returns a value.
 */
#include "platform_choice.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

std::optional<std::string> platformFor(const SessionEnvironment& session) {
    if (!session.qtQpaPlatform.empty()) return std::nullopt;
    const bool wayland = !session.waylandDisplay.empty() || session.sessionType == "wayland";
    if (!wayland) return std::nullopt;
    if (!session.display.empty()) return "xcb;wayland";
    return "wayland";
}

void choosePlatform() {
    // qEnvironmentVariable gives an empty string for an unset variable, which is the "empty when
    // unset" rule that SessionEnvironment expects.
    auto variable = [](const char* name) { return qEnvironmentVariable(name).toStdString(); };
    const std::optional<std::string> platform =
        platformFor({variable("QT_QPA_PLATFORM"), variable("WAYLAND_DISPLAY"), variable("DISPLAY"),
                     variable("XDG_SESSION_TYPE")});
    if (platform) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
}
