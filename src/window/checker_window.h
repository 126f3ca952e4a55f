// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checker window: input area, Check button and result area, and the check action.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class CheckerWindow : public QWidget
{
public:
    explicit CheckerWindow(QWidget *parent = nullptr);

    // The Check button's action: shows the check report of the input in the result area.
    void submit_action();

protected:
    // Ctrl+Tab and Ctrl+Shift+Tab move the focus from any widget; in a text area, Tab itself types
    // a tab. The culprit's mark takes the result area's new colours.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show_report(const QString &report, qsizetype culprit);
    void describe_result();

    QPlainTextEdit *entry;
    QPushButton *submit_button;
    QPlainTextEdit *output;
};

// Shows the checker window and runs the event loop until the window is closed.
void run();
