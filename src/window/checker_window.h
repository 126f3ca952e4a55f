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

private:
    QPlainTextEdit *entry;
    QPushButton *submit_button;
    QPlainTextEdit *output;
};

// The whole text of a text area, as typed: each line break is one line feed, nothing else changes.
QString text_of(const QPlainTextEdit &area);

// Shows the checker window and runs the event loop until the window is closed.
void run();
