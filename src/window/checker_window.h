// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checker window: input area, Check button and result area, and the check action.
#pragma once

#include <QWidget>

class QPushButton;
class TextArea;

class CheckerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CheckerWindow(QWidget *parent = nullptr);

    // The Check button's action: shows the check report of the input in the result area.
    void submit_action();

protected:
    // Ctrl+Tab and Ctrl+Shift+Tab move the focus from any widget; in a text area, Tab itself types
    // a tab.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show_report(const QString &report);

    TextArea *entry;
    QPushButton *submit_button;
    TextArea *output;
};

// Shows the checker window and runs the event loop until the window is closed.
void run();
