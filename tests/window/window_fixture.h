// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tests share: a new window before each test, its widgets, and a person's moves.
#pragma once

#include "checker_window.h"

#include <QObject>
#include <QPalette>
#include <QString>
#include <memory>

class QMimeData;
class QPlainTextEdit;
class QPushButton;

// Replaces the whole text of area with text, through the clipboard and the keyboard.
void paste(QPlainTextEdit *area, const QString &text);

// What a drop came to: whether the area took the drag as it moved, and the drop's action.
struct Dropped
{
    bool taken = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags dragged from elsewhere over area to the end of the first line it shows, and drops it there.
Dropped drop(QPlainTextEdit *area, const QMimeData &dragged);

// A Qt Test class built on this one gets a window, shown and found by name, before each of its
// tests, and the platform's palette back and the clipboard emptied after each, as some tests
// change the one and fill the other with huge texts.
class WindowFixture : public QObject
{
    Q_OBJECT

protected Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

protected:
    // Clicks the Check button.
    void check();

    std::unique_ptr<CheckerWindow> window;
    QPlainTextEdit *entry = nullptr;
    QPushButton *button = nullptr;
    QPlainTextEdit *output = nullptr;

private:
    QPalette original_palette;
};
