// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests' shared fixture: the window opened and closed, and the moves they all make.
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

void paste(QPlainTextEdit *area, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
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
    QVERIFY(entry && button && output);
}

void WindowFixture::cleanup()
{
    window.reset();
    QApplication::setPalette(original_palette);
}

void WindowFixture::check()
{
    QTest::mouseClick(button, Qt::LeftButton);
}
