// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The long-line benchmark's baseline: the checker's three widgets in their plainest Qt form.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Naive window"));
    auto *stack = new QVBoxLayout(&window);
    auto *entry = new QPlainTextEdit(&window);
    auto *output = new QPlainTextEdit(&window);
    auto *check = new QPushButton(QStringLiteral("Check"), &window);
    // A copy of the input stands for the report: showing it is the part the toolkit does.
    QObject::connect(check, &QPushButton::clicked, output,
                     [entry, output] { output->setPlainText(entry->toPlainText()); });
    stack->addWidget(entry);
    stack->addWidget(check);
    stack->addWidget(output);
    window.show();
    return QApplication::exec();
}
