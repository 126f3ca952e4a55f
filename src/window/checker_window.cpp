// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checker window, built in one place, and the check action that joins it to the balance check.
#include "checker_window.h"

#include "balance_check.h"
#include "busy_cursor.h"
#include "culprit_mark.h"
#include "text_area.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <utility>

CheckerWindow::CheckerWindow(QWidget *parent)
    : QWidget(parent),
      entry(new TextArea(QStringLiteral("entry"), fixed_width_font(), 80, 6, this)),
      submit_button(new QPushButton(QStringLiteral("Check"), this)),
      // The same font, found once: where it falls back, finding it scans every installed family.
      output(new TextArea(QStringLiteral("output"), entry->font(), 81, 7, this))
{
    setWindowTitle(QStringLiteral("Parentheses checker"));
    entry->setAccessibleName(QStringLiteral("Text to check"));
    entry->setAccessibleDescription(
        QStringLiteral("The text whose round parentheses the Check button checks"));
    submit_button->setObjectName(QStringLiteral("submit_button"));
    submit_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The context is output, not this, on purpose: screen readers are told that the button
    // controls what it is connected to, the result area.
    connect(submit_button, &QPushButton::clicked, output, [this] { submit_action(); });
    output->setAccessibleName(QStringLiteral("Check result"));
    output->setAccessibleDescription(QStringLiteral(
        "Whether the parentheses are balanced, or the text up to the parenthesis at fault and "
        "which parenthesis is missing"));
    attach_culprit_mark(*output);

    // Typing starts at once in the input area; Ctrl+Tab moves on from any widget (see eventFilter).
    entry->setFocus();
    for (QWidget *widget : {static_cast<QWidget *>(entry), static_cast<QWidget *>(submit_button),
                            static_cast<QWidget *>(output)})
        widget->installEventFilter(this);

    // Top to bottom, each widget at its own size and centred; extra height goes below the stack.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addSpacing(5);
    stack->addWidget(entry, 0, Qt::AlignHCenter);
    stack->addSpacing(5);
    stack->addWidget(submit_button, 0, Qt::AlignHCenter);
    stack->addSpacing(5);
    stack->addWidget(output, 0, Qt::AlignHCenter);
    stack->addSpacing(5);
    stack->addStretch();
}

void CheckerWindow::submit_action()
{
    const BusyCursor busy(entry->document()->characterCount() >= noticeable_text);
    QString input_text = text_of(*entry);
    // Moved in, the text just read becomes the report: a huge input is not held twice more.
    show_report(input_text.isEmpty() ? QStringLiteral("Please enter some text.")
                                     : balance::checkline(std::move(input_text)));
}

// The report replaces everything in the result area, scrolled to its end so that the culprit and
// the message are in view.
void CheckerWindow::show_report(const QString &report)
{
    // A screen reader presents what happens where the focus is; there the report is read out as
    // it arrives.
    if (QAccessible::isActive())
        output->setFocus(Qt::OtherFocusReason);
    // The area repaints whole anyway, so it scrolls with its updates off: scrolling with them on
    // would lay out every line above the end to work out how far it moved. Set in the document,
    // not in the area, the report carries the text cursor to its end (in the area, it would leave
    // it at the start, and moving it from there would lay out every line too), and leaves nothing
    // to undo, by which the culprit's mark knows it for a report.
    output->setUpdatesEnabled(false);
    output->document()->setPlainText(report);
    QScrollBar *scroll = output->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    output->ensureCursorVisible();
    output->setUpdatesEnabled(true);
}

bool CheckerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void run()
{
    CheckerWindow root;
    root.show();
    QApplication::exec();
}

namespace {

// Qt presents a plain QWidget as a part of a window; this one is the window, for screen readers a
// frame named by its title.
QAccessibleInterface *window_interface(const QString &, QObject *object)
{
    auto *window = qobject_cast<CheckerWindow *>(object);
    return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

// Installed once, as Qt starts (in the program and in the tests alike), before any window is made.
void present_to_screen_readers_as_a_window()
{
    QAccessible::installFactory(window_interface);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(present_to_screen_readers_as_a_window)
