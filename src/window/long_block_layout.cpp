// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the layout of long lines, which a text area would otherwise redo at every repaint.
#include "long_block_layout.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The lines that the edit of [from, from + added) touched or made, found without visiting each
// line of a paste of millions: the document tells its layout of the change only after this
// signal, so the long ones keep their layout from their first on.
void keep_long_blocks_in(const QTextDocument &document, int from, int added, int long_one)
{
    QTextBlock block = document.findBlock(from);
    while (block.isValid() && block.position() <= from + added) {
        if (block.length() > long_one) {
            block.layout()->setCacheEnabled(true);
            block = block.next();
        } else {
            // Every line that starts and ends inside the next long_one characters is short.
            block = document.findBlock(block.position() + long_one);
        }
    }
}

} // namespace

void keep_layout_of_long_blocks(QPlainTextEdit &area, int long_one)
{
    QTextDocument *document = area.document();
    QObject::connect(document, &QTextDocument::contentsChange, &area,
                     [document, long_one](int from, int, int added) {
                         keep_long_blocks_in(*document, from, added, long_one);
                     });
}
