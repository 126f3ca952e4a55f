// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starting Qt with its start-up messages held back until it is known whether a window can open.
#include "application.h"

#include <QList>
#include <cstdio>
#include <cstdlib>

namespace {

// Only text is owned here; the three pointers are borrowed from the message's context, so what
// they point to must last until the replay.
struct held_message
{
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

QList<held_message> held;

void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt aborts once a handler returns from a fatal message, so the process has to end inside this
    // branch.
    if (type == QtFatalMsg) {
        std::fputs("parentheses-checker: cannot open a window: no display could be reached\n",
                   stderr);
        // _Exit runs no exit handlers and need not flush streams.
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.append({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> open_application(int &argc, char **argv)
{
    const QtMessageHandler previous = qInstallMessageHandler(hold);
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("org.parentheses_checker.ParenthesesChecker"));
    // Restored before the replay: with hold still installed, each replayed message would be
    // appended to the list being walked.
    qInstallMessageHandler(previous);
    for (const held_message &m : std::as_const(held))
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category),
                          m.text);
    held.clear();
    return app;
}
