// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program tells the window system the id its desktop entry is named after, so that a Wayland
// compositor can match the window to the entry's name and icon.
#include "start_up.h"

#include <QGuiApplication>
#include <QTest>

class DesktopFileNameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void announces_the_desktop_entry_id()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(APP_ID));
    }
};

// The application comes from open_application(), as in the program, not from QTEST_MAIN.
int main(int argc, char *argv[])
{
    const auto app = open_application(argc, argv);
    DesktopFileNameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_file_name_test.moc"
