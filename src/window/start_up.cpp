// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starting Qt, ending the program plainly when no window can be opened, and taking Qt down.
//
// Until the window is open, Qt's fatal messages and aborts are caught, and the program ends with
// status 1 after Qt's own message and one line of its own, "parentheses-checker: cannot open a
// window: " and the reason, which depends on the phase:
// - building: while QApplication is built, Qt looks for its platform plugin and a display; the
//   reason is "no display could be reached" or, as Qt says, that the platform plugin asked for is
//   not installed.
//   A QApplication without a screen is "no screen was found".
// - showing: from then until the event loop handles its first event, while the window is first
//   shown; the reason is "Qt stopped at the error above".
// - running: the window is open, and Qt's failures are its own again.
// In the first two phases, a warning or an error that QT_FATAL_WARNINGS or QT_FATAL_CRITICALS makes
// fatal ends the program through abort(); its reason is "Qt stopped at the warning above" (or
// "the error above"), with the variable that asks for it.
#include "start_up.h"

#include <QGuiApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

enum class phase { building, showing, running };

// What the message and abort handlers below need to know.
struct start_up_state
{
    phase now = phase::building;
    QtMessageHandler qt_handler = nullptr;
    QStringList missing_platforms; // as Qt says while it starts
    bool platform_found = false;
};
start_up_state start_up;

// Qt aborts right after passing on a warning that the environment makes fatal (QT_FATAL_WARNINGS,
// QT_FATAL_CRITICALS); then the abort handler below ends the program with the line for it.
constexpr char warning_made_fatal[] = "parentheses-checker: cannot open a window: Qt stopped at "
                                      "the warning above, as QT_FATAL_WARNINGS asks\n";
constexpr char critical_made_fatal[] =
    "parentheses-checker: cannot open a window: Qt stopped at the error above, as "
    "QT_FATAL_CRITICALS or QT_FATAL_WARNINGS asks\n";
const char *volatile made_fatal = nullptr; // the line for the last message, if it was either

[[noreturn]] void fail(const QString &reason)
{
    std::fprintf(stderr, "parentheses-checker: cannot open a window: %s\n", qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(1);
}

// Qt says which platform plugin it could not find, and which it found but could not start with, in
// a warning each, before it gives up with a fatal message that names the plugins installed.
// Where every plugin it tried was missing, that is the reason; otherwise no display was reached.
void note_platform(const QString &text)
{
    if (text.startsWith(QStringLiteral("Could not find the Qt platform plugin")))
        start_up.missing_platforms.append(text.section(u'"', 1, 1));
    else if (text.startsWith(QStringLiteral("Could not load the Qt platform plugin")))
        start_up.platform_found = true;
}

QString why_no_platform()
{
    if (start_up.missing_platforms.isEmpty() || start_up.platform_found)
        return QStringLiteral("no display could be reached");
    return QStringLiteral("the platform plugin \"%1\" is not installed (Qt names those that are, "
                          "above)")
        .arg(start_up.missing_platforms.join(u';'));
}

// Qt's messages go out at once, through Qt's own handler; a fatal one is followed by our reason.
void pass_on(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    start_up.qt_handler(type, context, text);
    if (start_up.now == phase::building)
        note_platform(text);
    made_fatal = type == QtWarningMsg    ? warning_made_fatal
                 : type == QtCriticalMsg ? critical_made_fatal
                                         : nullptr;
    if (type == QtFatalMsg)
        fail(start_up.now == phase::building ? why_no_platform()
                                             : QStringLiteral("Qt stopped at the error above"));
}

void on_abort(int)
{
    if (const char *line = made_fatal) {
        // Only what is safe in a signal handler.
        [[maybe_unused]] const auto written = write(STDERR_FILENO, line, std::strlen(line));
        _exit(1);
    }
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// Called by the event loop's first event: the window is open.
void enter_running()
{
    start_up.now = phase::running;
    qInstallMessageHandler(start_up.qt_handler);
    std::signal(SIGABRT, SIG_DFL);
}

} // namespace

std::unique_ptr<QApplication> open_application(int &argc, char **argv)
{
    start_up.qt_handler = qInstallMessageHandler(pass_on);
    std::signal(SIGABRT, on_abort);

    auto app = std::make_unique<QApplication>(argc, argv);
    if (!QGuiApplication::primaryScreen())
        fail(QStringLiteral("no screen was found"));
    start_up.now = phase::showing;
    QApplication::setDesktopFileName(QStringLiteral(PARENTHESES_APP_ID));
    // Queued, this runs once the event loop has started, which is after the window is shown.
    QMetaObject::invokeMethod(app.get(), &enter_running, Qt::QueuedConnection);
    return app;
}

void close_application(std::unique_ptr<QApplication> app)
{
    // Taking down Qt 6.4's Wayland connection can hang for good: one of its two event threads may
    // stop with a read of the connection half done, which the other then waits for. So on Wayland
    // Qt is left up on purpose, and the connection closes with the process. Elsewhere Qt is taken
    // down in full: on X, that is when it hands what was copied to a clipboard manager.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        static_cast<void>(app.release());
}
