// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests' shared fixture: the window opened and closed, and the moves they all make.
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

void paste(QPlainTextEdit *area, const QString &text)
{
    QApplication::clipboard()->setText(text);
    // Selecting everything first makes the paste replace the old text; without it the new text
    // would land at the cursor.
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
}

Dropped drop(QPlainTextEdit *area, const QMimeData &dragged)
{
    QWidget *viewport = area->viewport();
    // Five pixels in from the right and top edges: a viewport 400 wide gives (395, 5), beyond the
    // end of a short first line.
    const QPoint at(viewport->width() - 5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() returns only once the event is handled, so enter, move and drop arrive in the
    // order a real drag has.
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // Both answers are read after delivery, since handling an event is what sets them.
    return {move.isAccepted(), drop.dropAction()};
}

void WindowFixture::initTestCase()
{
    original_palette = QApplication::palette();
}

void WindowFixture::init()
{
    window = std::make_unique<CheckerWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    entry = window->findChild<QPlainTextEdit *>(QStringLiteral("entry"));
    button = window->findChild<QPushButton *>(QStringLiteral("submit_button"));
    output = window->findChild<QPlainTextEdit *>(QStringLiteral("output"));
    // findChild() gives null for a missing name, so a renamed widget fails here, before a test
    // dereferences it.
    QVERIFY(entry && button && output);
}

void WindowFixture::cleanup()
{
    // The widgets die with their window, so entry, button and output must not be used until init()
    // finds them anew.
    window.reset();
    QApplication::setPalette(original_palette);
    QApplication::clipboard()->clear();
}

void WindowFixture::check()
{
    QTest::mouseClick(button, Qt::LeftButton);
}
